"""A write-back killed after its journal was written and before the file's own write, as
kill -9 at that system call would: the next start on that file puts it back and says so
over the window; but when the file was removed meanwhile and a new one took its inode, the
journal never goes into the new file."""

import os
import shutil
import subprocess
import sys
import time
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


def keeps_birth_times(path):
    born = subprocess.run(["stat", "-c", "%W", path], capture_output=True, text=True, check=True)
    return born.stdout.strip() not in ("0", "-", "")


@unittest.skipUnless(strace_can_kill(), "needs strace and leave to trace")
class InterruptedWrite(KorvexTestCase):
    def cut_write_back(self):
        """The session whose write-back of DATA.BIN was killed with its journal written."""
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
        return session, path

    def test_the_next_start_puts_the_file_back_and_says_so(self):
        session, path = self.cut_write_back()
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

    def test_a_new_file_that_took_the_inode_keeps_its_bytes(self):
        session, path = self.cut_write_back()
        inode = os.stat(path).st_ino
        os.unlink(path)
        new_bytes = b"a new file, made after the old one was removed\n" * 20
        # New files take the lowest free inodes: the fillers use up those below the one freed.
        fillers = []
        for n in range(500):
            filler = os.path.join(session.dir, f"filler-{n}")
            with open(filler, "wb") as fixture:
                fixture.write(new_bytes)
            if os.stat(filler).st_ino == inode:
                os.rename(filler, path)
                break
            fillers.append(filler)
        for filler in fillers:
            os.unlink(filler)
        if not os.path.exists(path):
            self.skipTest("this file system gave the removed file's inode to no new file")

        again = self.new_session()
        again.start([path])
        again.wait_until(PROMPT, 7, 0)
        again.send("Enter")
        again.wait_until(lambda rows: "READY" in rows[18])
        time.sleep(0.5)  # a notice would stand over the window by now
        rows = again.screen()
        self.assertEqual(rows[2][1:11], "a new file", "the block shows the new file's own bytes")
        if keeps_birth_times(path):
            self.assertFalse(any("A write of" in row for row in rows), "another file's journal says nothing")
        else:
            # Without birth times only the bytes tell the new file from the old one.
            again.wait_until(lambda rows: any("changed since" in row for row in rows))
            again.send("Enter")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), new_bytes)
        self.assertEqual(sorted(os.listdir(session.dir)), ["DATA.BIN"], "the journal that can never go back is gone")
        again.send("M-x")
        self.assertEqual(again.wait_for_exit(), 0)


if __name__ == "__main__":
    korvex_tmux.main()
