"""The main window in a real terminal: its screen, focus order, the ways out, sizes, idling."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import ANSI_OF_DOS, CYAN, LIGHT_GREY, RED, KorvexTestCase  # noqa: E402

RULER = "1234567890" * 7
BANNER = "K O R V E X      B Y       C O R N E L I U S      V A R G A"
BOX = "┌──────────────┐", "│              │", "└──────────────┘"

# The rows without buttons, as the window shows them right after start-up: every value
# label blank, "READY" in stat.
FIXED_ROWS = {
    0: " " + RULER,
    1: "┌" + "─" * 78 + "┐",
    **{row: "│" + " " * 78 + "│" for row in range(2, 8)},
    8: "└" + "─" * 78 + "┘",
    **{9 + i: f" {line}     {line}    {line}    {line}" for i, line in enumerate(BOX)},
    13: " The file name is",
    14: " The Size of the file is",
    15: "         File Byte(s) in Memory        Amount of Byte(s)",
    16: " Starting Byte                         Ending Byte",
    18: "         Stat :  READY                 Byte(s) in Memory",
    20: (35, "Memory Block"),
    24: (10, BANNER),
}
RULES = {12: "─", 17: "─", 19: "═"}  # full-width one-row labels; their end cells are free

# name: (row, first column, width, caption), in tab order.
BUTTONS = {
    "open_file_bt": (20, 1, 14, "Open File"),
    "save_bt": (22, 1, 14, "Save as File"),
    "PREV_BT": (22, 18, 14, "Prev"),
    "save": (22, 34, 13, "Save"),
    "next_bt": (22, 50, 14, "Next"),
    "new_bt": (20, 68, 12, "Clear"),
    "exit_bt": (22, 68, 12, "Exit"),
}
TAB_ORDER = [*BUTTONS, "text1"]
PAUSE = object()


def focused_button(rows):
    """The button whose face shows the focus marks, or None; fails on more than one."""
    marked = [name for name, (row, left, width, _) in BUTTONS.items()
              if rows[row][left] == "►" and rows[row][left + width - 1] == "◄"]
    assert len(marked) <= 1, f"focus marks on {marked}"
    assert sum(row.count("►") for row in rows) == len(marked), "a stray focus mark"
    return marked[0] if marked else None


class Layout(KorvexTestCase):
    def test_every_text_and_frame_at_its_row_and_column(self):
        rows = self.start_main_window().screen()
        for row, expected in FIXED_ROWS.items():
            with self.subTest(row=row):
                if isinstance(expected, tuple):
                    self.assertTextAt(rows, row, *expected)
                else:
                    self.assertEqual(rows[row], expected.ljust(80))
        for row, glyph in RULES.items():
            with self.subTest(rule=row):
                self.assertEqual(rows[row][1:79], glyph * 78)
        for name, (row, left, width, caption) in BUTTONS.items():
            with self.subTest(button=name):
                face = rows[row][left:left + width]
                self.assertIn(face[0] + face[-1], ("[]", "►◄"), face)
                self.assertEqual(face[1:-1].strip(), caption, face)
                self.assertEqual(rows[row + 1][left:left + width].strip(), "", "the button's second row")

    # README's picture showed a state the window does not start in (the inspector on "l").
    def test_the_readme_picture_is_the_window_at_start(self):
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            text = f.read()
        picture = text[text.index("```\n 1234567890") + 4:].split("```", 1)[0].rstrip("\n").split("\n")
        self.assertEqual(len(picture), 25)
        session = self.new_session()
        with open(os.path.join(session.dir, "hello.txt"), "wb") as fixture:
            fixture.write(b"Hello, KORVEX!\r\nThis is a small text file.\r\n")
        session.start(["hello.txt"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        rows = session.wait_until(lambda rows: "Stat :  READY" in rows[18])
        self.assertEqual([row.rstrip() for row in rows], [row.rstrip() for row in picture])

    def test_colours_of_status_ruler_and_text_box(self):
        session = self.start_main_window()
        cells = session.cells()
        cases = [  # (what, row, first column, length, DOS fore colour or None, DOS back colour)
            ("READY", 18, 17, 5, RED, CYAN),
            ("Stat :", 18, 9, 6, korvex_tmux.BLACK, CYAN),
            ("ruler", 0, 1, 70, korvex_tmux.BLACK, LIGHT_GREY),
            ("text1 frame", 1, 0, 80, korvex_tmux.BLACK, LIGHT_GREY),
            ("text1 interior", 2, 1, 78, None, LIGHT_GREY),
        ]
        for what, row, column, length, fore, back in cases:
            with self.subTest(what):
                for cell in cells[row][column:column + length]:
                    self.assertEqual(cell.bg, ANSI_OF_DOS[back], (what, cell))
                    if fore is not None:
                        self.assertEqual(cell.fg, ANSI_OF_DOS[fore], (what, cell))


class Focus(KorvexTestCase):
    def assertFocus(self, session, expected):
        """Waits until the focus shows on the expected control, then checks the cursor."""
        if expected == "text1":
            rows = session.wait_until(lambda rows: focused_button(rows) is None)
            row, column, visible = session.cursor()
            self.assertTrue(visible and 2 <= row <= 7 and 1 <= column <= 78,
                            f"cursor at row {row} column {column}, visible {visible}: not inside text1")
        else:
            session.wait_until(lambda rows: focused_button(rows) == expected)
            self.assertFalse(session.cursor()[2], f"cursor shown while {expected} has the focus")

    def test_tab_and_shift_tab_follow_the_tab_order_and_wrap(self):
        session = self.start_main_window()
        self.assertFocus(session, TAB_ORDER[0])
        for expected in TAB_ORDER[1:] + TAB_ORDER[:1]:
            session.send("Tab")
            self.assertFocus(session, expected)
        for expected in reversed(TAB_ORDER):
            session.send("BTab")
            self.assertFocus(session, expected)


class Leaving(KorvexTestCase):
    def test_alt_x_and_esc_then_x_end_with_status_0_and_the_terminal_restored(self):
        # Alt+X reaches the program as Esc and x in one read; a person typing Esc, then x,
        # leaves a pause between them.
        ways = {"Alt+X": ["M-x"], "Esc, then x a moment later": ["Escape", PAUSE, "x"]}
        for name, keys in ways.items():
            with self.subTest(name):
                session = self.start_main_window()
                for key in keys:
                    if key is PAUSE:
                        time.sleep(0.3)
                    else:
                        session.send(key)
                self.assertExitsCleanly(0)
                rows = session.screen()
                self.assertTrue(all(row.strip() == "" for row in rows), "console cleared")
                session.close()

    def test_sigterm_and_sighup_end_with_128_plus_signal_and_the_terminal_restored(self):
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(number).name):
                session = self.start_main_window()
                os.kill(session.pid, number)
                self.assertExitsCleanly(128 + number)
                session.close()


class TerminalSize(KorvexTestCase):
    def test_small_terminal_shows_the_notice_until_it_grows(self):
        session = self.start(size=(70, 20))
        session.wait_until(lambda rows: any("PRESS THE ENTER KEY TO GO ON" in row for row in rows))
        session.send("Enter")
        rows = session.wait_until(lambda rows: any("80 x 24" in row for row in rows))
        self.assertFalse(any("Stat :" in row or RULER[:20] in row for row in rows), "no part of the window")
        session.resize(80, 25)
        rows = session.wait_until(BANNER, 24, 10)
        self.assertTextAt(rows, 0, 1, RULER)
        self.assertFalse(any("80 x 24" in row for row in rows), "notice gone")

    # The notice was cut at 40 columns ("... at least 80 x").
    def test_the_notice_wraps_to_fit_down_to_20_x_5(self):
        cases = {(40, 10): ["KORVEX needs a terminal of at least", "80 x 24"],
                 (20, 5): ["KORVEX needs a", "terminal of at least", "80 x 24"]}
        session = self.start_main_window()
        for (width, height), lines in cases.items():
            with self.subTest(size=(width, height)):
                session.resize(width, height)
                rows = session.wait_until(lambda rows: "80 x 24" in "".join(rows))
                shown = [row.strip() for row in rows if row.strip()]
                self.assertEqual(shown, lines)
                for line in lines:
                    row = next(r for r in rows if r.strip() == line)
                    self.assertLessEqual(abs(row.index(line) - (width - len(line)) // 2), 1, "centred")

    # With the Open dialog up, "abc", a shrink to 40 x 10, "def", and the window back: the
    # box read "abcdef". Keys acted on what nobody saw.
    def test_keys_typed_while_the_notice_hides_the_window_are_dropped(self):
        session = self.start_main_window()
        session.send("M-o")
        session.wait_until(lambda rows: rows[4][16:26] == "File Name:")
        session.type("abc")
        session.wait_until("abc ", 4, 28)
        session.resize(40, 10)
        session.wait_until(lambda rows: "80 x 24" in "".join(rows))
        session.type("def")
        session.send("M-x")
        time.sleep(0.3)
        session.resize(80, 25)
        rows = session.wait_until(lambda rows: rows[4][16:26] == "File Name:")
        self.assertTextAt(rows, 4, 28, "abc ")
        session.send("Escape")
        session.wait_until(lambda rows: "Stat :  READY" in rows[18])
        session.resize(40, 10)
        session.wait_until(lambda rows: "80 x 24" in "".join(rows))
        session.send("M-x")
        time.sleep(0.3)
        self.assertTrue(session.running(), "Alt+X pressed no Exit unseen")
        session.resize(80, 25)
        session.wait_until(BANNER, 24, 10)

    def test_the_window_without_its_banner_and_centred_in_a_larger_terminal(self):
        # (width, height): (top, left) of the window's first cell, whether the banner shows.
        cases = {(80, 24): (0, 0, False), (100, 31): (3, 10, True)}
        for size, (top, left, banner) in cases.items():
            with self.subTest(size=size):
                rows = self.start_main_window(size=size).screen()
                self.assertTextAt(rows, top + 18, left + 9, "Stat :  READY")
                self.assertTextAt(rows, top, left + 1, RULER)
                self.assertTextAt(rows, top + 22, left + 1, "[Save as File]")
                self.assertEqual(any(BANNER in row for row in rows), banner, "the banner row")
                self.session.close()


class Idle(KorvexTestCase):
    def test_a_waiting_window_uses_no_cpu(self):
        session = self.start_main_window()
        before = session.cpu_ticks()
        time.sleep(2)
        used = session.cpu_ticks() - before
        self.assertLess(used, 5, f"{used} clock ticks of CPU in 2 s of idling")


if __name__ == "__main__":
    korvex_tmux.main()
