"""Peak memory of the real korvex with a file loaded: starts it in tmux on a 2500-byte
file named on the command line, pages through the file, reads VmHWM from /proc and prints
it. Fails (status 1) when the peak reaches the limit.

    python3 tests/bench/peak_memory.py --korvex build/startup/korvex [--limit-kib 8192]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import korvex_tmux  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} for process {pid}")


def measure():
    with korvex_tmux.Session() as session:
        with open(os.path.join(session.dir, "DATA.BIN"), "wb") as f:
            f.write(bytes(i * 7 % 256 for i in range(2500)))
        session.start(["data.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "READY" in rows[18] and rows[15][58:].strip() == "1000")
        for key, end in (("M-n", "2000"), ("M-n", "2500"), ("M-p", "2000"), ("M-p", "1000")):
            session.send(key)
            session.wait_until(lambda rows, end=end: rows[16][58:].strip() == end)
        pid = session.pid
        peak, resident = status_kib(pid, "VmHWM"), status_kib(pid, "VmRSS")
        session.send("M-x")
        status = session.wait_for_exit()
    return peak, resident, status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--limit-kib", type=int, default=8 * 1024)
    args = parser.parse_args()
    korvex_tmux.KORVEX = os.path.abspath(args.korvex)
    peak, resident, status = measure()
    print(f"korvex peak memory (VmHWM): {peak} KiB = {peak / 1024:.2f} MiB; "
          f"resident at the end: {resident} KiB; limit {args.limit_kib} KiB")
    if status != 0:
        print(f"korvex ended with status {status}", file=sys.stderr)
        return 1
    return 0 if peak < args.limit_kib else 1


if __name__ == "__main__":
    sys.exit(main())
