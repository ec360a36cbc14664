"""Loading a file from the command line or Open File, and paging through it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"


def figures(rows):
    """start, amount, end and size as the window shows them."""
    return (rows[16][16:36].rstrip(), rows[15][58:79].rstrip(), rows[16][58:79].rstrip(),
            rows[14][25:39].strip())


class Paging(KorvexTestCase):
    def start_with_file(self, name, data, args=None):
        session = self.new_session()
        with open(os.path.join(session.dir, name), "wb") as fixture:
            fixture.write(data)
        session.start(args if args is not None else [name])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        return session

    def wait_for_figures(self, session, expected):
        # The status reads READY again only once the load is complete, readings included.
        return session.wait_until(lambda rows: figures(rows) == expected and "Stat :  READY" in rows[18])

    def test_a_file_named_on_the_command_line_pages_to_its_end_and_back(self):
        data = bytes(65 + i % 26 for i in range(2500))
        session = self.start_with_file("data.bin", data)
        rows = self.wait_for_figures(session, (" 1", " 1000", " 1000", "2500"))
        self.assertTextAt(rows, 13, 25, "DATA.BIN")
        self.assertTextAt(rows, 2, 1, data[:78].decode())
        self.assertTextAt(rows, 10, 2, "ANSI Code = 65")

        session.send("M-n")
        self.wait_for_figures(session, (" 1001", " 1000", " 2000", "2500"))
        session.send("M-n")
        rows = self.wait_for_figures(session, (" 2001", " 500", " 2500", "2500"))
        self.assertTextAt(rows, 2, 1, data[2000:2078].decode())
        session.send("M-p")
        self.wait_for_figures(session, (" 1001", " 1000", " 2000", "2500"))
        session.send("M-p")
        self.wait_for_figures(session, (" 1", " 1000", " 1000", "2500"))

    def test_open_file_loads_another_file(self):
        session = self.start_with_file("first.bin", b"first")
        with open(os.path.join(session.dir, "second.bin"), "wb") as second:
            second.write(b"2" * 1500)
        self.wait_for_figures(session, (" 1", " 5", " 5", "5"))
        session.send("M-o")
        session.wait_until(lambda rows: "File Name:" in rows[4])
        session.type("second.bin")
        session.send("Enter")
        rows = self.wait_for_figures(session, (" 1", " 1000", " 1000", "1500"))
        self.assertTrue(rows[13][25:].rstrip().endswith("\\FILES\\second.bin"), rows[13])
        self.assertEqual(session.cursor()[:2], (2, 1), "the focus is in the block, at its start")

    def test_a_missing_name_ends_with_the_error_message(self):
        session = self.new_session()
        session.start(["missing.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        rows = session.wait_until("ERROR  - BAD INPUT FILE NAME", 1, 0)
        self.assertEqual(rows[0].strip(), "")
        self.assertTrue(all(row.strip() == "" for row in rows[2:]), "the console was cleared")
        self.assertEqual(session.wait_for_exit(), 1)
        # The open created the missing file before the empty block was reported.
        self.assertEqual(os.listdir(session.dir), ["MISSING.BIN"])


if __name__ == "__main__":
    korvex_tmux.main()
