"""The character inspector follows every key typed into the memory block."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402


class Inspector(KorvexTestCase):
    def test_typing_into_the_block_shows_the_character_at_the_caret(self):
        session = self.start_main_window()
        session.send("BTab")  # from the first button back to the block
        session.type("A")
        # The readings are drawn one by one as they change: wait for the last of them.
        rows = session.wait_until(lambda rows: rows[18][58:61] == " 1 " and "ANSI Code = 65" in rows[10])
        # Each reading stands centred in the middle row of its 16-cell box.
        self.assertTextAt(rows, 10, 26, "Key = A")
        self.assertTextAt(rows, 10, 46, "HEX = 41")
        self.assertTextAt(rows, 10, 65, "OCT = 101")
        self.assertTextAt(rows, 18, 58, " 1 ")

        # Enter inserts CR LF; the caret then stands after the text, so the LF shows.
        session.send("Enter")
        rows = session.wait_until(lambda rows: rows[18][58:61] == " 3 " and "Key = LINEFEED" in rows[10])
        self.assertTextAt(rows, 10, 2, "ANSI Code = 10")
        self.assertTextAt(rows, 10, 46, "HEX = A")
        self.assertTextAt(rows, 10, 66, "OCT = 12")
        self.assertTextAt(rows, 18, 58, " 3 ")


if __name__ == "__main__":
    korvex_tmux.main()
