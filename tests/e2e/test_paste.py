"""A paste into the memory block is text: its Tabs and blanks never reach the buttons."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402


class Paste(KorvexTestCase):
    def block_in_focus(self, content):
        """Starts korvex on p.bin holding `content`, with the focus in the memory block;
        returns the session and the file's path."""
        session = self.new_session()
        path = os.path.join(session.dir, "p.bin")
        with open(path, "wb") as fixture:
            fixture.write(content)
        session.start(["p.bin"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        session.send("BTab")
        return session, path

    def paste(self, session, text, *options):
        session.tmux("set-buffer", text)
        session.tmux("paste-buffer", "-p", *options, "-t", "e2e")

    def test_pasted_tabs_and_blanks_are_inserted_and_press_no_button(self):
        session, path = self.block_in_focus(b"original")
        # Four Tabs and a blank would reach the Save button and press it if they were keys.
        self.paste(session, "XY\t\t\t\t more")
        rows = session.wait_until(lambda rows: rows[18][58:62] == " 19 ")
        self.assertEqual(rows[2][1:20], "XY\u25cb\u25cb\u25cb\u25cb moreoriginal")
        self.assertIn("Stat :  READY", rows[18])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"original")

    def test_pasted_line_ends_put_in_what_enter_does(self):
        # tmux pastes a line end as a lone CR, as most terminals do; -r keeps LF and CR LF.
        session, _ = self.block_in_focus(b"z")
        self.paste(session, "ab\ncd")
        session.wait_until(lambda rows: rows[18][58:62] == " 7  ")
        self.paste(session, "\nef\r\ngh\r", "-r")
        rows = session.wait_until(lambda rows: rows[18][58:62] == " 17 ")
        self.assertEqual(rows[2][1:18], "ab\u266a\u25d9cd\u266a\u25d9ef\u266a\u25d9gh\u266a\u25d9z")


if __name__ == "__main__":
    korvex_tmux.main()
