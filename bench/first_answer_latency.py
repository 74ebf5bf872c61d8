#!/usr/bin/env python3
"""The time from a line typed at a pseudo-terminal to tul-factor's answer on
it: tul-factor runs on a fresh pty with --threads=N, a line is written to the
keyboard side once the answer to the one before has come, and the time until
the whole answer is on the screen is taken for each line. Prints the median,
the 99th percentile and the largest, in microseconds.
Usage: bench/first_answer_latency.py TUL_FACTOR THREADS [LINES]   (default 1000)
Pin it with taskset like any benchmark."""
import os
import pty
import statistics
import sys
import time


def main():
    program, threads = sys.argv[1], sys.argv[2]
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    pid, master = pty.fork()
    if pid == 0:
        os.execv(program, [program, "--threads=" + threads])
    times = []
    values = ["360", "18446744073709551557", "8999999996829329779", "97"]
    for i in range(lines):
        value = values[i % len(values)]
        start = time.perf_counter_ns()
        os.write(master, (value + "\n").encode())
        seen = b""
        # The echo of the line comes first, then the answer and its line end.
        while not seen.endswith(b"\r\n") or seen.count(b"\r\n") < 2:
            seen += os.read(master, 4096)
        times.append((time.perf_counter_ns() - start) / 1000)
        if not seen.split(b"\r\n")[1].startswith((value + ":").encode()):
            sys.exit("unexpected screen: %r" % seen)
    os.write(master, b"\x04")
    os.waitpid(pid, 0)
    times.sort()
    print("threads=%s lines=%d median=%.0fus p99=%.0fus max=%.0fus" % (
        threads, lines, statistics.median(times), times[int(0.99 * len(times))], times[-1]))


main()
