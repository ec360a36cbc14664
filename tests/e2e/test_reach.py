"""Go To, Find and typing a byte by its code, on a real terminal, on huge files."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
MARKER = b"KORVEX-MARKER-AT-60G"
MARKER_POSITION = 60_000_000_001  # 1-based
GIB = 1 << 30


def figures(rows):
    """start, amount, end and size as the window shows them."""
    return (rows[16][16:36].rstrip(), rows[15][58:79].rstrip(), rows[16][58:79].rstrip(),
            rows[14][25:39].strip())


def stat(rows):
    return rows[18][17:38].rstrip()


class Reach(KorvexTestCase):
    def start_with(self, name, make_file):
        session = self.new_session()
        path = os.path.join(session.dir, name)
        make_file(path)
        session.start([name])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: stat(rows) == "READY" and figures(rows)[0] == " 1")
        return session

    def wait_for_figures(self, session, expected, timeout=korvex_tmux.TIMEOUT):
        return session.wait_until(lambda rows: figures(rows) == expected and stat(rows) == "READY", timeout=timeout)

    def test_go_to_and_find_reach_a_marker_60_gb_into_a_64_gib_sparse_file(self):
        def sparse(path):
            with open(path, "wb") as f:
                f.truncate(64 * GIB)
                f.seek(MARKER_POSITION - 1)
                f.write(MARKER)

        session = self.start_with("huge.bin", sparse)
        size = str(64 * GIB)
        self.wait_for_figures(session, (" 1", " 1000", " 1000", size))

        session.send("C-g")
        rows = session.wait_until(lambda rows: " Go To " in "".join(rows))
        session.type(str(MARKER_POSITION))
        session.send("Enter")
        end = str(MARKER_POSITION + 999)
        rows = self.wait_for_figures(session, (" " + str(MARKER_POSITION), " 1000", " " + end, size))
        self.assertTextAt(rows, 2, 1, MARKER.decode())
        self.assertTextAt(rows, 10, 2, "ANSI Code = 75")  # the K the caret stands on
        self.assertEqual(session.cursor()[:2], (2, 1))

        # Back to the start, then Find the marker from there.
        session.send("C-g")
        session.wait_until(lambda rows: " Go To " in "".join(rows))
        session.type("1")
        session.send("Enter")
        self.wait_for_figures(session, (" 1", " 1000", " 1000", size))
        session.send("C-f")
        session.wait_until(lambda rows: " Find " in "".join(rows))
        session.type(MARKER.decode().lower())
        started = time.monotonic()
        session.send("Enter")
        rows = self.wait_for_figures(session, (" " + str(MARKER_POSITION), " 1000", " " + end, size), timeout=10)
        elapsed = time.monotonic() - started
        self.assertLess(elapsed, 5.0, "the holes were skipped")
        self.assertTextAt(rows, 2, 1, MARKER.decode())

        session.send("F3")
        rows = session.wait_until(lambda rows: "Not found" in "".join(rows), timeout=10)
        session.send("Enter")
        session.wait_until(lambda rows: "Not found" not in "".join(rows))

    def test_esc_stops_a_long_search_and_leaves_the_window_as_it_was(self):
        def dense(path):
            chunk = bytes(range(1, 256)) * (4096 * 16)  # no zero bytes, no "Q"-free stretch needed
            chunk = chunk.replace(b"Q", b"R").replace(b"q", b"r")
            with open(path, "wb") as f:
                written = 0
                while written < 4 * GIB:
                    part = chunk[: min(len(chunk), 4 * GIB - written)]
                    f.write(part)
                    written += len(part)

        session = self.start_with("dense.bin", dense)
        size = str(4 * GIB)
        before = self.wait_for_figures(session, (" 1", " 1000", " 1000", size))
        session.send("C-f")
        session.wait_until(lambda rows: " Find " in "".join(rows))
        session.type("QQQ")
        session.send("Enter")
        rows = session.wait_until(lambda rows: stat(rows).startswith("SEARCHING "), timeout=10)
        self.assertRegex(stat(rows), r"^SEARCHING \d+%$")
        session.send("Escape")
        stopped = time.monotonic()
        rows = session.wait_until(lambda rows: stat(rows) == "READY", timeout=10)
        self.assertLess(time.monotonic() - stopped, 2.0, "Esc stops the search at once")
        self.assertEqual(figures(rows), figures(before))
        self.assertEqual(rows[2:8], before[2:8], "the block is as it was")
        self.assertNotIn("Not found", "".join(rows))
        # The window takes keys again.
        session.send("M-n")
        self.wait_for_figures(session, (" 1001", " 1000", " 2000", size))

    def test_ctrl_v_and_a_code_types_the_byte_and_help_lists_the_keys(self):
        session = self.start_with("small.txt", lambda path: open(path, "wb").write(b"xyz"))
        self.wait_for_figures(session, (" 1", " 3", " 3", "3"))
        session.send("BTab")  # from the first button back to the block
        session.send("C-v")
        session.type("001")
        rows = session.wait_until(lambda rows: "ANSI Code = 120" in rows[10])
        self.assertTextAt(rows, 2, 1, "\u263axyz")  # byte 1 drawn as its glyph
        session.send("C-v")
        session.type("x41")
        rows = session.wait_until(lambda rows: rows[2][1:6] == "\u263aAxyz")
        session.send("C-v")
        session.type("256")
        time.sleep(0.3)
        self.assertTextAt(session.screen(), 2, 1, "\u263aAxyz ")
        session.send("F1")
        rows = session.wait_until(lambda rows: "Ctrl+G" in "".join(rows))
        text = "".join(rows)
        for key in ("Ctrl+F", "F3", "Ctrl+V"):
            self.assertIn(key, text)

    # Ctrl+F "Hello" in a file starting with it said "Not found"; and after a change to the
    # match, F3 read the block again and the change was gone.
    def test_find_starts_at_the_caret_and_f3_in_the_block_keeps_its_edits(self):
        session = self.start_with("hello.txt", lambda path: open(path, "wb").write(b"Hello, KORVEX! Hello again."))
        self.wait_for_figures(session, (" 1", " 27", " 27", "27"))
        session.send("C-f")
        session.wait_until(lambda rows: " Find " in "".join(rows))
        session.type("Hello")
        session.send("Enter")
        rows = session.wait_until(lambda rows: " Find " not in "".join(rows) and stat(rows) == "READY")
        self.assertNotIn("Not found", "".join(rows))
        self.assertEqual(session.cursor()[:2], (2, 1))
        session.send("Home", "Insert")  # the match is selected: typing would replace it all
        session.type("J")
        session.wait_until(lambda rows: rows[2][1:6] == "Jello")
        session.send("F3")
        session.wait_until(lambda rows: session.cursor()[:2] == (2, 16))
        rows = session.screen()
        self.assertEqual(rows[2][1:28], "Jello, KORVEX! Hello again.")
        self.assertTextAt(rows, 10, 2, "ANSI Code = 72")
        self.assertEqual(open(os.path.join(session.dir, "hello.txt"), "rb").read()[:5], b"Hello")

    # Find searched the file on disk and only moved the caret in the block: after bytes typed
    # before the match, the caret stood on a shifted byte, three before the match.
    def test_find_in_the_block_finds_the_match_where_the_edits_moved_it(self):
        session = self.start_with("dots.bin", lambda path: open(path, "wb").write(b"." * 400 + b"MARK" + b"." * 196))
        self.wait_for_figures(session, (" 1", " 600", " 600", "600"))
        session.send("BTab")
        session.type("xyz")
        session.wait_until(lambda rows: rows[2][1:5] == "xyz.")
        session.send("C-f")
        session.wait_until(lambda rows: " Find " in "".join(rows))
        session.type("MARK")
        session.send("Enter")
        rows = session.wait_until(lambda rows: " Find " not in "".join(rows) and stat(rows) == "READY")
        self.assertNotIn("Not found", "".join(rows))
        self.assertTextAt(rows, 10, 2, "ANSI Code = 77")  # the M
        self.assertEqual(session.cursor()[:2], (2 + 403 // 78, 1 + 403 % 78))
        self.assertTextAt(rows, 2 + 403 // 78, 1 + 403 % 78, "MARK")
        self.assertEqual(rows[2][1:5], "xyz.", "the edit is kept")
        self.assertNotIn("Drop them", "".join(rows))

    # Esc after Ctrl+V and a digit was the Alt prefix: the code went on after it (Ctrl+V 0,
    # Esc, a pause, 6 5 typed "A"), and Esc then x at once pressed Exit, dropping the edits.
    def test_esc_cancels_a_started_code(self):
        session = self.start_with("small.txt", lambda path: open(path, "wb").write(b"xyz"))
        self.wait_for_figures(session, (" 1", " 3", " 3", "3"))
        session.send("BTab")
        session.send("C-v")
        session.type("0")
        session.send("Escape")
        time.sleep(1.2)
        session.type("65")
        session.wait_until(lambda rows: rows[2][1:6] == "65xyz")
        session.send("C-v")
        session.type("0")
        session.send("Escape")
        time.sleep(0.1)  # past the key decoder's wait for the rest of a sequence
        session.type("x")
        rows = session.wait_until(lambda rows: rows[2][1:7] == "65xxyz")
        self.assertTrue(session.running(), "Esc and x pressed no Exit")
        self.assertEqual(stat(rows), "READY")


if __name__ == "__main__":
    korvex_tmux.main()
