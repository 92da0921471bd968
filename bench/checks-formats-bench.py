#!/usr/bin/env python3
"""Times `talvo checks` in text, JSON and SARIF on a generated project.

Generates the C and Fortran project of make-project.py (150 C and 50
Fortran files by default), runs `talvo checks` in each output format several
times, and prints the median wall time of each format and how much the JSON
and SARIF writers add over the text report.

usage: checks-formats-bench.py BUILD_DIR [--c 150] [--fortran 50] [--runs 5]
                               [--keep DIR]
"""
import argparse
import os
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
    start = time.perf_counter()
    subprocess.run(command, cwd=root, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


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
    medians = {}
    for name, extra in formats.items():
        times = [time_run(talvo, root, extra) for _ in range(args.runs)]
        medians[name] = statistics.median(times)
    for name, seconds in medians.items():
        overhead = 100.0 * (seconds - medians["text"]) / medians["text"]
        print(f"{name:6} {seconds:8.3f} s  {overhead:+6.1f}% over text")
    if not args.keep:
        shutil.rmtree(root)


if __name__ == "__main__":
    main()
