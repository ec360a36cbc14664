"""What a user pays in korvex beside terminal hex editors from Debian and beside a floor
program, every figure side by side in one run.

Programs: one or more korvex binaries, each with a label (`--korvex after=PATH --korvex
before=PATH` compares two builds in the same run), hexedit, hyx and beav (installed with
apt-get when missing and this runs as root; otherwise a line says each one is skipped), grep
for Find, and the floor program (tests/bench/korvex_floor.c).

Every program runs on a pseudo-terminal of 80 x 25; keys are sent one at a time, each once
the program is idle (asleep, with no output and no processor time for a moment), and a key's
cost is the processor time the program used from the key until it was idle again (/proc
schedstat).

Figures (each program that has the figure, once per round):

  CPU per typed key     a character typed over a byte in the character column (korvex: the
                        block in overwrite mode); the median of --keys keys
  CPU per caret Right   the caret one byte on
  CPU per page press    korvex Alt+N, hexedit PgDn, hyx Ctrl+D, beav Ctrl+V
  bytes per key, Right and page: what was written to the terminal (for information)
  open-show-quit        peak RSS (VmHWM once the file is shown) and processor time of a run
                        that opens a file, shows it and quits (korvex: through the title
                        screen), at each of --sizes (1 KiB and 1 MiB of random bytes; 1 GiB
                        and 64 GiB sparse files with 1 MiB of random bytes at their start)
  Find ignoring case    korvex's default Find through a text file of --find-mib MiB in the
                        page cache, the needle near its end, in GB/s of processor time, beside
                        `LC_ALL=C grep -c -i -F`
  Find with Match case  the same with Match case, beside `grep -c -F` and the floor's search
                        (one pread of 1 MiB at a time and memmem); korvex is timed from the
                        Enter that starts the search until it is idle with the match shown,
                        grep and the floor's search as whole processes, start included
  Find in a 1 KiB file  the processor time of the key that starts the search (Enter), korvex
                        beside hexedit's, hyx's and beav's search
  paste                 a bracketed paste of --paste-chars characters into the block: the
                        time from the first byte sent until the last byte written (korvex and
                        the floor)
  idle CPU              the processor time used in --idle-s seconds of waiting, window shown

The floor: what a program must do at least to show korvex's window. For each of the runs
above the script first drives the first korvex (or --floor-from) through the same keys and
keeps what it wrote for each key. A model of the terminal's screen (bench_screen.py) turns
that into the window's change for the key: the sequences that set the terminal's behaviour
(modes, keypad, cursor shape, bell) as korvex sent them, then each run of cells that differ
from the screen before, one move to its start and a colour only where it changes, then the
cursor; what korvex wrote that leaves no trace on the screen (a message shown and taken
away again, cells drawn over with the same) is not in it. The floor program plays that
script: it opens the file and reads its first block, puts the terminal in raw mode, and for
each key it reads writes exactly that change. It is the cost of the reading, the writing and
the terminal's work for them, with no drawing logic at all.

Rounds alternate the programs in a new random order for each figure, so that the load of a
shared machine falls on all alike; for the key figures every program is started at once and
each key goes to each program in a new random order. Values are medians over rounds; a ratio
is the median over rounds of korvex's value over the other's in the same round. The goals are
printed beside the ratios and never asserted: the script fails only when korvex or the floor
cannot be driven.

    python3 tests/bench/versus_hexedit.py --korvex after=build/release/startup/korvex \\
        --korvex before=/path/to/old/korvex [--rounds 7] [--sizes 1K,1M,1G,64G]
"""

import argparse
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_programs import PEERS, Floor, Korvex, find_or_install  # noqa: E402
from bench_pty import ProgramError, cpu_ns  # noqa: E402
from bench_screen import Screen, change  # noqa: E402

NEEDLE = b"KORVEX-NEEDLE-4711"
SIZES = {"1K": 1 << 10, "1M": 1 << 20, "1G": 1 << 30, "64G": 64 << 30}
SIZE_NAMES = {"1K": "1 KiB", "1M": "1 MiB", "1G": "1 GiB", "64G": "64 GiB"}
FIGURES = ("key", "right", "page", "open", "find-1k", "find-any", "find-case", "paste", "idle")
PREPARE_WAIT_S = 0.5  # a preparing key may write nothing


class Files:
    """The files every program works on, made once in a directory of their own: for each
    size random bytes (1 MiB at most, the rest a hole), the needle at byte 901 of the 1 KiB
    one; and Find's text file."""

    def __init__(self, directory, sizes, find_mib):
        self.directory = directory
        rng = random.Random(14)
        names = sorted(set(sizes) | {"1K", "1M"}, key=SIZES.get)
        self.by_size = {name: self._make(f"s{name.lower()}.bin", SIZES[name], rng) for name in names}
        self.small, self.medium = self.by_size["1K"], self.by_size["1M"]
        self.text = os.path.join(directory, "find.txt")
        self.text_size = find_mib << 20
        if find_mib:
            self.needle_at = make_text(self.text, self.text_size)
            with open(self.text, "rb") as f:  # into the page cache
                while f.read(1 << 24):
                    pass

    def _make(self, name, size, rng):
        path = os.path.join(self.directory, name)
        data = bytearray(rng.randbytes(min(size, 1 << 20)))
        if size == 1 << 10:
            data[900:900 + len(NEEDLE)] = NEEDLE
        with open(path, "wb") as f:
            f.write(data)
            f.truncate(size)
        return path


def make_text(path, size):
    """Lines of lower-case words with the needle once, near the end; returns the needle's
    1-based position."""
    rng = random.Random(1)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(5000)]
    lines = [" ".join(rng.choice(words) for _ in range(rng.randint(3, 14))) for _ in range(20000)]
    block = ("\n".join(lines) + "\n").encode()
    tail = b"\nthe " + NEEDLE + b" is here\n"
    with open(path, "wb") as f:
        written = 0
        while written + len(block) <= size - len(tail):
            f.write(block)
            written += len(block)
        f.write(b"x" * (size - len(tail) - written))
        f.write(tail)
    return size - len(tail) + tail.index(NEEDLE) + 1


def open_session(program, flow, file_path, figure=None, needle=None, match_case=False):
    """`program` started on the file, shown, and prepared for `figure`."""
    session = program.start(file_path, flow)
    try:
        session.peak_at_start = session.peak_kib()
        if figure:
            for key in program.prepare(session, figure, needle, match_case):
                session.measure(key, first_wait=PREPARE_WAIT_S)
    except BaseException:
        session.kill()
        raise
    return session


def close_session(program, session):
    """Quits the program; returns its resource usage. A program that does not end on its
    quit keys, or ends with a failure, cannot be driven."""
    try:
        usage = program.quit(session)
    except BaseException:
        session.kill()
        raise
    if os.WIFEXITED(session.status) and os.WEXITSTATUS(session.status) != 0:
        raise ProgramError(f"{program.label} ended with status {os.WEXITSTATUS(session.status)}: "
                           f"{bytes(session.output[-200:])!r}")
    return usage


def drive(program, flow, file_path, figure=None, count=0, idle_s=0.0, needle=None, match_case=False,
          text=None):
    """One run of `program` on the file: started and shown, prepared for `figure`, `count`
    measured keys, `idle_s` seconds of waiting, quit. Returns the session, the measured
    steps, the processor time while idle (ns) and the resource usage of the whole run."""
    session = open_session(program, flow, file_path, figure, needle, match_case)
    try:
        steps = [session.measure(program.measured(session, figure, index, needle, text)) for index in range(count)]
        idle_ns = 0
        if idle_s:
            before = cpu_ns(session.pid)
            deadline = time.monotonic() + idle_s
            while time.monotonic() < deadline:
                session.pump(min(0.1, max(0.0, deadline - time.monotonic())))
            idle_ns = cpu_ns(session.pid) - before
    except BaseException:
        session.kill()
        raise
    return session, steps, idle_ns, close_session(program, session)


def floor_script(log):
    """The floor's script for a korvex run: each key with the window's change for it."""
    screen, floor_screen = Screen(), Screen()
    script = bytearray()
    for keys, output in log:
        screen.feed(output)
        written = change(floor_screen, screen)
        script += struct.pack("=II", len(keys), len(written)) + keys + written
    return bytes(script)


class Command:
    """A program run to its end, not on a terminal (grep, the floor's search)."""

    def __init__(self, label, argv, out_path, env=None):
        self.label, self.argv, self.out_path, self.env = label, argv, out_path, env

    def run(self, *arguments):
        pid = os.posix_spawnp(self.argv[0], self.argv + list(arguments), self.env or os.environ,
                              file_actions=[(os.POSIX_SPAWN_OPEN, 1, self.out_path, os.O_WRONLY | os.O_CREAT
                                             | os.O_TRUNC, 0o600),
                                            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
        _, status, usage = os.wait4(pid, 0)
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) not in (0, 1):
            raise ProgramError(f"{self.argv[0]} failed with status {status}")
        with open(self.out_path) as f:
            out = f.read().strip()
        return (usage.ru_utime + usage.ru_stime) * 1e9, out


class Bench:
    def __init__(self, args, korvexes, peers, floor, grep, floor_find, files):
        self.args, self.korvexes, self.peers, self.floor = args, korvexes, peers, floor
        self.grep, self.floor_find, self.files = grep, floor_find, files
        self.values = {}    # row -> label -> [per-round values]
        self.failed = {}    # label -> why it is no longer measured
        self.rng = random.Random(args.seed)

    def store(self, row, label, value):
        self.values.setdefault(row, {}).setdefault(label, {})[self.round] = value

    def screen_programs(self, figure, size=None):
        """The programs on a terminal that have the figure (None: all) and open files of
        the size, and have not failed."""
        programs = list(self.korvexes) + self.peers + ([self.floor] if self.floor else [])
        return [p for p in programs
                if (figure is None or figure in p.figures) and p.label not in self.failed
                and (size is None or p.largest_file is None or SIZES[size] <= p.largest_file)]

    def attempt(self, program, measure):
        """Runs `measure`; a program that cannot be driven is said so and not measured again."""
        try:
            measure()
            return True
        except ProgramError as error:
            self.failed[program.label] = str(error)
            print(f"  {program.label} could not be driven and is no longer measured: {error}", flush=True)
            return False

    # The figures. Each takes the programs in the round's random order.

    def each(self, measure):
        """A figure measured by one run of each program after the other."""
        def run(programs):
            for program in programs:
                self.attempt(program, lambda: measure(program))
        return run

    def key_figure(self, figure, programs):
        """Every program started and prepared at once, then each key sent to each of them
        in a new random order: the machine's drift falls on all alike, key by key."""
        sessions, steps = {}, {}

        def open_one(program):
            sessions[program] = open_session(program, figure, self.files.medium, figure)
            steps[program] = []

        for program in programs:
            self.attempt(program, lambda: open_one(program))
        for index in range(self.args.keys):
            order = list(sessions)
            self.rng.shuffle(order)
            for program in order:
                session = sessions[program]
                key = program.measured(session, figure, index)
                if not self.attempt(program, lambda: steps[program].append(session.measure(key))):
                    session.kill()
                    del sessions[program]
        for program, session in sessions.items():
            if self.attempt(program, lambda: close_session(program, session)):
                self.store(f"{figure} cpu", program.label, statistics.median(s.cpu_ns for s in steps[program]) / 1000)
                self.store(f"{figure} bytes", program.label, statistics.median(s.bytes for s in steps[program]))

    def open_figure(self, size, program):
        session, _, _, usage = drive(program, f"open-{size}", self.files.by_size[size])
        self.store(f"open {size} rss", program.label, session.peak_at_start)
        self.store(f"open {size} cpu", program.label, (usage.ru_utime + usage.ru_stime) * 1e6)

    def idle_figure(self, program):
        _, _, idle_ns, _ = drive(program, "idle", self.files.medium, idle_s=self.args.idle_s)
        self.store("idle cpu", program.label, idle_ns / 1000)

    def paste_figure(self, program):
        _, steps, _, _ = drive(program, "paste", self.files.medium, "paste", 1, text=self.paste_text)
        self.store("paste wall", program.label, steps[0].wall_s * 1000)

    def small_find_figure(self, program):
        _, steps, _, _ = drive(program, "find-1k", self.files.small, "find", 1, needle=NEEDLE)
        self.store("find 1k cpu", program.label, steps[0].cpu_ns / 1000)

    def big_find_figure(self, match_case, program):
        row = "find case" if match_case else "find any"
        if program is self.floor_find:
            ns, out = program.run(self.files.text, NEEDLE.decode())
            expected = str(self.files.needle_at)
        elif program is self.grep:
            flags = ["-c", "-F"] + ([] if match_case else ["-i"])
            ns, out = program.run(*flags, "-e", NEEDLE.decode(), self.files.text)
            expected = "1"
        else:
            _, steps, _, _ = drive(program, row, self.files.text, "find", 1, needle=NEEDLE, match_case=match_case)
            if NEEDLE not in steps[0].output:
                raise ProgramError(f"{program.label}'s Find did not show the needle")
            ns, out, expected = steps[0].cpu_ns, "", ""
        if out != expected:
            raise ProgramError(f"{program.label} found {out!r}, not {expected!r}")
        self.store(row, program.label, self.files.text_size / ns)  # bytes per ns = GB/s

    def jobs(self):
        """(figure, programs, measure) for every figure of a round that was asked for."""
        jobs = []
        for figure in ("key", "right", "page"):
            jobs.append((figure, self.screen_programs(figure), lambda ps, f=figure: self.key_figure(f, ps)))
        for size in self.args.sizes:
            jobs.append(("open", self.screen_programs(None, size), self.each(lambda p, s=size: self.open_figure(s, p))))
        jobs.append(("find-1k", self.screen_programs("find"), self.each(self.small_find_figure)))
        any_case = list(self.korvexes) + ([self.grep] if self.grep else [])
        jobs.append(("find-any", any_case, self.each(lambda p: self.big_find_figure(False, p))))
        match_case = any_case + ([self.floor_find] if self.floor_find else [])
        jobs.append(("find-case", match_case, self.each(lambda p: self.big_find_figure(True, p))))
        jobs.append(("paste", self.screen_programs("paste"), self.each(self.paste_figure)))
        jobs.append(("idle", self.screen_programs(None), self.each(self.idle_figure)))
        return [job for job in jobs if job[0] in self.args.figures]

    def record_floor(self, reference):
        """Drives the reference korvex once through every run the floor takes part in and
        makes the floor's scripts from what it wrote."""
        runs = [(f, f, self.files.medium, dict(figure=f, count=self.args.keys)) for f in ("key", "right", "page")]
        runs += [("open", f"open-{s}", self.files.by_size[s], {}) for s in self.args.sizes]
        runs.append(("paste", "paste", self.files.medium, dict(figure="paste", count=1, text=self.paste_text)))
        runs.append(("idle", "idle", self.files.medium, {}))
        for figure, flow, path, how in runs:
            if figure not in self.args.figures:
                continue
            session, _, _, _ = drive(reference, flow, path, **how)
            script = os.path.join(self.files.directory, f"floor-{flow}.script")
            with open(script, "wb") as f:
                f.write(floor_script(session.log))
            self.floor.scripts[flow] = script

    def run(self):
        self.paste_text = bytes(b"korvex pastes "[i % 14] for i in range(self.args.paste_chars))
        if self.floor:
            reference = next(k for k in self.korvexes if k.label == (self.args.floor_from or self.korvexes[0].label))
            print(f"recording the floor's scripts from {reference.label}", flush=True)
            self.record_floor(reference)
        for round_number in range(1, self.args.rounds + 1):
            self.round = round_number
            started = time.monotonic()
            for _, programs, measure in self.jobs():
                order = [p for p in programs if p.label not in self.failed]
                self.rng.shuffle(order)
                measure(order)
            print(f"round {round_number} of {self.args.rounds}: {time.monotonic() - started:.0f} s, "
                  f"load {os.getloadavg()[0]:.1f}", flush=True)


class Row:
    """A line of the report: `goals` are (what, factor): korvex at most `factor` times the
    best peer ("peer"), the floor, a named program, or the value itself ("value")."""

    def __init__(self, key, title, unit, goals=(), higher_is_better=False):
        self.key, self.title, self.unit, self.goals = key, title, unit, goals
        self.higher_is_better = higher_is_better


def report_rows(args):
    per_key = (("peer", 0.9), ("floor", 1.5))
    rows = [Row("key cpu", "CPU per typed key", "us", per_key),
            Row("right cpu", "CPU per caret Right", "us", per_key),
            Row("page cpu", "CPU per page press", "us", per_key),
            Row("key bytes", "bytes per typed key", "B"),
            Row("right bytes", "bytes per caret Right", "B"),
            Row("page bytes", "bytes per page press", "B"),
            Row("find any", f"Find ignoring case, {args.find_mib} MiB", "GB/s", (("grep", 1.0),), True),
            Row("find case", f"Find, Match case, {args.find_mib} MiB", "GB/s", (("floor", 0.9),), True),
            Row("find 1k cpu", "Find in a 1 KiB file, CPU", "us", (("hexedit", 1.0),))]
    for size in args.sizes:
        rows.append(Row(f"open {size} rss", f"peak RSS open-show-quit {SIZE_NAMES[size]}", "KiB", (("hexedit", 1.0),)))
    for size in args.sizes:
        rows.append(Row(f"open {size} cpu", f"open-show-quit CPU {SIZE_NAMES[size]}", "us",
                        (("hexedit", 1.0), ("floor", 1.5))))
    rows.append(Row("paste wall", f"paste of {args.paste_chars} characters", "ms", (("value", 200.0),)))
    rows.append(Row("idle cpu", f"idle CPU in {args.idle_s:g} s", "us", (("value", 0.0),)))
    return rows


def number(value, unit):
    if value is None:
        return "-"
    if unit == "GB/s":
        return f"{value:.2f}"
    return f"{value:.0f}" if abs(value) >= 100 or unit in ("B", "KiB") else f"{value:.1f}"


def paired_ratio(mine, theirs):
    """The median over the rounds both have of mine / theirs."""
    ratios = [mine[r] / theirs[r] for r in mine if r in theirs and theirs[r]]
    return statistics.median(ratios) if ratios else None


class Report:
    def __init__(self, bench):
        self.bench = bench
        self.korvex_labels = [k.label for k in bench.korvexes]
        self.peer_labels = [p.label for p in bench.peers] + (["grep"] if bench.grep else [])
        self.floor_label = "floor" if (bench.floor or bench.floor_find) else None

    def median(self, row, label):
        per_round = self.bench.values.get(row.key, {}).get(label)
        return statistics.median(per_round.values()) if per_round else None

    def best_peer(self, row):
        medians = {label: self.median(row, label) for label in self.peer_labels}
        medians = {label: value for label, value in medians.items() if value is not None}
        if not medians:
            return None
        pick = max if row.higher_is_better else min
        return pick(medians, key=medians.get)

    def print(self, rows):
        rows = [row for row in rows if row.key in self.bench.values]
        labels = self.korvex_labels + self.peer_labels + ([self.floor_label] if self.floor_label else [])
        width = max(9, *(len(label) + 1 for label in labels))
        print("\nmedians over the rounds")
        print(f"{'figure':<40}{'unit':<6}" + "".join(f"{label:>{width}}" for label in labels))
        for row in rows:
            cells = "".join(f"{number(self.median(row, label), row.unit):>{width}}" for label in labels)
            print(f"{row.title:<40}{row.unit:<6}{cells}")
        print("\nratios of korvex to the others (median of the ratios within each round), and the goals")
        for label in self.korvex_labels:
            print(f"\n{label}:")
            print(f"{'figure':<40}{'vs best peer':>22}{'vs floor':>10}"
                  + (f"{'vs ' + self.korvex_labels[0]:>12}" if label != self.korvex_labels[0] else "")
                  + "   goal")
            for row in rows:
                self.print_ratios(row, label)

    def print_ratios(self, row, label):
        values = self.bench.values.get(row.key, {})
        mine = values.get(label)
        if not mine:
            print(f"{row.title:<40}{'(not measured)':>22}")
            return
        peer = self.best_peer(row)
        peer_ratio = paired_ratio(mine, values[peer]) if peer else None
        floor_ratio = paired_ratio(mine, values[self.floor_label]) if self.floor_label in values else None
        peer_text = f"{peer_ratio:.2f}x {peer}" if peer_ratio is not None else "-"
        floor_text = f"{floor_ratio:.2f}x" if floor_ratio is not None else "-"
        first = self.korvex_labels[0]
        versus_first = ""
        if label != first:
            ratio = paired_ratio(mine, values.get(first, {}))
            versus_first = f"{ratio:.2f}x" if ratio is not None else "-"
            versus_first = f"{versus_first:>12}"
        goals = "; ".join(self.goal_text(row, goal, label, peer_ratio, floor_ratio) for goal in row.goals)
        print(f"{row.title:<40}{peer_text:>22}{floor_text:>10}{versus_first}   {goals}")

    def goal_text(self, row, goal, label, peer_ratio, floor_ratio):
        what, factor = goal
        sign = ">=" if row.higher_is_better else "<="
        values = self.bench.values.get(row.key, {})
        if what == "value":
            value = self.median(row, label)
            met = value is not None and value <= factor
            wanted = f"{sign} {number(factor, row.unit)}" if factor else "0"
            return f"{wanted} {row.unit}" + ("" if met else " (not met)")
        ratio = {"peer": peer_ratio, "floor": floor_ratio}.get(what)
        if what not in ("peer", "floor"):
            ratio = paired_ratio(values.get(label, {}), values[what]) if what in values else None
        if ratio is None:
            return f"{sign} {factor:g}x {what} (no figure)"
        met = ratio >= factor if row.higher_is_better else ratio <= factor
        return f"{sign} {factor:g}x {what}: {ratio:.2f}x" + ("" if met else " (not met)")


def labelled(text):
    label, separator, path = text.partition("=")
    return (label, path) if separator else ("korvex", text)


def build_floor(directory):
    """Compiles the floor program when no build of it is given; None without a C compiler."""
    compiler = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if compiler is None:
        return None
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "korvex_floor.c")
    target = os.path.join(directory, "korvex_floor")
    subprocess.run([compiler, "-O2", "-o", target, source], check=True)
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--korvex", action="append", required=True, metavar="[LABEL=]PATH",
                        help="a korvex binary; give several with labels to compare builds")
    parser.add_argument("--floor", help="the floor program (built here from korvex_floor.c when not given)")
    parser.add_argument("--floor-from", metavar="LABEL", help="the korvex the floor's scripts are recorded from")
    parser.add_argument("--peers", default="hexedit,hyx,beav", help="the Debian programs beside korvex")
    parser.add_argument("--no-install", action="store_true", help="never install a missing peer")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--keys", type=int, default=20, help="measured keys per run of a key figure")
    parser.add_argument("--sizes", default="1K,1M,1G,64G", help="open-show-quit file sizes, from " + ",".join(SIZES))
    parser.add_argument("--find-mib", type=int, default=1024, help="the size of Find's text file")
    parser.add_argument("--paste-chars", type=int, default=200_000)
    parser.add_argument("--idle-s", type=float, default=3.0)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--figures", default=",".join(FIGURES),
                        help="the figures to measure, from " + ",".join(FIGURES))
    args = parser.parse_args()
    args.figures = [figure for figure in args.figures.split(",") if figure]
    if any(figure not in FIGURES for figure in args.figures):
        parser.error(f"--figures takes {', '.join(FIGURES)}")
    args.sizes = [size for size in args.sizes.split(",") if size] if "open" in args.figures else []
    if any(size not in SIZES for size in args.sizes):
        parser.error(f"--sizes takes {', '.join(SIZES)}")
    if args.seed is None:
        args.seed = random.randrange(1 << 30)

    korvexes = [Korvex(label, os.path.abspath(path)) for label, path in map(labelled, args.korvex)]
    if len({k.label for k in korvexes}) != len(korvexes):
        parser.error("each --korvex needs a label of its own (LABEL=PATH)")
    print(f"{time.strftime('%Y-%m-%d %H:%M')}  load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}, "
          f"{os.cpu_count()} processors; seed {args.seed}")
    for korvex in korvexes:
        print(f"  {korvex.label}: {korvex.argv[0]}")
    peers = []
    for name in [n for n in args.peers.split(",") if n]:
        path = shutil.which(name) if args.no_install else find_or_install(name)
        if path is None:
            print(f"  {name}: SKIPPED, not installed and cannot be installed here "
                  f"(needs root and apt-get: apt-get install {name})")
        else:
            peer = PEERS[name](name, [path])
            peers.append(peer)
            larger = [SIZE_NAMES[size] for size in args.sizes if peer.largest_file and SIZES[size] > peer.largest_file]
            print(f"  {name}: {path}" + (f" (not at {', '.join(larger)}: it {peer.why_not_larger})" if larger else ""))

    with tempfile.TemporaryDirectory(prefix="korvex-versus-") as work:
        floor_path = os.path.abspath(args.floor) if args.floor else build_floor(work)
        floor = Floor("floor", floor_path) if floor_path else None
        floor_find = Command("floor", [floor_path, "find"], os.path.join(work, "floor.out")) if floor_path else None
        if floor_path is None:
            print("  floor: SKIPPED, no C compiler to build it and no --floor given")
        grep = None
        if shutil.which("grep"):
            grep = Command("grep", ["grep"], os.path.join(work, "grep.out"), dict(os.environ, LC_ALL="C"))
        big_find = {"find-any", "find-case"} & set(args.figures)
        files = Files(work, args.sizes, args.find_mib if big_find else 0)
        bench = Bench(args, korvexes, peers, floor, grep, floor_find, files)
        try:
            bench.run()
        except ProgramError as error:
            print(f"FAILED: {error}")
            return 1
        Report(bench).print(report_rows(args))
    print(f"\nload average at the end {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    ours = [k.label for k in korvexes] + ["floor"]
    broken = {label: why for label, why in bench.failed.items() if label in ours}
    for label, why in broken.items():
        print(f"FAILED: {label} could not be driven: {why}")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
