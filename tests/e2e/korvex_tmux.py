"""Runs the real korvex in a private tmux server and reads its screen.

A Session owns a temporary directory: `dir` is the fixture directory the program starts in
(tests put their files there), the harness keeps its own files in a sibling directory.
Every test gets its own tmux server, killed on close whatever happened.

Screen rows and columns count from 0. Every glyph the program draws is one cell wide, so
column c of a row is the string's index c. When a test run through main() fails, the
screen of its session is printed after the failure.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

KORVEX = None  # the program under test, set by main() from --korvex

# How long a wait for the screen or a file lasts; slower builds (the sanitizers) set more.
TIMEOUT = float(os.environ.get("KORVEX_E2E_TIMEOUT", "10"))
POLL = 0.05

# The DOS palette number of each colour, as the ANSI colour index a terminal reports.
ANSI_OF_DOS = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY = range(8)

_SIZE_FIELDS = re.compile(r"\b(rows|columns) \d+;\s*")


class Cell:
    """One screen cell read with capture-pane -e: the glyph and its ANSI colours."""

    def __init__(self, char, fg, bg, bold, reverse):
        self.char = char
        self.bold = bold
        self.fg, self.bg = (bg, fg) if reverse else (fg, bg)  # the colours as seen

    def __repr__(self):
        return f"Cell({self.char!r}, fg={self.fg}, bg={self.bg}, bold={self.bold})"


class Session:
    def __init__(self, width=80, height=25, term="xterm-256color"):
        self.width = width
        self.height = height
        self.term = term
        self.root = tempfile.mkdtemp(prefix="korvex-e2e-")
        self.dir = os.path.join(self.root, "files")
        self.run_dir = os.path.join(self.root, "harness")
        os.mkdir(self.dir)
        os.mkdir(self.run_dir)
        self.socket = f"korvex-e2e-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
                    "HOME": self.dir, "TERM": term}
        self.socket_path = None  # set once the server runs
        self.closed = False
        self.last_screen = None  # kept by close() for the failure report

    # -- running the program ---------------------------------------------------------------

    def start(self, args=(), cwd=None, size=None, stdin=None, env=None, pipe_to=None, background=False,
              job_control=False, shell_lines=(), wrap=()):
        """Starts korvex with the given arguments in cwd (the fixture directory by default)
        in a window of size (width, height); stdin names a file to read instead of the pane.
        env changes the program's environment (a value of None removes the variable);
        pipe_to is a shell command its standard output goes to (the status is then that of
        the pipe); background starts it as a background job of the pane's terminal with
        SIGTTIN and SIGTTOU ignored, so that its reads of the terminal fail; job_control runs
        it as a job that Ctrl+Z stops: the harness then writes the settings to stty.stopped,
        makes the file "stopped", and continues the job in the foreground after resume().
        shell_lines are printed on the terminal before the program starts, as a shell's
        earlier output. wrap is a command the program runs under (strace and its options).
        Once per session. The exit status is the shell's: 128 + n also after death by signal n,
        so tests that expect such a status compare the terminal settings as well."""
        if size is not None:
            self.width, self.height = size
        launch = os.path.join(self.run_dir, "launch.sh")
        run = shlex.quote(self.run_dir)
        wrapper = os.path.join(self.run_dir, "wrapper.sh")
        variables = {**self.env, **(env or {})}
        env = " ".join(shlex.quote(f"{k}={v}") for k, v in variables.items() if v is not None)
        command = " ".join(shlex.quote(a) for a in [*wrap, KORVEX, *args])
        with open(launch, "w") as f:
            # $$ of this shell is the program's pid: env and korvex replace it in place.
            f.write(f"echo $$ > {run}/pid.new && mv {run}/pid.new {run}/pid\n")
            if pipe_to is None:
                f.write(f"exec env -i {env} {command}\n")
            else:
                f.write(f"env -i {env} {command} | {pipe_to}\n")
        redirect = f" < {shlex.quote(stdin)}" if stdin is not None else ""
        run_launch = f"sh {run}/launch.sh{redirect}"
        if background:
            run_launch = f"set -m\ntrap '' TTIN TTOU\n{run_launch} &\nwait $!"
        if job_control:
            # 148 = 128 + SIGTSTP: the job was stopped.
            run_launch = (f"set -m\n{run_launch}\n"
                          "if [ $? -eq 148 ]; then\n"
                          f"  stty -a > {run}/stty.stopped 2>&1; touch {run}/stopped\n"
                          f"  while [ ! -e {run}/resume ]; do sleep 0.05; done\n"
                          "  fg > /dev/null\n"
                          "fi")
        with open(wrapper, "w") as f:
            f.write(f"cd {shlex.quote(cwd or self.dir)}\n"
                    + "".join(f"echo {shlex.quote(line)}\n" for line in shell_lines) +
                    f"stty -a > {run}/stty.before 2>&1\n"
                    f"{run_launch}\n"
                    "status=$?\n"
                    f"stty -a > {run}/stty.after 2>&1\n"
                    f"echo $status > {run}/status.new && mv {run}/status.new {run}/status\n"
                    "exec sleep 86400\n")  # keeps the pane, and the final screen, alive
        conf = os.path.join(self.run_dir, "tmux.conf")
        with open(conf, "w") as f:
            f.write(f"set -g status off\nset -g default-terminal {self.term}\n")
        self.tmux("-f", conf, "new-session", "-d", "-s", "e2e", "-x", str(self.width),
                  "-y", str(self.height), "-c", self.dir, f"sh {shlex.quote(wrapper)}")
        self.socket_path = self.tmux("display", "-p", "#{socket_path}").strip()
        self.wait_for_file("pid")
        return self

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            if self.socket_path is not None:
                try:
                    self.last_screen = self.screen()
                except Exception:
                    pass
                self._end_program()
                subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env,
                               capture_output=True, timeout=10)
                if os.path.exists(self.socket_path):
                    os.unlink(self.socket_path)
        finally:
            shutil.rmtree(self.root, ignore_errors=True)

    def _end_program(self):
        # Ended while the wrapper still runs, the program is reaped by it and leaves no zombie.
        if not self.running():
            return
        pid = self.pid
        for number in (signal.SIGTERM, signal.SIGKILL):
            if not _is_korvex(pid):
                return
            os.kill(pid, number)
            try:
                self.wait_for_exit(timeout=1)
                return
            except AssertionError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-L", self.socket, *args], env=self.env,
                                capture_output=True, text=True, timeout=10)
        if result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    @property
    def pid(self):
        return int(self.read_file("pid"))

    def read_file(self, name):
        with open(os.path.join(self.run_dir, name)) as f:
            return f.read()

    def wait_for_file(self, name, timeout=TIMEOUT):
        path = os.path.join(self.run_dir, name)
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise AssertionError(f"no {name} after {timeout} s")
            time.sleep(POLL)

    def wait_for_exit(self, timeout=TIMEOUT):
        """The program's exit status; fails when it is still running after timeout."""
        try:
            self.wait_for_file("status", timeout)
        except AssertionError:
            raise AssertionError(f"korvex still running after {timeout} s") from None
        return int(self.read_file("status"))

    def resume(self):
        """Continues a job that Ctrl+Z stopped (see start's job_control)."""
        open(os.path.join(self.run_dir, "resume"), "w").close()

    def running(self):
        """True until the program has ended."""
        return not os.path.exists(os.path.join(self.run_dir, "status"))

    def stty(self, name):
        """The terminal settings the harness wrote to `name` ("stty.before", "stty.after",
        "stty.stopped"), with the window size left out (a test may resize the window)."""
        return _SIZE_FIELDS.sub("", self.read_file(name))

    def stty_before_and_after(self):
        """The terminal settings before the program started and after it ended."""
        return self.stty("stty.before"), self.stty("stty.after")

    # -- input -----------------------------------------------------------------------------

    def send(self, *keys):
        """Named tmux keys: "Enter", "Tab", "BTab", "Escape", "M-x", "C-d" ..."""
        self.tmux("send-keys", "-t", "e2e", *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", "e2e", "-l", text)

    def resize(self, width, height):
        self.width, self.height = width, height
        self.tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))

    # -- output ----------------------------------------------------------------------------

    def screen(self):
        """The window's rows as strings of exactly `width` characters."""
        text = self.tmux("capture-pane", "-p", "-N", "-t", "e2e")
        rows = text.split("\n")[: self.height]
        rows += [""] * (self.height - len(rows))
        return [row.ljust(self.width)[: self.width] for row in rows]

    def cells(self):
        """The window's cells with colours, as rows of Cell. Cells the terminal cleared to
        the end of a row come back as blanks in default colours; blanks inside a row keep
        their background but may report the default foreground."""
        text = self.tmux("capture-pane", "-p", "-N", "-e", "-t", "e2e")
        return parse_coloured(text, self.width, self.height)

    def cursor(self):
        """(row, column, visible) of the terminal cursor."""
        x, y, flag = self.tmux("display", "-p", "-t", "e2e", "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y), int(x), flag == "1"

    def wait_until(self, predicate_or_text, row=None, column=None, timeout=TIMEOUT):
        """Waits until predicate(screen rows) is true, or until the text stands at (row,
        column); returns the screen. Fails when the time runs out."""
        if callable(predicate_or_text):
            predicate, what = predicate_or_text, "the awaited screen"
        else:
            text = predicate_or_text
            predicate = lambda rows: text_at(rows, row, column, len(text)) == text
            what = f"{text!r} at row {row} column {column}"
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(POLL)

    def cpu_ticks(self):
        """User plus system time the program has used, in clock ticks."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime and stime: fields 14 and 15 of stat


def _is_korvex(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe") == os.path.realpath(KORVEX)
    except OSError:
        return False


def text_at(rows, row, column, length):
    if row is None or not 0 <= row < len(rows):
        return None
    return rows[row][column:column + length]


def format_screen(rows):
    ruler = "    " + "".join(str(c // 10 % 10) if c % 10 == 0 else " " for c in range(len(rows[0])))
    ones = "    " + "".join(str(c % 10) for c in range(len(rows[0])))
    return "\n".join([ruler, ones] + [f"{r:2d} |{line}|" for r, line in enumerate(rows)])


_SGR = re.compile(r"\x1b\[([0-9;]*)m")


def parse_coloured(text, width, height):
    """capture-pane -e output as rows of Cell. tmux carries the colours over line ends."""
    fg = bg = None
    bold = reverse = False
    rows = []
    for line in text.split("\n")[:height]:
        row = []
        position = 0
        for match in list(_SGR.finditer(line)) + [None]:
            end = match.start() if match else len(line)
            row += [Cell(ch, fg, bg, bold, reverse) for ch in line[position:end]]
            if match is None:
                break
            position = match.end()
            codes = [int(c) if c else 0 for c in match.group(1).split(";")]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg = bg = None
                    bold = reverse = False
                elif c == 1:
                    bold = True
                elif c == 22:
                    bold = False
                elif c == 7:
                    reverse = True
                elif c == 27:
                    reverse = False
                elif 30 <= c <= 37:
                    fg = c - 30
                elif 90 <= c <= 97:
                    fg = c - 90 + 8
                elif c == 39:
                    fg = None
                elif 40 <= c <= 47:
                    bg = c - 40
                elif 100 <= c <= 107:
                    bg = c - 100 + 8
                elif c == 49:
                    bg = None
                elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                    if c == 38:
                        fg = codes[i + 2]
                    else:
                        bg = codes[i + 2]
                    i += 2
                i += 1
        row += [Cell(" ", None, None, False, False) for _ in range(width - len(row))]
        rows.append(row[:width])
    rows += [[Cell(" ", None, None, False, False)] * width for _ in range(height - len(rows))]
    return rows


class KorvexTestCase(unittest.TestCase):
    """A test with a tmux session at self.session, closed after the test."""

    def new_session(self, width=80, height=25, term="xterm-256color"):
        session = Session(width, height, term)
        self.addCleanup(session.close)
        self.session = session
        return session

    def start(self, args=(), size=(80, 25), term="xterm-256color", **kwargs):
        return self.new_session(*size, term).start(args, **kwargs)

    def start_main_window(self, args=(), size=(80, 25)):
        """Starts korvex, passes the title screen with Enter and waits for the window."""
        session = self.start(args, size=size)
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: any("Stat :" in row for row in rows))
        return session

    def assertTextAt(self, rows, row, column, text):
        """The text stands at row from column on."""
        found = text_at(rows, row, column, len(text))
        if found != text:
            self.fail(f"expected {text!r} at row {row} column {column}, found {found!r}")

    def assertExitsCleanly(self, expected_status):
        session = self.session
        status = session.wait_for_exit()
        self.assertEqual(status, expected_status, "exit status")
        before, after = session.stty_before_and_after()
        self.assertEqual(after, before, "terminal settings not restored")


class _ScreenOnFailure(unittest.TextTestResult):
    """Prints the last screen of a failed test's session."""

    def _print_screen(self, test):
        session = getattr(test, "session", None)
        if session is None:
            return
        rows = session.last_screen
        if not session.closed and session.socket_path is not None:
            try:
                rows = session.screen()
            except Exception:
                pass
        if rows:
            self.stream.write(f"\nscreen of {test.id()}:\n{format_screen(rows)}\n")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._print_screen(test)

    def addError(self, test, err):
        super().addError(test, err)
        self._print_screen(test)

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        if err is not None:
            self._print_screen(test)


def main():
    """Runs the calling test file: `python3 test_x.py --korvex PATH [unittest options]`."""
    global KORVEX
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--korvex", required=True)
    options, rest = parser.parse_known_args()
    KORVEX = os.path.abspath(options.korvex)
    if not os.access(KORVEX, os.X_OK):
        sys.exit(f"not an executable program: {KORVEX}")
    if shutil.which("tmux") is None:
        sys.exit("tmux is not installed")
    runner = unittest.TextTestRunner(resultclass=_ScreenOnFailure, verbosity=2)
    unittest.main(module="__main__", argv=[sys.argv[0], *rest], testRunner=runner)
