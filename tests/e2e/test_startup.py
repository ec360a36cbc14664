"""The title screen on the plain console and the way from it into the main window."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

TITLE = [
    "                        KORVEX Ver 1.0",
    "",
    "                              BY",
    "                     Cornelius Odel Varga",
    "",
    "",
    "",
]
PROMPT = "PRESS THE ENTER KEY TO GO ON"


class TitleScreen(KorvexTestCase):
    def test_title_lines_and_prompt_with_the_cursor_after_it(self):
        session = self.start()
        rows = session.wait_until(PROMPT, 7, 0)
        self.assertEqual([row.rstrip() for row in rows[:8]], TITLE + [PROMPT])
        self.assertEqual(session.cursor()[:2], (7, len(PROMPT)))
        self.assertTrue(all(row.strip() == "" for row in rows[8:]), "nothing below the prompt")

    def test_the_answer_is_ignored_and_the_window_opens(self):
        # End of input on the terminal (Ctrl+D) counts as Enter.
        answers = {"Enter alone": [], "text, then Enter": ["hello, world"], "Ctrl+D": None}
        for name, typed in answers.items():
            with self.subTest(name):
                session = self.start()
                session.wait_until(PROMPT, 7, 0)
                if typed is None:
                    session.send("C-d")
                else:
                    for text in typed:
                        session.type(text)
                    session.wait_until(lambda rows: rows[7].rstrip() == PROMPT + "".join(typed))
                    session.send("Enter")
                rows = session.wait_until("Stat :", 18, 9)
                self.assertTextAt(rows, 18, 17, "READY")
                self.assertTrue(all(row[1:79].strip() == "" for row in rows[2:8]), "text1 is empty")
                self.assertFalse(any("hello" in row for row in rows), "the typed answer shows nowhere")
                session.close()


class WithoutTerminal(unittest.TestCase):
    def test_one_error_line_before_any_title_and_status_1(self):
        # The window cannot be shown: that is said at once, not after the title's Enter.
        fixture = tempfile.TemporaryDirectory(prefix="korvex-e2e-")
        self.addCleanup(fixture.cleanup)
        result = subprocess.run([korvex_tmux.KORVEX], stdin=subprocess.DEVNULL, capture_output=True,
                                cwd=fixture.name, env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"},
                                timeout=10)
        self.assertEqual(result.stdout.decode(), "")
        errors = result.stderr.decode().splitlines()
        self.assertEqual(len(errors), 1, f"standard error: {result.stderr!r}")
        self.assertIn("terminal", errors[0])
        self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    korvex_tmux.main()
