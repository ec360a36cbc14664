"""The title screen on the plain console and the way from it into the main window."""

import os
import signal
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


SHELL = ["$ ls", "notes.txt  data.bin", "$ korvex"]
MODES = "#{alternate_on} #{cursor_x} #{cursor_y}"


class AlternateScreen(KorvexTestCase):
    # The title screen cleared the shell's screen, and the shell's earlier output was gone
    # after the program ended.
    def start_after_shell_output(self, args=(), **options):
        session = self.new_session()
        with open(os.path.join(session.dir, "f.bin"), "wb") as fixture:
            fixture.write(b"abc")
        session.start(args, shell_lines=SHELL, **options)
        session.wait_until(PROMPT, 7, 0)
        self.assertEqual(session.tmux("display", "-p", "-t", "e2e", "#{alternate_on}").strip(), "1")
        return session

    def assertShellScreenBack(self, session, then=()):
        rows = session.screen()
        self.assertEqual([row.rstrip() for row in rows[:len(SHELL) + len(then)]], SHELL + list(then))
        self.assertFalse(any("KORVEX" in row or PROMPT in row or "Stat :" in row for row in rows))
        self.assertEqual(session.tmux("display", "-p", "-t", "e2e", MODES).split(),
                         ["0", "0", str(len(SHELL) + len(then))], "the normal screen, the cursor below")

    def test_the_shell_screen_comes_back_after_exit_and_after_a_signal(self):
        for way in ("Alt+X", "SIGTERM in the window", "SIGTERM at the title", "SIGINT at the title"):
            with self.subTest(way):
                session = self.start_after_shell_output(["f.bin"])
                if "title" not in way:
                    session.send("Enter")
                    session.wait_until(lambda rows: "Stat :  READY" in rows[18])
                if way == "Alt+X":
                    session.send("M-x")
                    self.assertExitsCleanly(0)
                else:
                    number = signal.SIGINT if "SIGINT" in way else signal.SIGTERM
                    os.kill(session.pid, number)
                    self.assertExitsCleanly(128 + number)
                self.assertShellScreenBack(session)
                session.close()

    def test_the_start_up_error_is_printed_on_the_shell_screen(self):
        session = self.start_after_shell_output(["missing.bin"])
        session.send("Enter")
        self.assertEqual(session.wait_for_exit(), 1)
        self.assertShellScreenBack(session, ["", "ERROR  - BAD INPUT FILE NAME"])

    def test_ctrl_z_at_the_title_shows_the_shell_screen_while_stopped(self):
        session = self.start_after_shell_output(["f.bin"], job_control=True)
        session.send("C-z")
        session.wait_for_file("stopped")
        rows = session.screen()
        self.assertEqual([row.rstrip() for row in rows[:len(SHELL)]], SHELL)
        self.assertEqual(session.tmux("display", "-p", "-t", "e2e", "#{alternate_on}").strip(), "0")
        session.resume()
        session.wait_until(lambda rows: session.tmux("display", "-p", "-t", "e2e", "#{alternate_on}").strip() == "1")
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :  READY" in rows[18])
        session.send("M-x")
        self.assertExitsCleanly(0)
        self.assertEqual([row.rstrip() for row in session.screen()[:len(SHELL)]], SHELL)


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
