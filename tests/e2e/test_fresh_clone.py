"""A fresh clone of the repository starts with ./run.sh alone: set-up, build, title screen.

Run as: test_fresh_clone.py --source SOURCE_DIR (a git checkout; its HEAD is cloned).
Everything the test makes, the tmux server's socket included, lives in one temporary
directory that is removed afterwards; on failure the last screen and the end of the
build's log are printed first.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = None
BUILD_TIMEOUT = 900  # a release build from nothing, on a slow and busy machine
ANNOUNCE_TIMEOUT = 1.0  # the building line comes before any compiling
PROMPT = "PRESS THE ENTER KEY TO GO ON"
BUILDING = "korvex: building KORVEX in "


class FreshClone(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="korvex-clone-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.socket = os.path.join(self.root, "tmux.socket")
        self.addCleanup(self.kill_tmux)
        self.clone = os.path.join(self.root, "korvex")
        self.screen = ""

    def kill_tmux(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=30)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], capture_output=True, text=True,
                              check=True, timeout=30).stdout

    def fail_with_output(self, message):
        log = os.path.join(self.clone, "build", "run-build.log")
        tail = ""
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                tail = "".join(f.readlines()[-40:])
        self.fail(f"{message}\nthe screen:\n{self.screen}\nthe end of {log}:\n{tail}")

    def wait_for(self, text, timeout):
        deadline = time.monotonic() + timeout
        while True:
            self.screen = self.tmux("capture-pane", "-p", "-t", "clone")
            if text in self.screen:
                return self.screen
            if time.monotonic() > deadline:
                self.fail_with_output(f"no {text!r} after {timeout} s")
            time.sleep(0.05)

    def wait_for_file(self, path, timeout):
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                self.screen = self.tmux("capture-pane", "-p", "-t", "clone")
                self.fail_with_output(f"no {os.path.basename(path)} after {timeout} s")
            time.sleep(0.1)
        with open(path) as f:
            return f.read().strip()

    def test_run_sh_alone_says_it_builds_then_brings_the_title_screen(self):
        subprocess.run(["git", "clone", "-q", SOURCE, self.clone], check=True)
        status = os.path.join(self.root, "status")
        conf = os.path.join(self.root, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
        # The status file appears whole (written, then renamed), never empty to a reader.
        self.tmux("-f", conf, "new-session", "-d", "-s", "clone", "-x", "80", "-y", "25", "-c", self.clone,
                  f"sh -c './run.sh; echo $? > {status}.new; mv {status}.new {status}; sleep 600'")
        started = time.monotonic()
        self.wait_for(BUILDING, ANNOUNCE_TIMEOUT)
        print(f"the building line came after {time.monotonic() - started:.2f} s", file=sys.stderr)
        screen = self.wait_for(PROMPT, BUILD_TIMEOUT)
        self.assertIn("KORVEX Ver 1.0", screen)
        self.tmux("send-keys", "-t", "clone", "Enter")
        self.wait_for("Stat :", 30)
        self.tmux("send-keys", "-t", "clone", "M-x")
        self.assertEqual(self.wait_for_file(status, 30), "0")

        again = subprocess.run(["./run.sh", "--version"], cwd=self.clone, capture_output=True, text=True,
                               stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual((again.returncode, again.stderr), (0, ""), "a run with nothing to build spoke")
        self.assertTrue(again.stdout.startswith("korvex "), again.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    options, rest = parser.parse_known_args()
    SOURCE = options.source
    unittest.main(argv=[sys.argv[0], *rest])
