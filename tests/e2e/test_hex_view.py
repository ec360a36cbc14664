"""The memory block's hex view in a real terminal: F2 shows the block as rows of positions,
hex pairs and glyphs, and typed digits edit its bytes."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import ANSI_OF_DOS, BLACK, RED, KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
TOP, LEFT = 2, 1  # the block's first cell inside its border
ALL_BYTES = bytes(range(256))


def pairs(data):
    """Bytes as the hex view writes them: pairs, a wider gap after the eighth."""
    text = " ".join(f"{b:02X}" for b in data[:8])
    if len(data) > 8:
        text += "  " + " ".join(f"{b:02X}" for b in data[8:16])
    return text


class HexView(KorvexTestCase):
    def window_on(self, content):
        """korvex on h.bin holding `content`, the focus in the block; returns the session."""
        session = self.new_session()
        self.path = os.path.join(session.dir, "h.bin")
        with open(self.path, "wb") as fixture:
            fixture.write(content)
        session.start(["h.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        session.send("BTab")  # round from Open File to the block
        session.wait_until(lambda rows: rows[20][1] == "[")
        return session

    def wait_for_file(self, expected):
        deadline = time.monotonic() + korvex_tmux.TIMEOUT
        while True:
            with open(self.path, "rb") as f:
                found = f.read()
            if found == expected:
                return
            if time.monotonic() > deadline:
                self.fail(f"the file holds {found[:40]!r}... ({len(found)} bytes), not the expected bytes")
            time.sleep(korvex_tmux.POLL)

    def test_f2_shows_positions_pairs_and_glyphs_and_keeps_the_caret_on_its_byte(self):
        session = self.window_on(ALL_BYTES)
        session.send(*["Right"] * 20)
        session.wait_until(lambda rows: "ANSI Code = 20" in rows[10])
        session.send("F2")
        rows = session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 5] == "  1  ")
        for row in range(6):
            self.assertTextAt(rows, TOP + row, LEFT, f"{1 + 16 * row:3}  {pairs(ALL_BYTES[16 * row:])}  ")
        self.assertTextAt(rows, TOP + 2, LEFT + 55, " !\"#$%&'()*+,-./")
        # Byte 21 is byte 4 of the second row: its high digit, 5 + 4 * 3 cells in.
        self.assertEqual(session.cursor(), (TOP + 1, LEFT + 5 + 4 * 3, True))
        self.assertIn("ANSI Code = 20", rows[10])
        session.send("Down", "F2")
        session.wait_until(lambda rows: rows[TOP][LEFT + 5] == "\u2663" and "ANSI Code = 36" in rows[10])
        self.assertEqual(session.cursor(), (TOP, LEFT + 36, True))

    def test_typed_digits_replace_the_first_byte_and_save_writes_exactly_it(self):
        session = self.window_on(ALL_BYTES)
        session.send("F2")
        session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 7] == "  1  00")
        session.type("41")
        rows = session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 8] == "  1  41 " and "ANSI Code = 1" in rows[10])
        self.assertEqual(rows[TOP][LEFT + 55], "A")
        session.send("M-s")
        self.wait_for_file(b"\x41" + ALL_BYTES[1:])

    def test_next_and_prev_show_their_blocks_in_hex(self):
        data = bytes(i % 256 for i in range(2500))
        session = self.window_on(data)
        session.send("F2", "M-n")
        rows = session.wait_until(lambda rows: rows[16][16:22] == " 1001 " and rows[TOP][LEFT:LEFT + 6] == "1001  ")
        self.assertTextAt(rows, TOP, LEFT, f"1001  {pairs(data[1000:1016])}")
        self.assertTextAt(rows, TOP + 1, LEFT, f"1017  {pairs(data[1016:1032])}")
        session.send("M-p")
        rows = session.wait_until(lambda rows: rows[16][16:22] == " 1    " and rows[TOP][LEFT:LEFT + 6] == "   1  ")
        self.assertTextAt(rows, TOP, LEFT, f"   1  {pairs(data[:16])}")

    def test_a_click_places_the_caret_on_the_digit_and_a_pasted_hex_text_goes_in(self):
        session = self.window_on(ALL_BYTES)
        session.send("F2")
        session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 7] == "  1  00")
        row, column = TOP + 1, LEFT + 5 + 2 * 3 + 1  # the low digit of byte 19 (0x12)
        session.type(f"\x1b[<0;{column + 1};{row + 1}M\x1b[<0;{column + 1};{row + 1}m")
        deadline = time.monotonic() + korvex_tmux.TIMEOUT
        while session.cursor() != (row, column, True) and time.monotonic() < deadline:
            time.sleep(korvex_tmux.POLL)
        self.assertEqual(session.cursor(), (row, column, True))
        session.tmux("set-buffer", "4d 5a\n90 00")
        session.tmux("paste-buffer", "-p", "-t", "e2e")
        rows = session.wait_until(lambda rows: rows[TOP + 1][LEFT + 5 + 2 * 3:LEFT + 5 + 6 * 3] == "4D 5A 90 00 ")
        self.assertTextAt(rows, TOP + 1, LEFT + 5 + 6 * 3, "16 ")
        self.assertIn("ANSI Code = 22", rows[10])  # the caret after the pasted bytes
        session.tmux("set-buffer", "not hex")
        session.tmux("paste-buffer", "-p", "-t", "e2e")
        session.send("Right")
        rows = session.wait_until(lambda rows: "ANSI Code = 23" in rows[10])
        self.assertTextAt(rows, TOP + 1, LEFT + 5, "10 11 4D 5A 90 00 16 17")
        session.send("M-s")
        self.wait_for_file(ALL_BYTES[:18] + b"\x4d\x5a\x90\x00" + ALL_BYTES[22:])

    def test_digits_are_marked_in_both_columns_and_one_undo_takes_them_back(self):
        session = self.window_on(ALL_BYTES)
        session.send("F2")
        session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 7] == "  1  00")
        session.type("4142")
        rows = session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 10] == "  1  41 42")
        self.assertEqual(rows[TOP][LEFT + 55:LEFT + 57], "AB")
        cells = session.cells()[TOP]
        for byte in range(3):
            for column in (LEFT + 5 + 3 * byte, LEFT + 5 + 3 * byte + 1, LEFT + 55 + byte):
                colour = cells[column].fg
                if byte < 2:
                    self.assertEqual(colour, ANSI_OF_DOS[RED], (byte, column, cells[column]))
                else:
                    self.assertIn(colour, (None, ANSI_OF_DOS[BLACK]), (byte, column, cells[column]))
        session.send("C-z")
        session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 10] == "  1  00 01" and "ANSI Code = 0 " in rows[10])
        self.assertFalse(any(cell.fg == ANSI_OF_DOS[RED] for cell in session.cells()[TOP][1:79]))
        self.assertEqual(session.cursor(), (TOP, LEFT + 5, True))
        session.send("C-y")
        session.wait_until(lambda rows: rows[TOP][LEFT:LEFT + 10] == "  1  41 42")


if __name__ == "__main__":
    korvex_tmux.main()
