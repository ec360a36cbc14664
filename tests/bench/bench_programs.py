"""The programs the side-by-side measure drives and the keys each one takes for a figure.

Each program starts on a file and is brought to where the figure's key works (the
preparing keys, not measured); the measured keys are then sent one at a time. Figures:

  key      a typed character overwriting a byte (in each program's character column)
  right    the caret one byte to the right
  page     the next page (korvex: Alt+N; the peers: their page-down key)
  find     a search for a text from the start of the file, the measured key being the one
           that starts it (needs `needle`; `match_case` for korvex's Match case)
  paste    a bracketed paste into the block (korvex and the floor only)
"""

import os
import shutil
import subprocess

from bench_pty import ProgramError, Pty, REPLY_S

PROMPT = b"PRESS THE ENTER KEY TO GO ON"
LETTERS = b"KORVEXkorvex"

ENTER, TAB, BACK_TAB, ESC = b"\r", b"\t", b"\x1b[Z", b"\x1b"
INSERT, PAGE_DOWN = b"\x1b[2~", b"\x1b[6~"
ALT_M, ALT_N, ALT_X = b"\x1bm", b"\x1bn", b"\x1bx"


def ctrl(letter):
    return bytes([ord(letter.upper()) & 0x1f])


def paste_of(text):
    return b"\x1b[200~" + text + b"\x1b[201~"


class Program:
    """A program run as `argv + [the file's name]` in the file's directory."""

    figures = frozenset({"key", "right", "page", "find"})
    largest_file = None  # bytes; larger files are not measured (with `why_not_larger` said)
    why_not_larger = ""

    def __init__(self, label, argv):
        self.label, self.argv = label, argv

    def spawn(self, file_path, flow):
        return Pty(self.argv + [os.path.basename(file_path)], os.path.dirname(file_path))

    def start(self, file_path, flow):
        """Starts the program on the file and waits until it shows it; `flow` names what
        the run is for (the floor plays the script recorded for it)."""
        session = self.spawn(file_path, flow)
        self.wait_shown(session)
        session.modified = False
        return session

    def wait_shown(self, session):
        session.settle(REPLY_S)
        if not session.output:
            raise ProgramError(f"{session.argv[0]} wrote nothing")

    def prepare(self, session, figure, needle=None, match_case=False):
        """The keys that bring the program to where the figure's measured key works."""
        return []

    def measured(self, session, figure, index, needle=None, text=None):
        raise NotImplementedError

    def quit(self, session):
        raise NotImplementedError


class Korvex(Program):
    figures = Program.figures | {"paste"}

    def __init__(self, label, path):
        super().__init__(label, [path])

    def wait_shown(self, session):
        session.wait_for(PROMPT)
        session.measure(ENTER)
        session.wait_for(b"READY")

    def prepare(self, session, figure, needle=None, match_case=False):
        if figure == "key":
            return [BACK_TAB, INSERT]  # from the first button back to the block; overwrite
        if figure in ("right", "paste"):
            return [BACK_TAB]
        if figure == "find":
            return [ctrl("f"), needle] + ([ALT_M] if match_case else [])
        return []

    def measured(self, session, figure, index, needle=None, text=None):
        if figure == "key":
            return LETTERS[index % len(LETTERS):][:1]
        if figure == "right":
            return session.arrow(b"C")
        if figure == "page":
            return ALT_N
        if figure == "find":
            return ENTER
        if figure == "paste":
            return paste_of(text)
        raise KeyError(figure)

    def quit(self, session):
        return session.finish(ALT_X)


class Floor(Korvex):
    """The floor program playing a script recorded from korvex: korvex's keys, and for each
    the window's change alone."""

    figures = frozenset({"key", "right", "page", "paste"})

    def __init__(self, label, path):
        Program.__init__(self, label, [path])
        self.scripts = {}  # flow -> the script recorded for it

    def spawn(self, file_path, flow):
        return Pty(self.argv + ["play", self.scripts[flow], file_path], os.path.dirname(file_path))

    def wait_shown(self, session):
        # Its screens hold the same texts as korvex's, but written as changed cells only.
        session.settle(REPLY_S)
        session.measure(ENTER)


class Hexedit(Program):

    def wait_shown(self, session):
        session.wait_for(session.argv[-1].encode())

    def prepare(self, session, figure, needle=None, match_case=False):
        if figure == "key":
            return [TAB]  # to the character column
        if figure == "find":
            return [TAB, ctrl("s"), needle]
        return []

    def measured(self, session, figure, index, needle=None, text=None):
        if figure == "key":
            return LETTERS[index % len(LETTERS):][:1]
        if figure == "right":
            return session.arrow(b"C")
        if figure == "page":
            return PAGE_DOWN
        if figure == "find":
            return ENTER
        raise KeyError(figure)

    def quit(self, session):
        return session.finish(ctrl("c"))  # leaves without asking about edits


class Hyx(Program):

    def prepare(self, session, figure, needle=None, match_case=False):
        if figure == "key":
            session.ascii = True
            return [TAB]  # to the character column, which overwrites
        if figure == "find":
            return [b"/", b"s " + needle]
        return []

    def measured(self, session, figure, index, needle=None, text=None):
        if figure == "key":
            return LETTERS[index % len(LETTERS):][:1]
        if figure == "right":
            return session.arrow(b"C")
        if figure == "page":
            return ctrl("d")
        if figure == "find":
            return ENTER
        raise KeyError(figure)

    def quit(self, session):
        back = TAB if getattr(session, "ascii", False) else b""
        return session.finish(back + b":q!\r")


class Beav(Program):
    # It reads the whole file into memory when it opens it.
    largest_file = 1 << 30
    why_not_larger = "reads the whole file into memory"

    def wait_shown(self, session):
        session.wait_for(b"Welcome to BEAV", timeout=60)

    def prepare(self, session, figure, needle=None, match_case=False):
        if figure == "key":
            session.modified = True
            return [ESC + ctrl("a"), ctrl("x") + ctrl("a")]  # characters shown; overstrike
        if figure == "find":
            return [ESC + b"s", ESC + ctrl("a"), needle]  # the search text typed as characters
        return []

    def measured(self, session, figure, index, needle=None, text=None):
        if figure == "key":
            return LETTERS[index % len(LETTERS):][:1]
        if figure == "right":
            return ctrl("f")  # it takes no arrow keys on this terminal
        if figure == "page":
            return ctrl("v")
        if figure == "find":
            return ENTER
        raise KeyError(figure)

    def quit(self, session):
        return session.finish(ctrl("x") + ctrl("c"), answer=b"y\r" if session.modified else None)


PEERS = {"hexedit": Hexedit, "hyx": Hyx, "beav": Beav}


def find_or_install(package):
    """The program's path; installs the Debian package when it is missing and this runs as
    root with apt-get. None when it cannot be had."""
    found = shutil.which(package)
    if found or os.geteuid() != 0 or not shutil.which("apt-get"):
        return found
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    try:
        subprocess.run(["apt-get", "install", "-y", "-q", package], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False, timeout=300)
    except subprocess.TimeoutExpired:
        return None
    return shutil.which(package)
