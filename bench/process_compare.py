#!/usr/bin/env python3
"""Whole processes against their peer, as the user waits for them: each command is
started as a new process, pinned to the same cores (taskset), the commands taking
turns run after run (paired runs), and the medians of their wall time and CPU time
(user + system, of the process and its children) are printed with the ratios.

    process_compare.py [--runs N] [--cores LIST] [--warmup N] NAME=COMMAND ... 

The first command is the one measured, the others its peers. Prints one line a
command ("NAME: wall W ms, CPU C ms (median of N)") and, for each peer, the ratios
of the first command's figures to that peer's. With --json FILE the medians are
written there as well, for bench/run's summary.
"""
import argparse
import json
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(command, cores):
    argv = (["taskset", "-c", cores] if cores else []) + command
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    stderr = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"process_compare: {' '.join(command)} failed: {stderr.strip()[-400:]}")
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--cores", default="")
    parser.add_argument("--json", default="")
    parser.add_argument("commands", nargs="+")
    options = parser.parse_args()
    named = []
    for text in options.commands:
        name, _, command = text.partition("=")
        named.append((name, shlex.split(command)))
    figures = {name: ([], [], []) for name, _ in named}
    for run in range(options.warmup + options.runs):
        for name, command in named:
            wall, cpu, rss = run_once(command, options.cores)
            if run >= options.warmup:
                figures[name][0].append(wall)
                figures[name][1].append(cpu)
                figures[name][2].append(rss)
    medians = {}
    for name, _ in named:
        walls, cpus, rss = figures[name]
        medians[name] = {"wall_ms": statistics.median(walls), "cpu_ms": statistics.median(cpus),
                         "peak_mib": statistics.median(rss)}
        m = medians[name]
        print(f"{name}: wall {m['wall_ms']:.1f} ms, CPU {m['cpu_ms']:.1f} ms, peak {m['peak_mib']:.0f} MiB"
              f" (median of {options.runs}; wall {min(walls):.1f}-{max(walls):.1f} ms)")
    first = named[0][0]
    for name, _ in named[1:]:
        print(f"{first} / {name}: wall {medians[first]['wall_ms'] / medians[name]['wall_ms']:.2f} x,"
              f" CPU {medians[first]['cpu_ms'] / max(medians[name]['cpu_ms'], 0.001):.2f} x")
    if options.json:
        with open(options.json, "w") as out:
            json.dump(medians, out)


if __name__ == "__main__":
    sys.exit(main())
