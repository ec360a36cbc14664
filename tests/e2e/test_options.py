"""The command line's two options, and a tail that only looks like one."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402


class Options(KorvexTestCase):
    def run_plain(self, *args):
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run([korvex_tmux.KORVEX, *args], cwd=empty, capture_output=True, text=True,
                                    stdin=subprocess.DEVNULL, timeout=10)
            self.assertEqual(os.listdir(empty), [], "an option touched a file")
        return result

    def test_help_and_version_print_and_exit_without_the_title_screen(self):
        version = self.run_plain("--version")
        self.assertEqual((version.returncode, version.stderr), (0, ""))
        self.assertRegex(version.stdout, r"\Akorvex \d+\.\d+\.\d+\n")
        self.assertIn("MIT License", version.stdout)
        usage = self.run_plain("--help")
        self.assertEqual(usage.returncode, 0)
        self.assertTrue(usage.stdout.startswith("Usage: korvex [--read-only] [--] [FILE]\n"), usage.stdout)
        for needed in ("Alt+O", "Alt+X", "Esc", "Ctrl+G", "Ctrl+F", "F3", "Shift+F3", "Ctrl+V", "man korvex",
                       "      --version", "\nReport bugs to: "):
            self.assertIn(needed, usage.stdout)
        self.assertNotIn("PRESS THE ENTER KEY", usage.stdout)
        self.assertNotRegex(usage.stdout, r"@localhost\b")

    def test_an_option_that_cannot_write_says_so_and_fails(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option), open("/dev/full", "w") as full:
                result = subprocess.run([korvex_tmux.KORVEX, option], stdout=full, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, text=True, timeout=10)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, "korvex: write error: No space left on device\n"))

    def test_a_tail_with_more_than_the_option_is_a_file_name(self):
        session = self.start(["--help", "x"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        rows = session.wait_until("ERROR  - BAD INPUT FILE NAME", 1, 0)
        self.assertEqual(rows[0].strip(), "")
        self.assertEqual(session.wait_for_exit(), 1)
        self.assertEqual(os.listdir(session.dir), [], "a name with a blank was created")

    # `korvex -h`, `--bogus` or `-x` each left an empty file -H or --BOGUS behind and ended
    # with the bad-file error after the title screen.
    def test_an_unknown_option_is_said_on_standard_error_with_status_2(self):
        for word in ("-h", "--bogus", "-x", "-"):
            with self.subTest(word=word):
                result = self.run_plain(word)
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertEqual(result.stderr, f"korvex: unknown option '{word}'\n"
                                                "Try 'korvex --help' for more information.\n")
        session = self.start(["a.bin", "-h"])
        self.assertEqual(session.wait_for_exit(), 2)
        rows = session.screen()
        self.assertEqual([row.rstrip() for row in rows[:2]],
                         ["korvex: unknown option '-h'", "Try 'korvex --help' for more information."])
        self.assertFalse(any("PRESS THE ENTER KEY" in row for row in rows), "no title screen")
        self.assertEqual(os.listdir(session.dir), [], "nothing created")

    def test_double_dash_ends_the_options_so_a_file_may_start_with_a_dash(self):
        session = self.new_session()
        with open(os.path.join(session.dir, "-h"), "wb") as fixture:
            fixture.write(b"ABC")
        session.start(["--", "-h"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        rows = session.wait_until(lambda rows: rows[14][25:39].strip() == "3")
        self.assertEqual(rows[13][25:].rstrip(), "-H")
        self.assertEqual(os.listdir(session.dir), ["-h"])

    def test_a_file_really_named_like_an_option_opens_with_its_path(self):
        session = self.new_session()
        with open(os.path.join(session.dir, "--help"), "wb") as fixture:
            fixture.write(b"ABC")
        session.start(["./--help"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        rows = session.wait_until(lambda rows: rows[14][25:39].strip() == "3")
        self.assertIn("--HELP", rows[13][25:])


if __name__ == "__main__":
    korvex_tmux.main()
