#!/usr/bin/env python3
"""Times `talvo checks` in text, JSON and SARIF on a generated project.

Generates the C and Fortran project of make-project.py (150 C and 50
Fortran files by default), runs `talvo checks` in each output format several
times, and prints the median wall and CPU time of each format and how much
the JSON and SARIF writers add over the text report.

usage: checks-formats-bench.py BUILD_DIR [--c 150] [--fortran 50] [--runs 5]
                               [--keep DIR]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import tempfile
import time

def generate(root, c_files, fortran_files):
    """The project of make-project.py beside this script."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "make-project.py")
    subprocess.run(["python3", script, root, "--c", str(c_files),
                    "--fortran", str(fortran_files)], check=True,
                   stdout=subprocess.DEVNULL)


def time_run(talvo, root, extra):
    command = [talvo, "checks", "--compile-commands",
               os.path.join(root, "compile_commands.json"), root] + extra
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, cwd=root, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--c", type=int, default=150)
    parser.add_argument("--fortran", type=int, default=50)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep")
    args = parser.parse_args()
    talvo = os.path.join(os.path.abspath(args.build_dir), "bin", "talvo")
    root = args.keep or tempfile.mkdtemp(prefix="talvo-checks-bench-")
    os.makedirs(root, exist_ok=True)
    generate(root, args.c, args.fortran)
    formats = {"text": [], "json": ["--json"], "sarif": ["--sarif"]}
    # Rounds alternate the formats, so that a slower spell of the machine
    # weighs on each of them alike.
    times = {name: [] for name in formats}
    for _ in range(args.runs):
        for name, extra in formats.items():
            times[name].append(time_run(talvo, root, extra))
    # CPU time (the tool and the compilers it runs) is steadier than wall
    # time on a busy machine.
    for index, label in ((0, "wall"), (1, "cpu")):
        medians = {name: statistics.median(run[index] for run in runs)
                   for name, runs in times.items()}
        for name, seconds in medians.items():
            overhead = 100.0 * (seconds - medians["text"]) / medians["text"]
            print(f"{label:4} {name:6} {seconds:8.3f} s  "
                  f"{overhead:+6.1f}% over text")
    if not args.keep:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
