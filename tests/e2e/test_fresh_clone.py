"""A fresh clone of the repository starts with ./run.sh alone: set-up, build, title screen.

Run as: test_fresh_clone.py --source SOURCE_DIR (a git checkout; its HEAD is cloned).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

SOURCE = None
BUILD_TIMEOUT = 900  # a release build from nothing, on a slow machine
PROMPT = "PRESS THE ENTER KEY TO GO ON"


class FreshClone(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="korvex-clone-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.socket = f"korvex-clone-{uuid.uuid4().hex[:8]}"
        self.addCleanup(subprocess.run, ["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              check=True).stdout

    def wait_for(self, text, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.tmux("capture-pane", "-p", "-t", "clone")
            if text in screen:
                return screen
            time.sleep(0.5)
        self.fail(f"no {text!r} after {timeout} s; the screen:\n{screen}")

    def test_run_sh_alone_brings_the_title_screen(self):
        clone = os.path.join(self.root, "korvex")
        subprocess.run(["git", "clone", "-q", SOURCE, clone], check=True)
        status = os.path.join(self.root, "status")
        self.tmux("new-session", "-d", "-s", "clone", "-x", "80", "-y", "25", "-c", clone,
                  f"sh -c './run.sh; echo $? > {status}; sleep 600'")
        self.tmux("set", "-g", "status", "off")
        screen = self.wait_for(PROMPT, BUILD_TIMEOUT)
        self.assertIn("KORVEX Ver 1.0", screen)
        self.tmux("send-keys", "-t", "clone", "Enter")
        self.wait_for("Stat :", 30)
        self.tmux("send-keys", "-t", "clone", "M-x")
        deadline = time.monotonic() + 30
        while not os.path.exists(status) and time.monotonic() < deadline:
            time.sleep(0.2)
        with open(status) as f:
            self.assertEqual(f.read().strip(), "0")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    options, rest = parser.parse_known_args()
    SOURCE = options.source
    unittest.main(argv=[sys.argv[0], *rest])
