"""A model of the terminal's screen, enough for what korvex writes, and the shortest bytes
that take one screen to another: what the floor program writes for a key.

The model keeps the cells (character and look) of the normal and the alternate screen, the
cursor and the pen. Sequences that change no cell but the terminal's behaviour (private
modes, keypad, title stack, the cursor's shape, the bell) are collected as they come, so
that the floor can send them as they are.
"""

import re

ROWS, COLUMNS = 25, 80
BLANK_LOOK = (None, None, False, False)  # foreground, background, bold, reverse

_CSI = re.compile(rb"\x1b\[([0-9:;<=>?]*)([ -/]*)([@-~])")
_ESC_CHARSET = re.compile(rb"\x1b[()*+][0-~]")


class ScreenError(ValueError):
    """The output holds a sequence the model does not know: the floor would be wrong."""


class Screen:
    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.rows, self.columns = rows, columns
        self.normal = self._blank_grid()
        self.alternate = self._blank_grid()
        self.grid = self.normal
        self.row = self.column = 0
        self.wrap_pending = False
        self.saved_cursor = (0, 0)
        self.pen = BLANK_LOOK
        self.modes = []          # the behaviour-only sequences of the last feed, in order
        self._pending = b""      # an incomplete sequence or character at the end of a feed

    def _blank_grid(self):
        return [[(" ", BLANK_LOOK)] * self.columns for _ in range(self.rows)]

    def cells(self):
        return tuple(tuple(row) for row in self.grid)

    def feed(self, data):
        """Applies `data`; returns the behaviour-only sequences it held, in order."""
        self.modes = []
        data = self._pending + bytes(data)
        self._pending = b""
        at, end = 0, len(data)
        while at < end:
            byte = data[at]
            if byte == 0x1b:
                used = self._escape(data, at)
                if used == 0:
                    self._pending = data[at:]
                    break
                at += used
            elif byte < 0x20 or byte == 0x7f:
                self._control(byte)
                at += 1
            else:
                length = _utf8_length(byte)
                if at + length > end:
                    self._pending = data[at:]
                    break
                self._print(data[at:at + length].decode("utf-8", "replace"))
                at += length
        return self.modes

    def _control(self, byte):
        if byte == 0x0d:
            self.column, self.wrap_pending = 0, False
        elif byte == 0x0a:
            self._line_feed()
        elif byte == 0x08:
            self.column, self.wrap_pending = max(0, self.column - 1), False
        elif byte == 0x07:
            self.modes.append(b"\x07")
        elif byte == 0x09:
            self.column, self.wrap_pending = min(self.columns - 1, (self.column // 8 + 1) * 8), False
        # Other control codes do nothing on the screen.

    def _line_feed(self):
        self.wrap_pending = False
        if self.row == self.rows - 1:
            del self.grid[0]
            self.grid.append([(" ", BLANK_LOOK)] * self.columns)
        else:
            self.row += 1

    def _print(self, character):
        if self.wrap_pending:
            self.column = 0
            self._line_feed()
        self.grid[self.row][self.column] = (character, self.pen)
        if self.column == self.columns - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def _escape(self, data, at):
        """Applies the sequence at `at`; returns its length, 0 when it is incomplete."""
        if at + 1 >= len(data):
            return 0
        second = data[at + 1]
        if second == ord("["):
            match = _CSI.match(data, at)
            if match is None:
                if re.fullmatch(rb"\x1b\[[0-9:;<=>?]*[ -/]*", data[at:]):
                    return 0
                raise ScreenError(f"unknown sequence {data[at:at + 12]!r}")
            self._csi(match.group(1).decode(), match.group(2).decode(), chr(match.group(3)[0]), match.group(0))
            return match.end() - at
        if second in b"()*+":
            if at + 2 >= len(data):
                return 0
            if not _ESC_CHARSET.match(data, at):
                raise ScreenError(f"unknown sequence {data[at:at + 4]!r}")
            return 3  # the character sets: korvex draws its glyphs as UTF-8
        if second in b"=>":
            self.modes.append(data[at:at + 2])
            return 2
        if second == ord("7"):
            self.saved_cursor = (self.row, self.column)
            return 2
        if second == ord("8"):
            self.row, self.column = self.saved_cursor
            self.wrap_pending = False
            return 2
        raise ScreenError(f"unknown sequence {data[at:at + 4]!r}")

    def _csi(self, parameters, intermediate, final, whole):
        private = parameters.startswith("?")
        numbers = [int(p) if p.isdigit() else 0 for p in parameters.lstrip("?").split(";")] if parameters else []

        def number(index, default):
            value = numbers[index] if index < len(numbers) else 0
            return value if value else default

        if intermediate or final in "tq" or (final in "hl" and not private and numbers != [4]):
            self.modes.append(whole)  # title stack, cursor shape and other behaviour
            return
        if final in "hl":
            if private:
                self._private_modes(numbers, final == "h", whole)
            return  # insert mode off (4l): korvex only ever turns it off
        self.wrap_pending = False
        if final in "Hf":
            self.row = min(self.rows - 1, number(0, 1) - 1)
            self.column = min(self.columns - 1, number(1, 1) - 1)
        elif final == "G" or final == "`":
            self.column = min(self.columns - 1, number(0, 1) - 1)
        elif final == "d":
            self.row = min(self.rows - 1, number(0, 1) - 1)
        elif final == "A":
            self.row = max(0, self.row - number(0, 1))
        elif final == "B":
            self.row = min(self.rows - 1, self.row + number(0, 1))
        elif final == "C":
            self.column = min(self.columns - 1, self.column + number(0, 1))
        elif final == "D":
            self.column = max(0, self.column - number(0, 1))
        elif final == "J":
            self._erase_display(number(0, 0) if numbers else 0)
        elif final == "K":
            self._erase_line(number(0, 0) if numbers else 0)
        elif final == "X":
            for column in range(self.column, min(self.columns, self.column + number(0, 1))):
                self.grid[self.row][column] = (" ", self._erase_look())
        elif final == "m":
            self._sgr(numbers or [0])
        else:
            raise ScreenError(f"unknown sequence {whole!r}")

    def _private_modes(self, numbers, on, whole):
        for mode in numbers:
            if mode == 1049:
                if on and self.grid is self.normal:
                    self.saved_cursor = (self.row, self.column)
                    self.alternate = self._blank_grid()
                    self.grid = self.alternate
                elif not on and self.grid is self.alternate:
                    self.grid = self.normal
                    self.row, self.column = self.saved_cursor
        self.modes.append(whole)

    def _erase_look(self):
        return (None, self.pen[1], False, False)

    def _erase_line(self, how, row=None):
        row = self.row if row is None else row
        start, stop = {0: (self.column, self.columns), 1: (0, self.column + 1), 2: (0, self.columns)}[how]
        for column in range(start, stop):
            self.grid[row][column] = (" ", self._erase_look())

    def _erase_display(self, how):
        if how == 0:
            self._erase_line(0)
            rows = range(self.row + 1, self.rows)
        elif how == 1:
            self._erase_line(1)
            rows = range(0, self.row)
        else:
            rows = range(self.rows)
        for row in rows:
            self._erase_line(2, row)

    def _sgr(self, numbers):
        fore, back, bold, reverse = self.pen
        index = 0
        while index < len(numbers):
            code = numbers[index]
            if code == 0:
                fore, back, bold, reverse = BLANK_LOOK
            elif code == 1:
                bold = True
            elif code == 7:
                reverse = True
            elif code == 22:
                bold = False
            elif code == 27:
                reverse = False
            elif 30 <= code <= 37:
                fore = code - 30
            elif 90 <= code <= 97:
                fore = code - 90 + 8
            elif code == 39:
                fore = None
            elif 40 <= code <= 47:
                back = code - 40
            elif 100 <= code <= 107:
                back = code - 100 + 8
            elif code == 49:
                back = None
            elif code in (38, 48) and index + 2 < len(numbers) and numbers[index + 1] == 5:
                if code == 38:
                    fore = numbers[index + 2]
                else:
                    back = numbers[index + 2]
                index += 2
            else:
                raise ScreenError(f"unknown attribute {code} in {numbers}")
            index += 1
        self.pen = (fore, back, bold, reverse)


def _utf8_length(byte):
    if byte < 0x80:
        return 1
    if byte >= 0xf0:
        return 4
    if byte >= 0xe0:
        return 3
    return 2 if byte >= 0xc0 else 1


def _sgr_from(pen, look):
    """The shortest attribute change from `pen` to `look`: turning bold or reverse off needs
    a reset, which takes the colours with it."""
    fore, back, bold, reverse = look
    reset = (pen[2] and not bold) or (pen[3] and not reverse)
    before = BLANK_LOOK if reset else pen
    codes = ["0"] if reset else []
    if bold and not before[2]:
        codes.append("1")
    if reverse and not before[3]:
        codes.append("7")
    for colour, was, normal, bright in ((fore, before[0], 30, 90), (back, before[1], 40, 100)):
        if colour == was:
            continue
        if colour is None:
            codes.append(str(normal + 9))
        elif colour < 8:
            codes.append(str(normal + colour))
        elif colour < 16:
            codes.append(str(bright + colour - 8))
        else:
            codes.append(f"{normal + 8};5;{colour}")
    return ("\x1b[" + ";".join(codes) + "m").encode() if codes else b""


def _move(row_at, column_at, row, column):
    """The shortest move of the cursor from where it is (None: unknown) to (row, column)."""
    if (row_at, column_at) == (row, column):
        return b""
    choices = [f"\x1b[{row + 1};{column + 1}H".encode() if column else f"\x1b[{row + 1}H".encode()]
    if row_at == row:
        choices.append(f"\x1b[{column + 1}G".encode())
        if column == 0:
            choices.append(b"\r")
        elif column_at is not None and column_at < column:
            choices.append(f"\x1b[{column - column_at}C".encode() if column - column_at > 1 else b"\x1b[C")
    return min(choices, key=len)


def _runs(want, have, columns):
    """The runs [start, end) of cells that differ in a row; runs a few unchanged cells apart
    are joined when sending those cells again is shorter than a move over them."""
    runs = []
    column = 0
    while column < columns:
        if want[column] == have[column]:
            column += 1
            continue
        start = column
        while column < columns and want[column] != have[column]:
            column += 1
        if runs:
            gap = want[runs[-1][1]:start]
            look = want[runs[-1][1] - 1][1]
            if len(gap) <= 3 and all(cell[1] == look and len(cell[0].encode()) == 1 for cell in gap):
                runs[-1][1] = column
                continue
        runs.append([start, column])
    return runs


def _cells_and_cursor(terminal, target, runs):
    """The runs in this order, each after the shortest move to it, then the cursor."""
    out = bytearray()
    pen = terminal.pen
    row_at, column_at = (None, None) if terminal.wrap_pending else (terminal.row, terminal.column)
    for row, start, end in runs:
        out += _move(row_at, column_at, row, start)
        for character, look in target.grid[row][start:end]:
            out += _sgr_from(pen, look)
            pen = look
            out += character.encode()
        row_at, column_at = (row, end) if end < target.columns else (None, None)
    out += _move(row_at, column_at, target.row, target.column)
    return bytes(out)


def change(terminal, target):
    """The bytes that take `terminal` (the floor's own screen model) to the screen `target`
    shows after its last feed: the behaviour sequences of that feed, then each run of cells
    that differ (one move to its start, a change of look only where the look changes), then
    the cursor. The run that ends where the cursor must stand goes last, or first when the
    cursor already stands at its start, whichever is shorter. Feeds them to `terminal`,
    which then shows what `target` shows."""
    modes = b"".join(target.modes)
    terminal.feed(modes)
    runs = [(row, start, end) for row in range(target.rows)
            for start, end in _runs(target.grid[row], terminal.grid[row], target.columns)]
    ending = [run for run in runs if run[0] == target.row and run[2] == target.column]
    others = [run for run in runs if run not in ending]
    out = min((_cells_and_cursor(terminal, target, others + ending),
               _cells_and_cursor(terminal, target, ending + others)), key=len)
    terminal.feed(out)
    if terminal.cells() != target.cells() or (terminal.row, terminal.column) != (target.row, target.column):
        raise ScreenError("the floor's change does not reproduce the screen")
    return modes + out
