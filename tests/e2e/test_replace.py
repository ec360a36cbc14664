"""Replace (Ctrl+R) on a real terminal: the block changed, and Save writes exactly that."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
TEXT = b"The cat sat on the mat.\r\nA cat, a Cat, a dogcat.\r\n"


def stat(rows):
    return rows[18][17:38].rstrip()


class Replace(KorvexTestCase):
    def start_on(self, content):
        session = self.new_session()
        with open(os.path.join(session.dir, "cats.txt"), "wb") as f:
            f.write(content)
        session.start(["cats.txt"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: stat(rows) == "READY" and "cat" in rows[2])
        return session

    def open_replace_box(self, session, what, with_text):
        session.send("C-r")
        session.wait_until(lambda rows: " Replace " in "".join(rows) and "Replace with" in "".join(rows))
        session.type(what)
        session.send("Tab")
        session.type(with_text)
        session.send("M-m")  # Match case on: "Cat" stays

    def test_replace_all_puts_dog_for_cat_in_the_block_and_alt_s_writes_exactly_that(self):
        session = self.start_on(TEXT)
        self.open_replace_box(session, "cat", "dog")
        session.send("M-a")
        session.wait_until(lambda rows: "3 matches replaced in the block" in "".join(rows))
        session.send("Enter")
        rows = session.wait_until(lambda rows: "replaced" not in "".join(rows))
        self.assertTextAt(rows, 2, 1, "The dog sat on the mat.\u266a\u25d9A dog, a Cat, a dogdog.")
        session.send("M-s")
        expected = os.path.join(session.run_dir, "expected.txt")
        with open(expected, "wb") as f:
            f.write(TEXT.replace(b"cat", b"dog"))
        actual = os.path.join(session.dir, "cats.txt")
        session.wait_until(lambda rows: subprocess.run(["cmp", "-s", expected, actual]).returncode == 0)
        self.assertEqual(subprocess.run(["cmp", expected, actual]).returncode, 0)

    def test_replace_steps_from_match_to_match_and_the_box_tells_of_wildcards(self):
        session = self.start_on(TEXT)
        self.open_replace_box(session, "cat", "cow")
        session.send("F1")
        rows = session.wait_until(lambda rows: "?? matches any byte" in "".join(rows))
        session.send("Enter")
        rows = session.wait_until(lambda rows: "With Hex on, ?? matches any byte" in "".join(rows))
        session.send("Enter")  # Replace: the first cat, then the next one selected
        rows = session.wait_until(lambda rows: " Replace " not in "".join(rows) and "cow" in rows[2])
        self.assertTextAt(rows, 2, 1, "The cow sat")
        self.assertEqual(session.cursor()[:2], (2, 28), "on the next cat")
        session.send("C-r")
        session.wait_until(lambda rows: "Replace with" in "".join(rows))
        session.send("Enter")
        rows = session.wait_until(lambda rows: "A cow, a Cat" in rows[2])
        session.send("M-s")
        actual = os.path.join(session.dir, "cats.txt")
        session.wait_until(lambda rows: open(actual, "rb").read().startswith(b"The cow sat on the mat.\r\nA cow,"))
        self.assertEqual(open(actual, "rb").read(), TEXT.replace(b"cat", b"cow", 2))


if __name__ == "__main__":
    korvex_tmux.main()
