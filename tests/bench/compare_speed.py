"""Compare's speed beside cmp's: builds a file (1 GiB unless --mib says otherwise) and a copy
with one byte changed near its end, reads both once so that they sit in the page cache,
then times, in the same run and round by round in a random order, `cmp FILE COPY` and the
driver that runs the walk of F7 (as programs, start-up included). Prints the median time of
each, the ratio ours / cmp's, our GB/s, and the driver's memory before and after the walk.
With --korvex it also starts the program in tmux on the pair, presses F6 and F7, and prints
its resident memory before F7 and after it has reached the difference, and its peak.
Fails only when a compare gives a wrong answer, never on timing noise.

    python3 tests/bench/compare_speed.py --driver build/tests/bench/korvex_compare_driver \
        [--korvex build/startup/korvex] [--mib 1024] [--runs 7]
"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BLOCK = 16 << 20


def make_pair(path, copy, size):
    """Returns the 1-based position of the one byte the copy changes."""
    rng = random.Random(7)
    block = rng.randbytes(BLOCK)
    position = size - 4096 + 17
    with open(path, "wb") as original, open(copy, "wb") as changed:
        written = 0
        while written < size:
            part = block[: min(BLOCK, size - written)]
            original.write(part)
            changed.write(part)
            written += len(part)
        original.flush()
        changed.seek(position - 1)
        changed.write(bytes([part[(position - 1) % BLOCK] ^ 0xFF]))
    return position


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} for process {pid}")


def program_memory(korvex, path, copy, position):
    """The real program's VmRSS before F7, VmRSS once F7 reached the difference, and VmHWM."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
    import korvex_tmux  # noqa: E402
    korvex_tmux.KORVEX = os.path.abspath(korvex)
    start = str((position - 1) // 1000 * 1000 + 1)
    with korvex_tmux.Session() as session:
        os.symlink(path, os.path.join(session.dir, "file.bin"))
        os.symlink(copy, os.path.join(session.dir, "copy.bin"))
        session.start(["file.bin"])
        session.wait_until("PRESS THE ENTER KEY TO GO ON", 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "READY" in rows[18] and rows[16][16:36].strip() == "1")
        session.send("F6")
        session.wait_until(lambda rows: " Compare With " in "".join(rows))
        session.type("copy.bin")
        session.send("Enter")
        session.wait_until(lambda rows: " Compare With " not in "".join(rows) and "READY" in rows[18])
        before = status_kib(session.pid, "VmRSS")
        session.send("F7")
        session.wait_until(lambda rows: rows[16][16:36].strip() == start and "READY" in rows[18], timeout=120)
        after, peak = status_kib(session.pid, "VmRSS"), status_kib(session.pid, "VmHWM")
        session.send("M-x")
        session.wait_for_exit()
    return before, after, peak


def timed(command):
    started = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, LC_ALL="C"))
    took = time.perf_counter() - started
    if done.returncode not in (0, 1):
        raise RuntimeError(f"{command[0]} failed: {done.stderr.strip()}")
    return took, done.stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--korvex")
    parser.add_argument("--mib", type=int, default=1024)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    if shutil.which("cmp") is None:
        print("cmp is not installed: nothing to compare with")
        return 0
    with tempfile.TemporaryDirectory(prefix="korvex-compare-") as directory:
        path, copy = os.path.join(directory, "file.bin"), os.path.join(directory, "copy.bin")
        size = args.mib << 20
        position = make_pair(path, copy, size)
        warm(path)
        warm(copy)
        times = {"cmp": [], "korvex": []}
        memory = None
        rng = random.Random()
        for _ in range(args.runs):
            order = ["cmp", "korvex"]
            rng.shuffle(order)
            for who in order:
                if who == "cmp":
                    took, out = timed(["cmp", path, copy])
                    found = re.search(r"differ: (?:byte|char) (\d+)", out)
                    if not found or int(found.group(1)) != position:
                        print(f"cmp said {out!r}, expected byte {position}", file=sys.stderr)
                        return 1
                else:
                    took, out = timed([args.driver, path, copy])
                    fields = out.split()
                    if fields[1] != str(position):
                        print(f"the compare walk found {out!r}, expected {position}", file=sys.stderr)
                        return 1
                    memory = [int(f) for f in fields[2:5]]
                times[who].append(took)
        ours, theirs = statistics.median(times["korvex"]), statistics.median(times["cmp"])
        print(f"two files of {size} bytes in the page cache, one difference at {position}, "
              f"median of {args.runs} rounds in random order")
        print(f"korvex compare (F7): {ours:.3f} s = {size / ours / 1e9:.2f} GB/s of each file")
        print(f"cmp:                 {theirs:.3f} s = {size / theirs / 1e9:.2f} GB/s of each file")
        print(f"ratio korvex / cmp: {ours / theirs:.2f} ({'at most' if ours <= theirs else 'more than'} 1.0)")
        print(f"driver memory: resident {memory[0]} KiB before the walk, {memory[1]} KiB after it, "
              f"peak {memory[2]} KiB")
        if args.korvex:
            before, after, peak = program_memory(args.korvex, path, copy, position)
            print(f"korvex memory: resident {before} KiB before F7, {after} KiB once F7 reached the "
                  f"difference, peak {peak} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
