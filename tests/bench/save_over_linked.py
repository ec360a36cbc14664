"""Peak memory of Save as File over a 2 GiB file with two names: starts the real korvex in
tmux on a small file, saves its block over LINKED.BIN (which has a second name, so it is
written in place and its old contents go into the journal, copied in pieces), and reads
VmHWM from /proc once the window says READY again. The file is sparse with stretches of data
(by default 1 MiB of every 32 MiB, 64 MiB in all), which the journal copies; --dense writes
every byte. Prints the peak beside the peak of the same start without the save, and fails
(status 1) when the save's peak reaches the limit.

    python3 tests/bench/save_over_linked.py --korvex build/startup/korvex [--limit-kib 8192] [--dense]
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import korvex_tmux  # noqa: E402

PROMPT = "PRESS THE ENTER KEY TO GO ON"
SIZE = 2 * 1024 ** 3
STRETCH = 1024 ** 2
EVERY = 32 * 1024 ** 2


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"no {field} for process {pid}")


def make_target(path, dense):
    """LINKED.BIN of SIZE bytes, and OTHER.BIN, its second name."""
    chunk = bytes(i * 7 % 251 for i in range(STRETCH))
    with open(path, "wb") as f:
        if dense:
            for _ in range(SIZE // STRETCH):
                f.write(chunk)
        else:
            for at in range(0, SIZE, EVERY):
                f.seek(at)
                f.write(chunk)
            f.truncate(SIZE)
    os.link(path, os.path.join(os.path.dirname(path), "OTHER.BIN"))


def dos_name(host_path):
    return "C:" + host_path.upper().replace("/", "\\")


def measure(save, dense):
    """The peak and the seconds the save took (0 without the save)."""
    with korvex_tmux.Session() as session:
        with open(os.path.join(session.dir, "DATA.BIN"), "wb") as f:
            f.write(bytes(65 + i % 26 for i in range(2500)))
        target = os.path.join(session.dir, "LINKED.BIN")
        if save:
            make_target(target, dense)
        session.start(["data.bin"])
        session.wait_until(PROMPT, 7, 0)
        session.send("Enter")
        session.wait_until(lambda rows: "READY" in rows[18] and rows[15][58:].strip() == "1000")
        took = 0.0
        if save:
            session.send("M-v")
            session.wait_until(lambda rows: any("File Name:" in row for row in rows))
            session.type(dos_name(target))
            session.send("Enter")
            session.wait_until(lambda rows: any(dos_name(target) in row for row in rows))
            started = time.monotonic()
            session.send("Enter")
            deadline = time.monotonic() + 600
            while os.path.getsize(target) != 1002 or any(name.startswith(".korvex-journal-")
                                                         for name in os.listdir(session.dir)):
                if time.monotonic() > deadline:
                    raise RuntimeError("the save did not finish")
                time.sleep(0.05)
            took = time.monotonic() - started
            session.wait_until(lambda rows: "READY" in rows[18], timeout=60)
            with open(os.path.join(session.dir, "OTHER.BIN"), "rb") as f:
                if f.read() != bytes(65 + i % 26 for i in range(1000)) + b"\r\n":
                    raise RuntimeError("the second name does not show the saved block")
        peak = status_kib(session.pid, "VmHWM")
        session.send("M-x")
        session.wait_for_exit()
    return peak, took


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--limit-kib", type=int, default=8 * 1024)
    parser.add_argument("--dense", action="store_true")
    args = parser.parse_args()
    korvex_tmux.KORVEX = os.path.abspath(args.korvex)
    idle, _ = measure(False, args.dense)
    peak, took = measure(True, args.dense)
    kind = "dense" if args.dense else f"sparse, {SIZE // EVERY * STRETCH // 1024 ** 2} MiB of data"
    print(f"Save as File over a 2 GiB file with two names ({kind}): peak memory (VmHWM) {peak} KiB, "
          f"{peak - idle:+d} KiB beside the same start without the save ({idle} KiB); the save took "
          f"{took:.2f} s; limit {args.limit_kib} KiB")
    return 0 if peak < args.limit_kib else 1


if __name__ == "__main__":
    sys.exit(main())
