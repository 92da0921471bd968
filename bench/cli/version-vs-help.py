#!/usr/bin/env python3
"""Compares the wall time of `talvo --version` with `talvo --help`.

Both print a fixed text and end; --version should cost no more than --help
(it must not load libclang or LLVM to name their versions). The two commands
run alternately, so that both see the same machine load, and the medians and
quartiles are printed.

usage: version-vs-help.py BUILD_DIR [--runs 101]
"""
import argparse
import os
import statistics
import subprocess
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=101)
    args = parser.parse_args()
    talvo = os.path.join(os.path.abspath(args.build_dir), "bin", "talvo")
    env = {k: v for k, v in os.environ.items() if not k.startswith("TALVO")}
    env.pop("PAGER", None)

    commands = {"--version": [talvo, "--version"], "--help": [talvo, "--help"]}
    times = {name: [] for name in commands}
    for _ in range(args.runs):
        for name, command in commands.items():
            start = time.perf_counter()
            subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - start)
    print("%-10s %10s %10s %10s" % ("command", "q1 ms", "median ms", "q3 ms"))
    for name, samples in times.items():
        q1, median, q3 = statistics.quantiles(samples, n=4)
        print("%-10s %10.2f %10.2f %10.2f" % (name, q1 * 1e3, median * 1e3, q3 * 1e3))


if __name__ == "__main__":
    main()
