"""What a user pays in korvex and in hexedit, side by side in the same run on the same file.

Both programs run on a pseudo-terminal of 80 x 25 with the same 1 MiB random file; keys are
sent one at a time and each program is let go idle before the next one. For each program:

  page       the processor time of one page (korvex: Next, Alt+N; hexedit: PgDn)
  key        the processor time of one typed key overwriting a byte (korvex: text1 in
             overwrite mode; hexedit: its character column)
  bytes/key  the bytes written to the terminal for one typed key
  peak RSS   the peak resident memory of a run that opens the file, shows the first
             screen and quits
  open-quit  the processor time of that run

Medians are printed with korvex's figures as ratios to hexedit's. The ratios are reported,
never asserted (machines are noisy); the script fails only when a program cannot be driven.
hexedit is installed from Debian when it is missing and this runs as root; otherwise the
script says so and skips (status 0, or 77 with --skip-status).

    python3 tests/bench/versus_hexedit.py --korvex build/release/startup/korvex [--pages 40]
"""

import argparse
import fcntl
import os
import random
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLUMNS = 25, 80
IDLE_S = 0.12       # no output for this long counts as idle
REPLY_S = 5.0       # the longest wait for a program to react to a key
FILE_SIZE = 1 << 20
PROMPT = b"PRESS THE ENTER KEY TO GO ON"

ALT_N, ALT_X = b"\x1bn", b"\x1bx"
INSERT, PAGE_DOWN, TAB, BACK_TAB, CTRL_X = b"\x1b[2~", b"\x1b[6~", b"\t", b"\x1b[Z", b"\x18"


def cpu_ns(pid):
    """Processor time used so far by a single-threaded process, in nanoseconds."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 10**9 // os.sysconf("SC_CLK_TCK")


class Pty:
    """One program on a pseudo-terminal of 80 x 25; counts what it writes."""

    def __init__(self, argv, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
               "LANG": "C.UTF-8", "HOME": cwd}
        # Started without a hook in the child, so that it is spawned without copying this
        # interpreter (whose size would otherwise count in the child's figures).
        child = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
                                 start_new_session=True)
        os.close(slave)
        self.pid = child.pid
        child.returncode = 0  # reaped here with wait4, not by Popen
        self.output = bytearray()
        self.status = None
        self.rusage = None

    def peak_kib(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError(f"no VmHWM for process {self.pid}")

    def pump(self, timeout):
        """Reads what is there within `timeout`; False when nothing came."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def settle(self, first_wait=REPLY_S):
        """Waits for output to start (up to `first_wait`) and then to stop for IDLE_S."""
        if not self.pump(first_wait):
            return
        while self.pump(IDLE_S):
            pass

    def wait_for(self, text, timeout=REPLY_S):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() > deadline:
                raise RuntimeError(f"{text!r} never came; the screen so far: {bytes(self.output[-400:])!r}")
            self.pump(0.05)
        self.settle(IDLE_S)

    def send(self, keys):
        try:
            os.write(self.master, keys)
        except OSError:
            pass  # the program has ended

    def measure(self, keys):
        """Sends `keys` once the program is idle: (processor ns, bytes written) until idle."""
        before_cpu, before_bytes = cpu_ns(self.pid), len(self.output)
        self.send(keys)
        self.settle()
        return cpu_ns(self.pid) - before_cpu, len(self.output) - before_bytes

    def finish(self, keys, answer=None, timeout=REPLY_S):
        """Sends the keys that end the program (and the answer to a question it may ask) and
        reaps it, killing it when it stays."""
        self.send(keys)
        if answer is not None:
            self.settle(IDLE_S)
            self.send(answer)
        deadline = time.monotonic() + timeout
        while self.status is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.rusage = status, usage
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                deadline += timeout
            self.pump(0.02)
        os.close(self.master)
        return self.rusage


class Korvex:
    name = "korvex"

    def __init__(self, path):
        self.path = path

    def start(self, file_path):
        session = Pty([self.path, os.path.basename(file_path)], os.path.dirname(file_path))
        session.wait_for(PROMPT)
        session.send(b"\r")
        session.wait_for(b"READY")
        return session

    page_key = ALT_N

    def prepare_typing(self, session):
        session.measure(BACK_TAB)  # from the first button back to the block
        session.measure(INSERT)

    def quit(self, session):
        return session.finish(ALT_X)


class Hexedit:
    name = "hexedit"

    def __init__(self, path):
        self.path = path

    def start(self, file_path):
        session = Pty([self.path, os.path.basename(file_path)], os.path.dirname(file_path))
        session.wait_for(os.path.basename(file_path).encode())
        return session

    page_key = PAGE_DOWN

    def prepare_typing(self, session):
        session.measure(TAB)  # to the character column

    def quit(self, session):
        # After edits it asks whether to save them: no.
        return session.finish(CTRL_X, answer=b"n")


def figures(program, file_path, pages, keys):
    result = {}
    session = program.start(file_path)
    page = [session.measure(program.page_key) for _ in range(pages)]
    program.quit(session)
    session = program.start(file_path)
    program.prepare_typing(session)
    letters = b"KORVEXkorvex"
    typed = [session.measure(letters[i % len(letters):][:1]) for i in range(keys)]
    program.quit(session)
    open_quit, peak = [], []
    for _ in range(5):
        session = program.start(file_path)
        peak.append(session.peak_kib())
        usage = program.quit(session)
        open_quit.append((usage.ru_utime + usage.ru_stime) * 1e6)
    result["page"] = statistics.median(ns for ns, _ in page) / 1000
    result["key"] = statistics.median(ns for ns, _ in typed) / 1000
    result["bytes/key"] = statistics.median(count for _, count in typed)
    result["peak RSS"] = statistics.median(peak)
    result["open-quit"] = statistics.median(open_quit)
    return result


UNITS = {"page": "us", "key": "us", "bytes/key": "B", "peak RSS": "KiB", "open-quit": "us"}
GOALS = {"page": 0.5, "key": 0.5, "bytes/key": 1.0, "peak RSS": 1.25, "open-quit": 1.0}


def find_hexedit():
    found = shutil.which("hexedit")
    if found or os.geteuid() != 0 or not shutil.which("apt-get"):
        return found
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "install", "-y", "-q", "hexedit"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return shutil.which("hexedit")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--pages", type=int, default=40)
    parser.add_argument("--keys", type=int, default=40)
    parser.add_argument("--skip-status", type=int, default=0, help="exit status when hexedit is missing")
    args = parser.parse_args()
    hexedit = find_hexedit()
    if hexedit is None:
        print("SKIPPED: hexedit is not installed and cannot be installed here "
              "(needs root and apt-get: apt-get install hexedit)")
        return args.skip_status
    with tempfile.TemporaryDirectory(prefix="korvex-versus-") as work:
        file_path = os.path.join(work, "random.bin")
        with open(file_path, "wb") as f:
            f.write(random.Random(14).randbytes(FILE_SIZE))
        mine = figures(Korvex(os.path.abspath(args.korvex)), file_path, args.pages, args.keys)
        try:
            theirs = figures(Hexedit(hexedit), file_path, args.pages, args.keys)
        except RuntimeError as error:
            print(f"SKIPPED: hexedit at {hexedit} could not be driven: {error}")
            return args.skip_status
    print(f"{'figure':<12}{'korvex':>12}{'hexedit':>12}{'ratio':>9}{'goal':>8}")
    for name, unit in UNITS.items():
        ratio = mine[name] / theirs[name] if theirs[name] else float("inf")
        mark = "" if ratio <= GOALS[name] else "  (above the goal)"
        print(f"{name:<12}{mine[name]:>9.0f} {unit:<3}{theirs[name]:>8.0f} {unit:<3}{ratio:>8.2f}x"
              f"{'<= ' + str(GOALS[name]) + 'x':>9}{mark}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
