"""Undo and redo of edits, loads and Saves, and the changed bytes marked, in a real terminal."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import ANSI_OF_DOS, BLACK, LIGHT_GREY, RED, KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
DATA = bytes(65 + i % 26 for i in range(2500))  # upper-case letters only


def dos_name(host_path):
    return "C:" + host_path.upper().replace("/", "\\")


def block_row(rows, row=0):
    """The 78 cells of a row of the block (0 is its first)."""
    return rows[2 + row][1:79]


class Undo(KorvexTestCase):
    def start_with(self, data):
        session = self.new_session()
        self.path = os.path.join(session.dir, "data.bin")
        with open(self.path, "wb") as fixture:
            fixture.write(data)
        session.start(["data.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :  READY" in rows[18] and block_row(rows)[:26] == data[:26].decode())
        session.send("BTab")  # the block, the caret on its first byte
        return session

    def file_bytes(self):
        with open(self.path, "rb") as f:
            return f.read()

    def wait_for_file(self, expected, timeout=korvex_tmux.TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.file_bytes() != expected:
            if time.monotonic() > deadline:
                found = self.file_bytes()
                self.fail(f"the file holds {len(found)} bytes {found[:40]!r}..., not the expected {len(expected)}")
            time.sleep(korvex_tmux.POLL)

    def question_shows(self, session, words):
        return session.wait_until(lambda rows: any(words in row for row in rows) and any("Yes" in row for row in rows))

    def question_gone(self, session):
        return session.wait_until(lambda rows: not any("Yes" in row for row in rows) and "READY" in rows[18])

    def test_ctrl_z_takes_typing_back_with_its_readings_and_ctrl_y_does_it_again(self):
        session = self.start_with(DATA)
        session.type("abc")
        session.wait_until(lambda rows: block_row(rows)[:6] == "abcABC" and "Byte(s) in Memory   1003" in rows[18])
        session.send("C-z")
        rows = session.wait_until(lambda rows: block_row(rows)[:6] == "ABCDEF")
        self.assertIn("ANSI Code = 65", rows[10], "the reading of the byte at the caret")
        self.assertIn("Key = A", rows[10])
        self.assertIn("Byte(s) in Memory   1000", rows[18])
        self.assertEqual(session.cursor()[:2], (2, 1), "the caret where typing began")
        session.send("C-y")
        rows = session.wait_until(lambda rows: block_row(rows)[:6] == "abcABC")
        self.assertIn("Byte(s) in Memory   1003", rows[18])
        self.assertIn("ANSI Code = 65", rows[10], "the caret after the typed bytes")
        session.send("M-BSpace")  # undo too
        session.wait_until(lambda rows: block_row(rows)[:6] == "ABCDEF")
        session.send("M-x")
        self.assertEqual(session.wait_for_exit(), 0, "Ctrl+Z no longer suspends")

    def test_undoing_next_brings_the_edited_block_back_and_save_writes_it_in_its_place(self):
        session = self.start_with(DATA)
        session.send(*["Right"] * 3, "DC")
        session.type("z")
        session.wait_until(lambda rows: block_row(rows)[:6] == "ABCzEF")
        session.send("M-n")
        session.wait_until(lambda rows: "Starting Byte   1001" in rows[16])
        session.send("C-z")
        rows = session.wait_until(lambda rows: "Starting Byte   1" in rows[16] and block_row(rows)[:6] == "ABCzEF")
        self.assertIn("Ending Byte         1000", rows[16])
        self.assertIn("Byte(s) in Memory   1000", rows[18])
        self.assertEqual(session.cursor()[:2], (2, 5), "the caret after the typed byte")
        self.assertIn("ANSI Code = 69", rows[10])
        session.send("M-s")
        self.wait_for_file(DATA[:3] + b"z" + DATA[4:])

    def test_undoing_a_save_asks_and_puts_the_former_bytes_back(self):
        cases = {"same length": (DATA, [], DATA[:2] + b"Q" + DATA[3:]),
                 "grown": (DATA, ["C-End"], DATA + b"Q")}
        for name, (data, to_place, saved) in cases.items():
            with self.subTest(name):
                session = self.start_with(data)
                if to_place:
                    session.send("M-n", "M-n")
                    session.wait_until(lambda rows: "Starting Byte   2001" in rows[16])
                    session.send(*to_place)
                else:
                    session.send("Right", "Right", "DC")
                session.type("Q")
                session.send("M-s")  # at the end of the file, a longer block asks nothing
                self.wait_for_file(saved)
                self.question_gone(session)
                session.send("C-z")
                self.question_shows(session, "Put back the")
                session.send("Enter")  # No has the focus
                self.question_gone(session)
                self.assertEqual(self.file_bytes(), saved, "No changes nothing")
                session.send("C-z")
                self.question_shows(session, "Put back the")
                session.type("y")
                self.wait_for_file(data)
                self.question_gone(session)
                session.send("M-x")
                session.wait_for_exit()
                session.close()

    def test_changed_bytes_are_red_until_a_save(self):
        session = self.start_with(DATA)
        session.send("Right", "Right", "Insert")
        session.type("xy")  # overwrites C and D
        session.send("Home")
        session.wait_until(lambda rows: block_row(rows)[:6] == "ABxyEF")
        cells = session.cells()
        for column in range(1, 8):
            cell = cells[2][column]
            changed = column in (3, 4)
            self.assertEqual(cell.bg, ANSI_OF_DOS[LIGHT_GREY], (column, cell))
            if changed:
                self.assertEqual(cell.fg, ANSI_OF_DOS[RED], (column, cell))
            else:
                self.assertIn(cell.fg, (None, ANSI_OF_DOS[BLACK]), (column, cell))
        session.send("M-s")
        self.wait_for_file(DATA[:2] + b"xy" + DATA[4:])
        session.wait_until(lambda rows: "READY" in rows[18])
        deadline = time.monotonic() + korvex_tmux.TIMEOUT
        while any(cell.fg == ANSI_OF_DOS[RED] for cell in session.cells()[2][1:79]):
            self.assertLess(time.monotonic(), deadline, "the marks stay after the Save")
            time.sleep(korvex_tmux.POLL)


if __name__ == "__main__":
    korvex_tmux.main()
