"""As root, beside a directory another user may write to: a dangling link that user planted
and named on the command line creates nothing where it points."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
AS_OTHER_USER = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"), "needs root and setpriv")
class PlantedLinks(KorvexTestCase):
    def test_a_dangling_link_on_the_command_line_creates_nothing(self):
        session = self.new_session()
        for directory in (session.root, session.dir):
            os.chmod(directory, 0o755)
        public = os.path.join(session.dir, "pub")
        private = os.path.join(session.dir, "rootonly")
        os.mkdir(public)
        os.chmod(public, 0o1777)
        os.mkdir(private, 0o700)
        planted = os.path.join(private, "planted")
        link = os.path.join(public, "x")
        subprocess.run(AS_OTHER_USER + ["ln", "-s", planted, link], check=True, timeout=10)
        self.assertNotEqual(os.lstat(link).st_uid, 0)

        session.start([link])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until("ERROR  - BAD INPUT FILE NAME", 1, 0)
        self.assertEqual(session.wait_for_exit(), 1)
        self.assertFalse(os.path.lexists(planted), "the open created the file the link points to")
        self.assertEqual(os.listdir(private), [])
        self.assertTrue(os.path.islink(link))


if __name__ == "__main__":
    korvex_tmux.main()
