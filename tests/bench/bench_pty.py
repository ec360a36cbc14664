"""One program on a pseudo-terminal of 80 x 25, driven key by key as a terminal would: what
it writes is read and kept, each key is sent once it is idle, and what a key costs it is
read from /proc."""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import termios
import time

ROWS, COLUMNS = 25, 80
IDLE_S = 0.08         # asleep with no output and (almost) no processor time for this long is idle
IDLE_CPU_NS = 20_000  # what a process may use within IDLE_S and still count as idle
REPLY_S = 5.0         # the longest wait for a program to start reacting to a key
QUIT_S = 30.0         # the longest wait for a program to end once told to

_PRIVATE_MODES = re.compile(rb"\x1b\[\?([0-9;]*)([hl])")


def cpu_ns(pid):
    """Processor time used so far by all threads of a process, in nanoseconds."""
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def sleeping(pid):
    """Whether every thread of the process sleeps (waits for input or a timer): one that is
    runnable but gets no processor on a loaded machine is not idle. An ended process is."""
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return True
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            continue
        if state not in ("S", "Z", "X"):
            return False
    return True


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} for process {pid}")


class ProgramError(RuntimeError):
    """A program could not be driven: it did not answer, or ended too early."""


class Step:
    """What one key cost: processor time, bytes written, the time until the last byte, and
    the bytes themselves."""

    def __init__(self, cpu, output, wall):
        self.cpu_ns, self.output, self.wall_s = cpu, output, wall

    @property
    def bytes(self):
        return len(self.output)


class Pty:
    def __init__(self, argv, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
               "LANG": "C.UTF-8", "HOME": cwd}
        # Started without a hook in the child, so that it is spawned without copying this
        # interpreter (whose size would otherwise count in the child's figures).
        try:
            child = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
                                     start_new_session=True)
        finally:
            os.close(slave)
        os.set_blocking(self.master, False)
        self.argv = argv
        self.pid = child.pid
        child.returncode = 0  # reaped here with wait4, not by Popen
        self.output = bytearray()
        self.last_output_at = time.monotonic()
        self.status = None
        self.rusage = None
        # What the program wrote after each write of keys, the first entry (with no keys)
        # what it wrote before the first one: a floor's script is made from it.
        self.log = []
        self._log_keys, self._log_mark = b"", 0

    def _close_log_entry(self):
        self.log.append((self._log_keys, bytes(self.output[self._log_mark:])))
        self._log_mark = len(self.output)

    def peak_kib(self):
        return status_kib(self.pid, "VmHWM")

    def app_cursor_keys(self):
        """Whether the program asked for the cursor keys' application form (ESC O x)."""
        on = False
        for match in _PRIVATE_MODES.finditer(self.output):
            if b"1" in match.group(1).split(b";"):
                on = match.group(2) == b"h"
        return on

    def arrow(self, letter):
        return (b"\x1bO" if self.app_cursor_keys() else b"\x1b[") + letter

    def _read(self):
        try:
            data = os.read(self.master, 1 << 16)
        except (BlockingIOError, InterruptedError):
            return 0
        except OSError:
            return -1  # the program has ended and closed the terminal
        if data:
            self.output += data
            self.last_output_at = time.monotonic()
        return len(data) if data else -1

    def pump(self, timeout):
        """Reads what comes within `timeout`; False when nothing came."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        got = False
        while ready and self._read() > 0:
            got = True
        return got

    def settle(self, first_wait=REPLY_S, limit_s=600.0):
        """Waits for output to start (up to `first_wait`) and then for the program to go idle:
        no output and no processor time for IDLE_S, and asleep."""
        started = time.monotonic()
        self.pump(first_wait)
        cpu = cpu_ns(self.pid)
        while time.monotonic() - started < limit_s:
            if self.pump(IDLE_S):
                cpu = cpu_ns(self.pid)
                continue
            now = cpu_ns(self.pid)
            if now - cpu < IDLE_CPU_NS and sleeping(self.pid):
                return
            cpu = now

    def wait_for(self, text, timeout=REPLY_S):
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() > deadline:
                raise ProgramError(f"{self.argv[0]}: {text!r} never came; the screen so far: "
                                   f"{bytes(self.output[-300:])!r}")
            if self.ended():
                raise ProgramError(f"{self.argv[0]} ended before {text!r} came: {bytes(self.output[-300:])!r}")
            self.pump(0.05)
        self.settle(IDLE_S)

    def ended(self):
        if self.status is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.rusage = status, usage
        return self.status is not None

    def send(self, keys):
        """Writes `keys` as the terminal would, reading the program's output meanwhile so that
        neither side waits for the other."""
        self._close_log_entry()
        self._log_keys = bytes(keys)
        view = memoryview(keys)
        while view:
            readable, writable, _ = select.select([self.master], [self.master], [], REPLY_S)
            if readable:
                self._read()
            if writable:
                try:
                    view = view[os.write(self.master, view):]
                except BlockingIOError:
                    pass
                except OSError:
                    return  # the program has ended
            if not readable and not writable:
                raise ProgramError(f"{self.argv[0]} took no input for {REPLY_S} s")

    def measure(self, keys, first_wait=REPLY_S):
        """Sends `keys` once the program is idle and waits until it is idle again."""
        before_cpu, before_bytes = cpu_ns(self.pid), len(self.output)
        sent_at = time.monotonic()
        self.send(keys)
        self.settle(first_wait)
        output = bytes(self.output[before_bytes:])
        wall = max(0.0, self.last_output_at - sent_at) if output else 0.0
        return Step(cpu_ns(self.pid) - before_cpu, output, wall)

    def finish(self, keys, answer=None, timeout=QUIT_S):
        """Sends the keys that end the program (and the answer to a question it may ask),
        reaps it and returns its resource usage; kills it when it stays."""
        self.send(keys)
        if answer is not None:
            self.settle(IDLE_S)
            self.send(answer)
        deadline = time.monotonic() + timeout
        killed = False
        while not self.ended():
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                deadline, killed = deadline + timeout, True
            self.pump(0.01)
        self._drain()
        self._close_log_entry()
        os.close(self.master)
        if killed:
            raise ProgramError(f"{self.argv[0]} did not end on {keys!r} and was killed")
        return self.rusage

    def _drain(self):
        """Reads what the ended program wrote last, until the terminal reports it closed."""
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready and self._read() < 0:
                return

    def kill(self):
        if not self.ended():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.status = -1
        try:
            os.close(self.master)
        except OSError:
            pass
