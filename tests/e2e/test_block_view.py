"""The memory block in a real terminal: one click places the caret, and every byte is one
visible cell under each terminal type."""

import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

BLOCK_TOP, BLOCK_LEFT, BLOCK_WIDTH = 2, 1, 78  # the first cell inside text1's border


def invisible(char):
    """True for a character that takes no cell of its own or may take two."""
    return (unicodedata.category(char) in ("Cf", "Cc", "Mn", "Me")
            or unicodedata.east_asian_width(char) in ("W", "F"))


class BlockView(KorvexTestCase):
    def window_on(self, content, term="xterm-256color"):
        """Starts korvex under `term` on a file holding `content` and passes the title."""
        session = self.new_session(term=term)
        with open(os.path.join(session.dir, "block.bin"), "wb") as fixture:
            fixture.write(content)
        session.start(["block.bin"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        return session

    def test_one_click_focuses_the_block_and_places_the_caret(self):
        # The first click used to move only the focus, leaving the caret at the start.
        session = self.window_on(b"hello world")
        session.wait_until(lambda rows: rows[20][1] == "\u25ba")  # the focus on Open File
        row, column = BLOCK_TOP, BLOCK_LEFT + 6  # the "w"
        session.type(f"\x1b[<0;{column + 1};{row + 1}M")
        session.type(f"\x1b[<0;{column + 1};{row + 1}m")
        session.wait_until(lambda rows: rows[20][1] == "[")
        self.assertEqual(session.cursor(), (row, column, True))

    def test_every_byte_is_one_visible_cell_under_each_terminal_type(self):
        # Byte 0xF0 was drawn as the soft hyphen, which many terminals draw with no width.
        for term in ("xterm-256color", "tmux-256color", "linux"):
            with self.subTest(term=term):
                session = self.window_on(bytes(range(256)), term)
                rows = session.wait_until(lambda rows: rows[18][58:63] == " 256 ")
                for byte in range(256):
                    cell = rows[BLOCK_TOP + byte // BLOCK_WIDTH][BLOCK_LEFT + byte % BLOCK_WIDTH]
                    self.assertFalse(invisible(cell), f"byte {byte:#04x} drawn as U+{ord(cell):04X}")
                self.assertEqual(rows[BLOCK_TOP + 0xF0 // BLOCK_WIDTH][BLOCK_LEFT + 0xF0 % BLOCK_WIDTH], "-")
                for row in range(BLOCK_TOP, BLOCK_TOP + 6):
                    self.assertEqual(rows[row][79], "\u2502", f"the border of row {row}")
                session.close()


if __name__ == "__main__":
    korvex_tmux.main()
