#!/usr/bin/env python3
"""Times `talvo checks` in text, JSON and SARIF on a generated project.

Generates a C and Fortran project of N files (200 by default) with a
compilation database, runs `talvo checks` in each output format several
times, and prints the median wall time of each format and how much the JSON
and SARIF writers add over the text report.

usage: checks-formats-bench.py BUILD_DIR [--files 200] [--runs 5] [--keep DIR]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

C_TEMPLATE = """\
double g_{n};

double dot_{n}(int n, const double *a, const double *b) {{
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += a[i] * b[i] + g_{n};
  return s;
}}

void stencil_{n}(int n, double *out, const double *in) {{
  for (int i = 1; i < n - 1; i++)
    out[i] = 0.25 * in[i - 1] + 0.5 * in[i] + 0.25 * in[i + 1];
}}
"""

F_TEMPLATE = """\
subroutine scale_{n}(n, a, x)
  integer :: n, i
  real :: a, x(n)
  do i = 1, n
    x(i) = a * x(i)
  end do
end subroutine scale_{n}
"""


def generate(root, count):
    entries = []
    for n in range(count):
        fortran = n % 4 == 3
        name = f"unit_{n}.f90" if fortran else f"unit_{n}.c"
        with open(os.path.join(root, name), "w") as f:
            f.write((F_TEMPLATE if fortran else C_TEMPLATE).format(n=n))
        compiler = "gfortran" if fortran else "gcc"
        entries.append({"directory": root, "file": name,
                        "arguments": [compiler, "-O2", "-c", name]})
    with open(os.path.join(root, "compile_commands.json"), "w") as f:
        json.dump(entries, f, indent=1)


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
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep")
    args = parser.parse_args()
    talvo = os.path.join(os.path.abspath(args.build_dir), "bin", "talvo")
    root = args.keep or tempfile.mkdtemp(prefix="talvo-checks-bench-")
    os.makedirs(root, exist_ok=True)
    generate(root, args.files)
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
