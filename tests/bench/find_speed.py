"""Find's speed beside grep's: builds a file of text lines (1 GiB unless --mib says
otherwise) with one needle near its end, reads it once so that it sits in the page cache,
then times, turn about in the same run, `LC_ALL=C grep -c -F NEEDLE FILE` and the driver
that runs Find's search (as programs, start-up included). Prints the best time of each,
the ratio ours / grep's and our GB/s. Fails only when a search gives a wrong answer, never
on timing noise.

    python3 tests/bench/find_speed.py --driver build/tests/bench/korvex_find_driver [--mib 1024] [--runs 5]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

NEEDLE = "KORVEX-NEEDLE-4711"


def make_file(path, size):
    rng = random.Random(1)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(5000)]
    lines = [" ".join(rng.choice(words) for _ in range(rng.randint(3, 14))) for _ in range(20000)]
    block = ("\n".join(lines) + "\n").encode()
    tail = f"\nthe {NEEDLE} is here\n".encode()
    with open(path, "wb") as f:
        written = 0
        while written + len(block) <= size - len(tail):
            f.write(block)
            written += len(block)
        f.write(b"x" * (size - len(tail) - written))
        f.write(tail)
    return size - len(tail) + len("\nthe ") + 1  # the needle's 1-based position


def timed(command, env=None):
    started = time.perf_counter()
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    took = time.perf_counter() - started
    if done.returncode not in (0, 1):
        raise RuntimeError(f"{command[0]} failed: {done.stderr.strip()}")
    return took, done.stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--mib", type=int, default=1024)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if shutil.which("grep") is None:
        print("grep is not installed: nothing to compare with")
        return 0
    with tempfile.TemporaryDirectory(prefix="korvex-find-") as directory:
        path = os.path.join(directory, "lines.txt")
        size = args.mib << 20
        position = make_file(path, size)
        with open(path, "rb") as f:
            while f.read(1 << 24):
                pass
        grep_env = dict(os.environ, LC_ALL="C")
        ours, theirs = [], []
        for _ in range(args.runs):
            took, out = timed(["grep", "-c", "-F", NEEDLE, path], grep_env)
            if out != "1":
                print(f"grep counted {out!r} lines, expected 1", file=sys.stderr)
                return 1
            theirs.append(took)
            took, out = timed([args.driver, path, NEEDLE])
            if out.split()[1] != str(position):
                print(f"Find found {out!r}, expected the needle at {position}", file=sys.stderr)
                return 1
            ours.append(took)
        best_ours, best_grep = min(ours), min(theirs)
        ratio = best_ours / best_grep
        print(f"file {size} bytes in the page cache, needle at {position}, best of {args.runs}")
        print(f"korvex Find: {best_ours:.3f} s = {size / best_ours / 1e9:.2f} GB/s")
        print(f"grep -c -F:  {best_grep:.3f} s = {size / best_grep / 1e9:.2f} GB/s")
        print(f"ratio korvex / grep: {ratio:.2f} ({'at most' if ratio <= 1.0 else 'more than'} 1.0)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
