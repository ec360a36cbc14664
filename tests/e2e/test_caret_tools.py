"""The values at the caret (F4), a read-only run, Go To from the caret and Alt+Left, in a real
terminal."""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_tmux import KorvexTestCase  # noqa: E402
import korvex_tmux  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"


def numbered(count):
    return bytes((i * 7 + 1) % 256 for i in range(count))


def stat(rows):
    return rows[18][17:38].rstrip()


def start_byte(rows):
    return rows[16][16:36].strip()


def ansi_code(rows):
    return rows[10][1:17].strip("│ ")


class CaretTools(KorvexTestCase):
    def start_on(self, data, args=()):
        session = self.new_session()
        self.path = os.path.join(session.dir, "data.bin")
        with open(self.path, "wb") as f:
            f.write(data)
        session.start([*args, "data.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: stat(rows) == "READY" and start_byte(rows) == "1")
        session.send("BTab")  # the focus in the block, the caret on byte 1
        return session

    def test_f4_on_the_bytes_01_02_shows_513_little_endian_and_258_big_endian(self):
        session = self.start_on(b"\x01\x02" + numbered(40))
        session.send("F4")
        rows = session.wait_until(lambda rows: " Values at the Caret " in "".join(rows))
        row = next(r for r in rows if "16-bit unsigned" in r)
        self.assertEqual(row.split("║")[1].split(), ["16-bit", "unsigned", "513", "258"], row)
        self.assertIn("1 = 0x1", "".join(rows))
        self.assertIn("00000001", "".join(rows))
        session.send("Escape")
        session.wait_until(lambda rows: " Values at the Caret " not in "".join(rows))

    def test_read_only_refuses_save_and_leaves_the_file_as_it_was(self):
        data = numbered(2500)
        session = self.start_on(data, ["--read-only"])
        copy = os.path.join(session.dir, "copy.bin")
        shutil.copyfile(self.path, copy)
        session.type("xyz")
        session.wait_until(lambda rows: rows[2][1:4] == "xyz")
        session.send("M-s")
        rows = session.wait_until(lambda rows: "nothing was written." in "".join(rows))
        self.assertIn("DATA.BIN is open read-only:", "".join(rows))
        session.send("Enter")
        session.wait_until(lambda rows: "nothing was written." not in "".join(rows) and stat(rows) == "READY")
        self.assertEqual(subprocess.run(["cmp", copy, self.path]).returncode, 0, "the file changed")
        session.send("M-x")
        self.assertExitsCleanly(0)
        self.assertEqual(subprocess.run(["cmp", copy, self.path]).returncode, 0, "the file changed at exit")

    def test_go_to_plus_1000_from_position_1_shows_byte_1001_and_alt_left_goes_back(self):
        data = numbered(3000)
        session = self.start_on(data)
        session.send("C-g")
        session.wait_until(lambda rows: " Go To " in "".join(rows))
        session.type("+1000")
        session.send("Enter")
        rows = session.wait_until(lambda rows: start_byte(rows) == "1001" and stat(rows) == "READY")
        self.assertEqual(ansi_code(rows), f"ANSI Code = {data[1000]}")
        self.assertEqual(session.cursor()[:2], (2, 1))
        session.send("M-Left")
        rows = session.wait_until(lambda rows: start_byte(rows) == "1" and stat(rows) == "READY")
        self.assertEqual(ansi_code(rows), f"ANSI Code = {data[0]}")
        self.assertEqual(session.cursor()[:2], (2, 1))


if __name__ == "__main__":
    korvex_tmux.main()
