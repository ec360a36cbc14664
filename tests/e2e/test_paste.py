"""A paste into the memory block is text: its Tabs and blanks never reach the buttons."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402


class Paste(KorvexTestCase):
    def test_pasted_tabs_and_blanks_are_inserted_and_press_no_button(self):
        session = self.new_session()
        path = os.path.join(session.dir, "p.bin")
        with open(path, "wb") as fixture:
            fixture.write(b"original")
        session.start(["p.bin"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        session.send("BTab")
        # Four Tabs and a blank would reach the Save button and press it if they were keys.
        session.tmux("set-buffer", "XY\t\t\t\t more")
        session.tmux("paste-buffer", "-p", "-t", "e2e")
        rows = session.wait_until(lambda rows: rows[18][58:62] == " 19 ")
        self.assertEqual(rows[2][1:20], "XY\u25cb\u25cb\u25cb\u25cb moreoriginal")
        self.assertIn("Stat :  READY", rows[18])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"original")

    def test_pasted_line_ends_put_in_what_enter_does(self):
        # tmux pastes a line end as a lone CR, as most terminals do; -r keeps LF and CR LF.
        session = self.new_session()
        with open(os.path.join(session.dir, "p.bin"), "wb") as fixture:
            fixture.write(b"z")
        session.start(["p.bin"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        session.send("BTab")
        session.tmux("set-buffer", "ab\ncd")
        session.tmux("paste-buffer", "-p", "-t", "e2e")
        session.wait_until(lambda rows: rows[18][58:62] == " 7  ")
        session.tmux("set-buffer", "\nef\r\ngh\r")
        session.tmux("paste-buffer", "-p", "-r", "-t", "e2e")
        rows = session.wait_until(lambda rows: rows[18][58:62] == " 17 ")
        self.assertEqual(rows[2][1:18], "ab\u266a\u25d9cd\u266a\u25d9ef\u266a\u25d9gh\u266a\u25d9z")


if __name__ == "__main__":
    korvex_tmux.main()
