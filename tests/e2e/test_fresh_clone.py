"""A fresh clone on a fresh machine starts with ./run.sh FILE alone: it installs what the
build needs, says that it builds, and brings the title screen and then the window on FILE.

Run by scripts/fresh_root.sh as: test_fresh_clone.py --root ROOT --clone CLONE --harness DIR,
where ROOT is a minimal Debian root with proc, sys, dev and dev/pts mounted, CLONE the path of
the clone inside it and DIR an empty directory for the tmux server's socket and the exit
status, which the caller removes. The program runs in the chroot with the environment of a
fresh login; tmux, which the root does not have yet, drives it from outside. On failure the
last screen and the end of the build's log are printed.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import time
import unittest

ROOT = None
CLONE = None
HARNESS = None
INSTALL_TIMEOUT = 600  # apt-get update and the build's packages, from the network
BUILD_TIMEOUT = 900  # a release build from nothing, on a slow and busy machine
PROMPT = "PRESS THE ENTER KEY TO GO ON"
INSTALLING = "korvex: installing "
BUILDING = "korvex: building KORVEX in "
FILE_NAME = "hello.txt"
FILE_BYTES = b"Hello, KORVEX!\r\nThis is a small text file.\r\n"
LOGIN_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"


def in_root(command):
    """The shell words that run `command` (a shell line) in the chroot, from the clone, with
    the environment of a fresh login on the terminal at hand."""
    return (f"chroot {shlex.quote(ROOT)} /usr/bin/env -i HOME=/root PATH={LOGIN_PATH} TERM=\"$TERM\" "
            f"/bin/bash -c {shlex.quote(f'cd {shlex.quote(CLONE)} && {command}')}")


class FreshClone(unittest.TestCase):
    def setUp(self):
        self.harness = HARNESS
        self.socket = os.path.join(self.harness, "tmux.socket")
        self.addCleanup(self.kill_tmux)
        self.screen = ""

    def kill_tmux(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True, timeout=30)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], capture_output=True, text=True,
                              check=True, timeout=30).stdout

    def fail_with_output(self, message):
        log = os.path.join(ROOT + CLONE, "build", "run-build.log")
        tail = ""
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                tail = "".join(f.readlines()[-40:])
        self.fail(f"{message}\nthe screen:\n{self.screen}\nthe end of {log}:\n{tail}")

    def wait_for(self, text, timeout):
        deadline = time.monotonic() + timeout
        while True:
            self.screen = self.tmux("capture-pane", "-p", "-t", "fresh")
            if text in self.screen:
                return self.screen
            if time.monotonic() > deadline:
                self.fail_with_output(f"no {text!r} after {timeout} s")
            time.sleep(0.1)

    def wait_for_file(self, path, timeout):
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                self.screen = self.tmux("capture-pane", "-p", "-t", "fresh")
                self.fail_with_output(f"no {os.path.basename(path)} after {timeout} s")
            time.sleep(0.1)
        with open(path) as f:
            return f.read().strip()

    def test_run_sh_file_installs_builds_and_shows_the_title_screen_then_the_file(self):
        with open(os.path.join(ROOT + CLONE, FILE_NAME), "wb") as f:
            f.write(FILE_BYTES)
        status = os.path.join(self.harness, "status")
        conf = os.path.join(self.harness, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
        # The status file appears whole (written, then renamed), never empty to a reader.
        pane = os.path.join(self.harness, "pane.sh")
        with open(pane, "w") as f:
            f.write(f"{in_root('./run.sh ' + FILE_NAME)}\n"
                    f"echo $? > {status}.new; mv {status}.new {status}\nsleep 600\n")
        self.tmux("-f", conf, "new-session", "-d", "-s", "fresh", "-x", "80", "-y", "25", f"sh {pane}")
        started = time.monotonic()
        screen = self.wait_for(INSTALLING, 30)
        for package in ("cmake", "make", "g++", "libncurses-dev"):
            self.assertRegex(screen, rf"{INSTALLING}.*(?<![\w+-]){re.escape(package)}(?![\w+-])")
        self.wait_for(BUILDING, INSTALL_TIMEOUT)
        print(f"the building line came after {time.monotonic() - started:.0f} s", file=sys.stderr)
        screen = self.wait_for(PROMPT, BUILD_TIMEOUT)
        print(f"the title screen came after {time.monotonic() - started:.0f} s", file=sys.stderr)
        self.assertIn("KORVEX Ver 1.0", screen)
        self.tmux("send-keys", "-t", "fresh", "Enter")
        screen = self.wait_for("Stat :", 30)
        self.assertIn("HELLO.TXT", screen)
        self.assertIn("Hello, KORVEX!", screen)
        self.tmux("send-keys", "-t", "fresh", "M-x")
        self.assertEqual(self.wait_for_file(status, 30), "0")

        again = subprocess.run(["sh", "-c", in_root("./run.sh --version")], capture_output=True, text=True,
                               stdin=subprocess.DEVNULL, timeout=120, env={**os.environ, "TERM": "dumb"})
        self.assertEqual((again.returncode, again.stderr), (0, ""), "a run with nothing to build spoke")
        self.assertTrue(again.stdout.startswith("korvex "), again.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--clone", required=True)
    parser.add_argument("--harness", required=True)
    options, rest = parser.parse_known_args()
    ROOT, CLONE, HARNESS = options.root, options.clone, options.harness
    unittest.main(argv=[sys.argv[0], *rest])
