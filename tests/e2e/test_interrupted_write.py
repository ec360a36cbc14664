"""A write-back killed after its journal was written and before the file's own write, as
kill -9 at that system call would: the next start on that file puts it back and says so
over the window."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
DATA = bytes(65 + i % 26 for i in range(2500))


def strace_can_kill():
    """strace is there and may trace (a container can forbid ptrace)."""
    if not shutil.which("strace"):
        return False
    probe = subprocess.run(["strace", "-f", "-o", "/dev/null", "true"], capture_output=True, timeout=30)
    return probe.returncode == 0


@unittest.skipUnless(strace_can_kill(), "needs strace and leave to trace")
class InterruptedWrite(KorvexTestCase):
    def test_the_next_start_puts_the_file_back_and_says_so(self):
        session = self.new_session()
        path = os.path.join(session.dir, "DATA.BIN")
        with open(path, "wb") as fixture:
            fixture.write(DATA)
        # The first pwrite is the journal's, the second the file's own: killed right there.
        session.start(["data.bin"], wrap=["strace", "-f", "-o", "/dev/null",
                                           "-e", "inject=pwrite64:signal=KILL:when=2"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18] and rows[2][1:27] == DATA[:26].decode())
        session.send("BTab", "DC")
        session.type("z")
        session.wait_until(lambda rows: rows[2][1:4] == "zBC")
        session.send("M-s")
        self.assertEqual(session.wait_for_exit(), 128 + 9)
        journals = [name for name in os.listdir(session.dir) if name.startswith(".korvex-journal-")]
        self.assertEqual(len(journals), 1, os.listdir(session.dir))
        with open(path, "rb") as f:
            self.assertEqual(f.read(), DATA, "the file's own write never ran")

        again = self.new_session()
        again.start([path])
        again.wait_until(PROMPT, 7, 0)
        again.send("Enter")
        notice = again.wait_until(lambda rows: any("A write of" in row for row in rows))
        self.assertTrue(any("Stat :" in row for row in notice), "the notice stands over the window")
        again.send("Enter")
        again.wait_until(lambda rows: not any("A write of" in row for row in rows))
        self.assertEqual(sorted(os.listdir(session.dir)), ["DATA.BIN"])
        with open(path, "rb") as f:
            self.assertEqual(f.read(), DATA)
        again.send("M-x")
        self.assertEqual(again.wait_for_exit(), 0)


if __name__ == "__main__":
    korvex_tmux.main()
