"""Files whose names differ only in case, chosen in the Open and Save As dialogs."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
UPPER, LOWER = b"Upper", b"lower"


def dialog_up(rows):
    return any("File Name:" in row for row in rows)


class LookAlikeNames(KorvexTestCase):
    def start_beside_twins(self):
        """The window on a directory holding "Data" and "data", nothing loaded."""
        session = self.new_session()
        for name, content in (("Data", UPPER), ("data", LOWER)):
            with open(os.path.join(session.dir, name), "wb") as fixture:
                fixture.write(content)
        session.start()
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        return session

    def choose(self, session, key, typed):
        session.send(key)
        session.wait_until(dialog_up)
        session.type(typed)
        session.send("Enter")

    def open_typed(self, session, typed, block):
        self.choose(session, "M-o", typed)
        rows = session.wait_until(lambda rows: rows[2][1:6] == block.decode() and "READY" in rows[18])
        self.assertFalse(dialog_up(rows))

    def save_as_typed(self, session, typed):
        self.choose(session, "M-v", typed)
        notice = "C:" + session.dir.upper().replace("/", "\\") + "\\" + typed
        session.wait_until(lambda rows: any(notice in row for row in rows) and not dialog_up(rows))
        session.send("Enter")
        session.wait_until(lambda rows: not any(notice in row for row in rows))

    def assert_files(self, expected):
        deadline = time.monotonic() + korvex_tmux.TIMEOUT
        while True:
            found = {}
            for name in expected:
                with open(os.path.join(self.session_dir, name), "rb") as f:
                    found[name] = f.read()
            if found == expected or time.monotonic() > deadline:
                break
            time.sleep(korvex_tmux.POLL)
        self.assertEqual(found, expected)

    def test_each_dialog_reaches_the_file_of_the_name_typed(self):
        for loaded, saved in (("data", "Data"), ("Data", "data")):
            with self.subTest(open=loaded, save_as=saved):
                session = self.start_beside_twins()
                self.session_dir = session.dir
                contents = {"Data": UPPER, "data": LOWER}
                self.open_typed(session, loaded, contents[loaded])
                self.save_as_typed(session, saved)
                contents[saved] = contents[loaded] + b"\r\n"
                self.assert_files(contents)
                session.close()


if __name__ == "__main__":
    korvex_tmux.main()
