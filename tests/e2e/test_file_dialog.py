"""The File Open dialog behind the main window's Open File button, in a real terminal."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import korvex_tmux  # noqa: E402
from korvex_tmux import KorvexTestCase  # noqa: E402

# The dialog on 80 x 25: its border from row 1 column 14 to row 19 column 65, the interior
# from row 2 column 15.
TOP, BOTTOM, LEFT, RIGHT = 1, 19, 14, 65
NAME_ROW, BOX_COLUMN = 4, 28
PATH_ROW, PATH_COLUMN, PATH_WIDTH = 6, 17, 33
FILES_ROW, FILES_COLUMN = 7, 16


def dos_path(host_path):
    return "C:" + os.path.realpath(host_path).upper().replace("/", "\\")


def shown_path(path):
    """The path as the path label shows it: a longer one keeps its end after a "«"."""
    return path if len(path) <= PATH_WIDTH else "\u00ab" + path[len(path) - PATH_WIDTH + 1:]


def dialog_up(rows):
    return rows[NAME_ROW][16:26] == "File Name:"


def listed_files(rows):
    """The names the file list shows, top to bottom."""
    names = [rows[row][FILES_COLUMN:FILES_COLUMN + 16].strip() for row in range(FILES_ROW, FILES_ROW + 11)]
    return [name for name in names if name]


class FileDialog(KorvexTestCase):
    def open_dialog(self):
        session = self.new_session()
        for name in ("alpha.txt", "beta.bin", "gamma.txt"):
            with open(os.path.join(session.dir, name), "wb") as fixture:
                fixture.write(name.encode())
        os.mkdir(os.path.join(session.dir, "sub"))
        with open(os.path.join(session.dir, "sub", "inner.txt"), "wb") as fixture:
            fixture.write(b"inner")
        session.start()
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "Stat :" in rows[18])
        session.send("M-o")
        return session, session.wait_until(dialog_up)

    def test_open_file_shows_the_dialog_in_the_current_directory(self):
        session, rows = self.open_dialog()
        self.assertEqual(rows[TOP][LEFT], "┌")
        self.assertEqual(rows[TOP][RIGHT], "┐")
        self.assertEqual(rows[BOTTOM][LEFT], "└")
        self.assertEqual(rows[BOTTOM][RIGHT], "┘")
        self.assertIn(" Open ", rows[TOP][LEFT:RIGHT + 1])
        self.assertTextAt(rows, NAME_ROW, BOX_COLUMN, "*.* ")
        self.assertTextAt(rows, PATH_ROW, PATH_COLUMN, shown_path(dos_path(session.dir)))
        self.assertEqual(listed_files(rows), ["ALPHA.TXT", "BETA.BIN", "GAMMA.TXT"])
        # The whole "*.*" is selected, with the caret at its end.
        self.assertEqual(session.cursor(), (NAME_ROW, BOX_COLUMN + 3, True), "the caret in the file-name box")

        session.send("Escape")
        rows = session.wait_until(lambda rows: not dialog_up(rows))
        self.assertEqual(rows[13][25:].strip(), "", "nothing was loaded")

    def test_a_pattern_then_a_directory_then_a_file(self):
        session, _ = self.open_dialog()
        session.type("*.txt")
        session.send("Enter")
        rows = session.wait_until(lambda rows: listed_files(rows) == ["ALPHA.TXT", "GAMMA.TXT"])
        self.assertTextAt(rows, NAME_ROW, BOX_COLUMN, "*.txt ")

        session.type("sub")
        session.send("Enter")
        # The lists, the path label and the box follow one another: wait for the last.
        rows = session.wait_until(lambda rows: listed_files(rows) == ["INNER.TXT"]
                                  and rows[NAME_ROW][BOX_COLUMN:BOX_COLUMN + 6] == "*.TXT ")
        self.assertTextAt(rows, PATH_ROW, PATH_COLUMN, shown_path(dos_path(session.dir) + "\\SUB"))

        session.type("inner.txt")
        session.send("Enter")
        # The caller gets the box's text as typed; the host name is matched without regard to case.
        rows = session.wait_until(lambda rows: "inner.txt" in rows[13] and "Stat :  READY" in rows[18])
        self.assertTextAt(rows, 13, 25, dos_path(session.dir) + "\\SUB\\inner.txt")
        self.assertTextAt(rows, 2, 1, "inner")
        self.assertFalse(dialog_up(rows))

    def test_a_missing_name_is_refused_and_the_dialog_stays(self):
        session, _ = self.open_dialog()
        session.type("missing.txt")
        session.send("Enter")
        rows = session.wait_until(lambda rows: any("File not found" in row for row in rows))
        self.assertTrue(any(" Open " in row and "═" in row for row in rows), "the box titled with the caption")
        session.send("Enter")
        rows = session.wait_until(lambda rows: not any("File not found" in row for row in rows))
        self.assertTrue(dialog_up(rows))
        self.assertEqual(listed_files(rows), ["ALPHA.TXT", "BETA.BIN", "GAMMA.TXT"], "the pattern put back")
        self.assertTextAt(rows, NAME_ROW, BOX_COLUMN, "missing.txt ")
        session.send("Escape")
        session.wait_until(lambda rows: not dialog_up(rows))

    def test_a_fifo_and_a_link_to_nothing_are_path_file_access_errors(self):
        session, _ = self.open_dialog()
        os.mkfifo(os.path.join(session.dir, "pipe"))
        os.symlink(os.path.join(session.dir, "nowhere"), os.path.join(session.dir, "dangling"))
        for name in ("pipe", "dangling"):
            session.type(name)
            session.send("Enter")
            session.wait_until(lambda rows: any("Path/File access error" in row for row in rows))
            session.send("Enter")
            rows = session.wait_until(lambda rows: not any("Path/File access error" in row for row in rows))
            self.assertTrue(dialog_up(rows))
        session.send("Escape")
        session.wait_until(lambda rows: not dialog_up(rows))

    def test_a_pasted_name_that_is_not_utf8_is_refused_with_a_message(self):
        session, _ = self.open_dialog()
        session.send("Escape")
        session.wait_until(lambda rows: not dialog_up(rows))
        session.send("M-v")
        session.wait_until(dialog_up)
        # "\xff\xfe.bin": the two bytes were dropped and a hidden ".bin" made.
        session.tmux("set-buffer", "\udcff\udcfe.bin")
        session.tmux("paste-buffer", "-p", "-t", "e2e")
        rows = session.wait_until(lambda rows: any("Nothing was pasted" in row for row in rows))
        self.assertTrue(any(" Save As " in row for row in rows), "the box titled with the dialog's caption")
        session.send("Enter")
        rows = session.wait_until(lambda rows: not any("Nothing was pasted" in row for row in rows))
        self.assertTextAt(rows, NAME_ROW, BOX_COLUMN, "*.* ")
        session.tmux("set-buffer", "pasted.bin")
        session.tmux("paste-buffer", "-p", "-t", "e2e")
        session.wait_until(lambda rows: rows[NAME_ROW][BOX_COLUMN:BOX_COLUMN + 11] == "pasted.bin ")
        session.send("Escape")
        session.wait_until(lambda rows: not dialog_up(rows))
        self.assertEqual(sorted(os.listdir(session.dir)), ["alpha.txt", "beta.bin", "gamma.txt", "sub"])


if __name__ == "__main__":
    korvex_tmux.main()
