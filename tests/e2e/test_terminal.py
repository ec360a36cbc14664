"""The terminal itself: Esc as the Alt prefix, unknown key strings, flow control, a failing
input, every fatal signal, and what is said when the window cannot be shown."""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
NAME_ROW, BOX_COLUMN = 4, 28  # the file dialog's file-name box


def dialog_up(rows):
    return rows[NAME_ROW][16:26] == "File Name:"


class WindowTestCase(KorvexTestCase):
    def start_with_file(self, content=b"abc", term="xterm-256color", env=None):
        session = self.new_session(term=term)
        self.path = os.path.join(session.dir, "f.bin")
        with open(self.path, "wb") as fixture:
            fixture.write(content)
        session.start(["f.bin"], env=env)
        session.wait_until(PROMPT, 7, 0)
        return session

    def pass_title(self, session):
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :  READY" in rows[18])

    def file_holds(self):
        with open(self.path, "rb") as f:
            return f.read()


class EscapePrefix(WindowTestCase):
    # Esc, a ten-second pause, then "s" wrote the block back as Alt+S does.
    def test_esc_then_a_letter_is_alt_only_within_about_a_second(self):
        # pause after Esc: (what the block shows, what the file holds afterwards)
        cases = {0.3: ("Qabc", b"Qabc"), 1.6: ("Qsabc", b"abc")}
        for pause, (shown, on_disk) in cases.items():
            with self.subTest(pause=pause):
                session = self.start_with_file()
                self.pass_title(session)
                session.send("BTab")
                session.type("Q")
                session.wait_until(lambda rows: rows[2][1:5] == "Qabc")
                session.send("Escape")
                time.sleep(pause)
                session.type("s")
                if on_disk != b"abc":
                    deadline = time.monotonic() + korvex_tmux.TIMEOUT
                    while self.file_holds() != on_disk and time.monotonic() < deadline:
                        time.sleep(korvex_tmux.POLL)
                rows = session.wait_until(lambda rows: rows[2][1:1 + len(shown)] == shown
                                          and "READY" in rows[18])
                self.assertEqual(self.file_holds(), on_disk)
                self.assertTrue(rows[2][1:1 + len(shown)] == shown)
                session.close()

    def test_an_esc_prefix_waiting_uses_no_cpu(self):
        session = self.start_with_file()
        self.pass_title(session)
        session.send("Escape")
        before = session.cpu_ticks()
        time.sleep(2)
        used = session.cpu_ticks() - before
        self.assertLess(used, 5, f"{used} clock ticks of CPU in 2 s after Esc")


class UnknownKeyStrings(WindowTestCase):
    # An unknown sequence, or Home and End under a TERM that does not match the terminal,
    # was read as Esc and cancelled the file dialog, losing what was typed.
    def test_the_file_dialog_stays_and_keeps_what_was_typed(self):
        cases = {  # name: (TERM of the program, keys, the box afterwards)
            "an unknown sequence": ("xterm-256color", [("-H", "1b", "5b", "39", "39", "7e")], "ab "),
            "Home and End under vt100": ("vt100", [("Home",), ("-l", "X"), ("End",), ("-l", "Y")], "XabY "),
        }
        for name, (term, keys, box) in cases.items():
            with self.subTest(name):
                session = self.start_with_file(env={"TERM": term})
                self.pass_title(session)
                session.send("M-o")
                session.wait_until(dialog_up)
                session.type("ab")
                session.wait_until("ab ", NAME_ROW, BOX_COLUMN)
                for key in keys:
                    session.send(*key)
                session.type("!")
                rows = session.wait_until(lambda rows: not dialog_up(rows)
                                          or rows[NAME_ROW][BOX_COLUMN:BOX_COLUMN + len(box) + 1] == box[:-1] + "! ")
                self.assertTrue(dialog_up(rows), "the dialog was cancelled")
                session.close()


class FlowControl(WindowTestCase):
    # Ctrl+S froze the program, and SIGTERM could not end it until Ctrl+Q.
    def test_ctrl_s_stops_nothing_and_a_quit_signal_ends_even_stopped_output(self):
        cases = [("Ctrl+S", signal.SIGTERM), ("output stopped from outside", signal.SIGTERM),
                 ("output stopped from outside", signal.SIGINT), ("output stopped from outside", signal.SIGHUP),
                 ("output stopped from outside while idle", signal.SIGTERM)]
        for way, number in cases:
            with self.subTest(way, signal=signal.Signals(number).name):
                session = self.start_with_file()
                self.pass_title(session)
                session.send("BTab")
                if way == "Ctrl+S":
                    session.send("C-s")
                    session.type("Q")
                    session.wait_until(lambda rows: rows[2][1:5] == "Qabc")
                else:
                    tty = session.tmux("display", "-p", "-t", "e2e", "#{pane_tty}").strip()
                    fd = os.open(tty, os.O_RDWR | os.O_NOCTTY)
                    try:
                        termios.tcflow(fd, termios.TCOOFF)
                    finally:
                        os.close(fd)
                    if way == "output stopped from outside":
                        session.type("Q")  # drawn while the output is stopped: the write blocks
                    time.sleep(0.3)
                os.kill(session.pid, number)
                self.assertExitsCleanly(128 + number)
                self.assertEqual(self.file_holds(), b"abc")
                session.close()


class FailingInput(WindowTestCase):
    # A read of the terminal failing with EIO while input was pending spun at 100% of a core.
    def test_a_failing_read_ends_the_program_as_a_hangup(self):
        session = self.new_session()
        session.start(background=True)
        session.wait_until(lambda rows: any("Stat :  READY" in row for row in rows))
        session.type("x")
        self.assertExitsCleanly(128 + signal.SIGHUP)


MODES = "#{alternate_on} #{keypad_cursor_flag} #{keypad_flag} #{mouse_standard_flag} #{mouse_sgr_flag} #{cursor_flag}"


class FatalSignals(KorvexTestCase):
    # SIGUSR1 and the other signals whose default ends the process left the alternate screen,
    # the keypad, mouse reporting, bracketed paste and the tty modes as the program set them.
    def test_every_fatal_signal_restores_the_terminal_then_ends_with_its_status(self):
        numbers = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGPIPE, signal.SIGALRM, signal.SIGVTALRM,
                   signal.SIGPROF, signal.SIGXCPU, signal.SIGTRAP, signal.SIGSYS, signal.SIGIO, signal.SIGPWR,
                   signal.SIGSTKFLT, signal.SIGSEGV, signal.SIGABRT, signal.SIGRTMIN, signal.SIGRTMAX,
                   signal.SIGQUIT]
        for number in numbers:
            with self.subTest(signal.Signals(number).name):
                session = self.start()
                session.wait_until(PROMPT, 7, 0)
                log = os.path.join(session.root, "output.log")
                session.tmux("pipe-pane", "-O", "-t", "e2e", f"cat >> {log}")
                session.send("Enter")
                session.wait_until(lambda rows: "Stat :  READY" in rows[18])
                self.assertEqual(session.tmux("display", "-p", "-t", "e2e", MODES).split(),
                                 ["1", "1", "1", "1", "1", "0"], "the modes while the window is shown")
                os.kill(session.pid, number)
                self.assertExitsCleanly(128 + number)
                self.assertEqual(session.tmux("display", "-p", "-t", "e2e", MODES).split(),
                                 ["0", "0", "0", "0", "0", "1"], "the modes afterwards")
                with open(log, "rb") as f:
                    written = f.read()
                self.assertGreater(written.rfind(b"\x1b[?2004l"), written.rfind(b"\x1b[?2004h"),
                                   "bracketed paste left on")
                session.close()


class Suspend(WindowTestCase):
    # Ctrl+Z is undo while the window is shown: the suspend key and SIGTSTP from outside
    # stop the program, the terminal as it was until the job goes on.
    def test_the_suspend_key_and_sigtstp_give_the_terminal_back_until_the_program_goes_on(self):
        ways = {"Alt+Z": lambda session: session.send("M-z"),
                "SIGTSTP": lambda session: os.kill(session.pid, signal.SIGTSTP)}
        for name, stop in ways.items():
            with self.subTest(name):
                session = self.new_session()
                with open(os.path.join(session.dir, "f.bin"), "wb") as fixture:
                    fixture.write(b"abc")
                session.start(["f.bin"], job_control=True)
                session.wait_until(PROMPT, 7, 0)
                self.pass_title(session)
                stop(session)
                session.wait_for_file("stopped")
                self.assertEqual(session.tmux("display", "-p", "-t", "e2e", MODES).split(),
                                 ["0", "0", "0", "0", "0", "1"], "the modes while stopped")
                self.assertEqual(session.stty("stty.stopped"), session.stty("stty.before"),
                                 "the settings while stopped")
                session.resume()
                rows = session.wait_until(lambda rows: "Stat :  READY" in rows[18])
                self.assertEqual(rows[2][1:4], "abc")
                self.assertEqual(session.tmux("display", "-p", "-t", "e2e", MODES).split(),
                                 ["1", "1", "1", "1", "1", "0"], "the modes once it goes on")
                session.send("M-x")
                self.assertExitsCleanly(0)
                session.close()


# The number of write(2) in /proc/PID/syscall, by machine.
WRITE_SYSCALL = {"x86_64": 1, "aarch64": 64, "riscv64": 64}


class UnreadTerminal(unittest.TestCase):
    """The program on a pseudo-terminal whose other end stops reading: its output blocks."""

    # With the terminal not reading, SIGTERM, SIGHUP, SIGINT and SIGQUIT did nothing until
    # the output drained: a stalled remote session could not end the program.
    def test_a_quit_signal_ends_the_program_within_100_ms_with_the_modes_back(self):
        number = WRITE_SYSCALL.get(os.uname().machine)
        if number is None:
            self.skipTest(f"write's system call number on {os.uname().machine} is not known here")
        for quit in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal.Signals(quit).name):
                self.run_until_blocked_then(quit, number)

    def run_until_blocked_then(self, quit, write_number):
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        modes = lambda: subprocess.run(["stty", "-g"], stdin=slave, capture_output=True, text=True).stdout
        before = modes()
        files = tempfile.TemporaryDirectory(prefix="korvex-e2e-")
        self.addCleanup(files.cleanup)
        with open(os.path.join(files.name, "f.bin"), "wb") as fixture:
            fixture.write(bytes(range(256)) * 4)

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        program = subprocess.Popen([korvex_tmux.KORVEX, "f.bin"], stdin=slave, stdout=slave, stderr=slave,
                                   cwd=files.name, start_new_session=True, preexec_fn=controlling_terminal,
                                   env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm-256color"})
        self.addCleanup(lambda: program.poll() is None and program.kill())
        seen = b""

        def read_until(text):
            nonlocal seen
            deadline = time.monotonic() + korvex_tmux.TIMEOUT
            while text not in seen:
                self.assertLess(time.monotonic(), deadline, f"no {text!r} on the terminal")
                if select.select([master], [], [], 0.05)[0]:
                    seen += os.read(master, 65536)

        read_until(b"PRESS THE ENTER KEY TO GO ON")
        os.write(master, b"\r")
        read_until(b"Stat :")
        try:
            open(f"/proc/{program.pid}/syscall").close()
        except OSError as error:
            self.skipTest(f"cannot tell where the program waits (/proc/PID/syscall: {error.strerror})")
        # From here on nothing reads the terminal: each resize redraws the whole window until a
        # write blocks.
        deadline = time.monotonic() + korvex_tmux.TIMEOUT
        width = 80
        while not self.blocked_in_write(program.pid, write_number):
            self.assertLess(time.monotonic(), deadline, "the program's output never blocked")
            width = 161 - width
            fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, width, 0, 0))
            time.sleep(0.002)
        time.sleep(0.05)
        self.assertTrue(self.blocked_in_write(program.pid, write_number))
        started = time.monotonic()
        os.kill(program.pid, quit)
        try:
            status = program.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.fail("the program was still running 5 s after the signal")
        elapsed = time.monotonic() - started
        self.assertLess(elapsed, 0.1, f"ended {elapsed * 1000:.0f} ms after the signal")
        self.assertEqual(status, 128 + quit)
        self.assertEqual(modes(), before, "the terminal's modes")

    @staticmethod
    def blocked_in_write(pid, write_number):
        try:
            with open(f"/proc/{pid}/syscall") as f:
                fields = f.read().split()
        except OSError:
            return False
        return len(fields) > 1 and fields[0] == str(write_number) and int(fields[1], 16) == 1


class CannotShowTheWindow(KorvexTestCase):
    # With no usable terminal the title screen waited for Enter (into a pipe, if output was
    # one), and only then said why the window could not be shown.
    def test_said_at_once_before_the_title_screen(self):
        cases = {  # name: (start options, what the message says)
            "output into a pipe": ({"pipe_to": "cat"}, "korvex: standard output is not a terminal"),
            "TERM=dumb": ({"env": {"TERM": "dumb"}}, "korvex: the terminal cannot place the cursor"),
            "TERM unset": ({"env": {"TERM": None}}, "korvex: the terminal type is not set (TERM)"),
            "TERM with an escape": ({"env": {"TERM": "\x1b]0;PWNED\x07"}},
                                    'korvex: unknown terminal type "\\x1B]0;PWNED\\x07"'),
        }
        for name, (options, message) in cases.items():
            with self.subTest(name):
                session = self.new_session()
                session.start(["f.bin"], **options)
                status = session.wait_for_exit()
                rows = session.screen()
                self.assertEqual(rows[0].rstrip(), message)
                self.assertFalse(any("KORVEX" in row or PROMPT in row for row in rows), "no title screen")
                self.assertNotIn("PWNED", session.tmux("display", "-p", "-t", "e2e", "#{pane_title}"))
                if "pipe_to" not in options:
                    self.assertEqual(status, 1)
                session.close()


if __name__ == "__main__":
    korvex_tmux.main()
