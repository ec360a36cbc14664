"""Compare with another file (F6, F7, Shift+F7) on a real terminal, on a huge sparse pair."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import ANSI_OF_DOS, KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
MARKER = b"KORVEX-MARKER-AT-60G"
CHANGED_POSITION = 60_000_000_001  # 1-based
GIB = 1 << 30
YELLOW, LIGHT_GREY = 14, 7


def figures(rows):
    """start, amount, end and size as the window shows them."""
    return (rows[16][16:36].rstrip(), rows[15][58:79].rstrip(), rows[16][58:79].rstrip(),
            rows[14][25:39].strip())


def stat(rows):
    return rows[18][17:38].rstrip()


class Compare(KorvexTestCase):
    def choose(self, session, name):
        session.send("F6")
        session.wait_until(lambda rows: " Compare With " in "".join(rows))
        session.type(name)
        session.send("Enter")
        session.wait_until(lambda rows: " Compare With " not in "".join(rows) and stat(rows) == "READY")

    def test_f7_reaches_a_change_60_gb_into_a_copy_of_a_64_gib_sparse_file(self):
        session = self.new_session()
        original = os.path.join(session.dir, "huge.bin")
        with open(original, "wb") as f:
            f.write(b"START")
            f.truncate(64 * GIB)
            f.seek(CHANGED_POSITION - 1)
            f.write(MARKER)
        copy = os.path.join(session.dir, "copy.bin")
        if shutil.which("cp") is None or subprocess.run(["cp", "--sparse=always", original, copy]).returncode != 0:
            self.skipTest("no sparse copy can be made here")
        with open(copy, "r+b") as f:
            f.seek(CHANGED_POSITION - 1)
            f.write(b"k")
        session.start(["huge.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: stat(rows) == "READY" and figures(rows)[0] == " 1")

        self.choose(session, "copy.bin")
        started = time.monotonic()
        session.send("F7")
        end = str(CHANGED_POSITION + 999)
        size = str(64 * GIB)
        rows = session.wait_until(
            lambda rows: figures(rows) == (" " + str(CHANGED_POSITION), " 1000", " " + end, size)
            and stat(rows) == "READY", timeout=30)
        self.assertLess(time.monotonic() - started, 5.0, "the holes both files share were skipped")
        self.assertTextAt(rows, 2, 1, MARKER.decode())
        self.assertEqual(session.cursor()[:2], (2, 1))
        cells = session.cells()
        self.assertEqual(cells[2][1].bg, ANSI_OF_DOS[YELLOW], "the byte that differs")
        self.assertEqual(cells[2][2].bg, ANSI_OF_DOS[LIGHT_GREY], "the byte after it does not")

        session.send("F7")
        session.wait_until(lambda rows: "No more differences" in "".join(rows), timeout=30)
        session.send("Enter")
        session.wait_until(lambda rows: "No more differences" not in "".join(rows))
        self.assertEqual(open(copy, "rb").read(5), b"START", "the other file is only read")

    def test_shift_f7_goes_back_and_f6_cancel_ends_comparing(self):
        session = self.new_session()
        data = bytes(range(256)) * 12  # 3072 bytes
        changed = bytearray(data)
        for position in (10, 11, 2500):
            changed[position - 1] ^= 0xFF
        with open(os.path.join(session.dir, "a.bin"), "wb") as f:
            f.write(data)
        with open(os.path.join(session.dir, "b.bin"), "wb") as f:
            f.write(bytes(changed))
        session.start(["a.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: stat(rows) == "READY" and figures(rows)[0] == " 1")
        self.choose(session, "b.bin")
        cells = session.cells()
        self.assertEqual([cells[2][c].bg for c in range(9, 13)],
                         [ANSI_OF_DOS[LIGHT_GREY], ANSI_OF_DOS[YELLOW], ANSI_OF_DOS[YELLOW], ANSI_OF_DOS[LIGHT_GREY]])
        session.send("F7", "F7")
        session.wait_until(lambda rows: figures(rows)[0] == " 2001" and session.cursor()[:2] == (7, 32))  # scrolled one row
        session.send("S-F7")
        session.wait_until(lambda rows: figures(rows)[0] == " 1" and session.cursor()[:2] == (2, 10))
        session.send("F6")
        session.wait_until(lambda rows: " Compare With " in "".join(rows))
        session.send("Escape")
        session.wait_until(lambda rows: " Compare With " not in "".join(rows))
        cells = session.cells()
        self.assertEqual(cells[2][10].bg, ANSI_OF_DOS[LIGHT_GREY], "no marks once comparing ended")
        session.send("F1")
        session.wait_until(lambda rows: "F6" in "".join(rows) and "Shift+F7" in "".join(rows))


if __name__ == "__main__":
    korvex_tmux.main()
