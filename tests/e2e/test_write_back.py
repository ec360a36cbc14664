"""Writing the edited block back, saving it as a new file, and Clear, in a real terminal."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
DATA = bytes(65 + i % 26 for i in range(2500))  # upper-case letters only


def dos_name(host_path):
    return "C:" + host_path.upper().replace("/", "\\")


class WriteBack(KorvexTestCase):
    def start_with_data(self):
        session = self.new_session()
        self.path = os.path.join(session.dir, "data.bin")
        with open(self.path, "wb") as fixture:
            fixture.write(DATA)
        session.start(["data.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18] and rows[2][1:27] == DATA[:26].decode())
        return session

    def wait_for_file(self, path, expected, timeout=korvex_tmux.TIMEOUT):
        """Waits until the file holds exactly `expected`; fails with what it holds otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            found = None
            if os.path.exists(path):
                with open(path, "rb") as f:
                    found = f.read()
            if found == expected:
                return
            if time.monotonic() > deadline:
                self.fail(f"{path} holds {found!r:.80} ({len(found or b'')} bytes), not the expected "
                          f"{len(expected)} bytes")
            time.sleep(korvex_tmux.POLL)

    def test_save_writes_the_one_changed_byte_back(self):
        session = self.start_with_data()
        session.send("BTab")  # from the first control back round to text1, caret at the start
        session.send(*["Right"] * 5, "DC")
        session.type("z")
        session.wait_until(lambda rows: rows[2][1:8] == "ABCDEzG")
        session.send("M-s")
        expected = DATA[:5] + b"z" + DATA[6:]
        self.wait_for_file(self.path, expected)
        session.wait_until(lambda rows: "READY" in rows[18])

    def question_shows(self, session, words):
        return session.wait_until(lambda rows: any(words in row for row in rows) and any("Yes" in row for row in rows))

    def question_gone(self, session):
        return session.wait_until(lambda rows: not any("Yes" in row for row in rows) and "READY" in rows[18])

    def test_save_asks_before_a_grown_block_overwrites_what_follows_it(self):
        session = self.start_with_data()
        session.send("BTab")
        session.send(*["Right"] * 5)
        session.type("z")  # inserted: the block is 1001 bytes long
        session.wait_until(lambda rows: rows[2][1:8] == "ABCDEzF")
        session.send("M-s")
        self.question_shows(session, "1 byte longer")
        session.send("Enter")  # No has the focus
        self.question_gone(session)
        with open(self.path, "rb") as f:
            self.assertEqual(f.read(), DATA, "No writes nothing")

        session.send("M-s")
        self.question_shows(session, "1 byte longer")
        session.type("y")
        block = DATA[:5] + b"z" + DATA[5:1000]
        self.wait_for_file(self.path, block + DATA[1001:])
        self.question_gone(session)

        # Another program writes the file: the next Save asks, and No keeps its bytes.
        theirs = bytes(reversed(DATA))
        time.sleep(0.02)  # a file system's clock may tick only every few milliseconds
        with open(self.path, "wb") as f:
            f.write(theirs)
        session.send("M-s")
        self.question_shows(session, "has changed on disk")
        session.send("Escape")
        self.question_gone(session)
        with open(self.path, "rb") as f:
            self.assertEqual(f.read(), theirs, "the other program's bytes stay")

    def test_the_name_as_typed_picks_the_file_among_look_alikes(self):
        session = self.new_session()
        upper = os.path.join(session.dir, "Data")
        lower = os.path.join(session.dir, "data")
        with open(upper, "wb") as f:
            f.write(b"U" * 1500)
        with open(lower, "wb") as f:
            f.write(b"l" * 1500)
        session.start(["data"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        rows = session.wait_until(lambda rows: "Stat :" in rows[18] and rows[2][1:5] in ("llll", "UUUU"))
        self.assertEqual(rows[2][1:5], "llll", "the block is the lower-case file's")
        self.assertIn("DATA", rows[13])
        session.send("BTab", "DC")
        session.type("W")
        session.wait_until(lambda rows: rows[2][1:5] == "Wlll")
        session.send("M-s")
        self.wait_for_file(lower, b"W" + b"l" * 1499)
        session.wait_until(lambda rows: "READY" in rows[18])
        with open(upper, "rb") as f:
            self.assertEqual(f.read(), b"U" * 1500, "the look-alike is untouched")

    def test_save_as_file_writes_the_block_and_a_line_end(self):
        session = self.start_with_data()
        session.send("M-v")
        session.wait_until(lambda rows: any("File Name:" in row for row in rows))
        session.type("saved.txt")
        session.send("Enter")
        # The notice shows the box's text as typed, after the directory the dialog lists; DOS
        # names are upper case, and so is the new file's.
        notice = dos_name(session.dir) + "\\saved.txt"
        saved = os.path.join(session.dir, "saved.txt")  # the name as typed
        session.wait_until(lambda rows: any(notice in row for row in rows))
        self.assertFalse(os.path.exists(saved), "nothing is written while the notice shows")
        session.send("Enter")
        self.wait_for_file(saved, DATA[:1000] + b"\r\n")
        rows = session.wait_until(lambda rows: not any(notice in row for row in rows))
        self.assertIn("DATA.BIN", rows[13], "the window still names the loaded file")

    def test_clear_empties_the_box(self):
        session = self.start_with_data()
        session.send("M-c")
        rows = session.wait_until(lambda rows: all(rows[r][1:79] == " " * 78 for r in range(2, 8)))
        self.assertIn("1000", rows[18], "byte_in_mem keeps the old length")
        with open(self.path, "rb") as f:
            self.assertEqual(f.read(), DATA)


if __name__ == "__main__":
    korvex_tmux.main()
