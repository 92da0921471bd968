#!/usr/bin/env python3
"""Times a visit of the analysis library over generated C projects.

For projects of 10, 100 and 1000 files it measures, in the same run:
  - clang-19 -fsyntax-only over all files (one compiler process),
  - a full visit (zq-trace --quiet), no database,
  - the same visit with every check asked for (zq-trace --quiet --checks);
    these two alternate for --rounds rounds and their medians are shown,
    since one run of each is at the mercy of a busy machine,
  - a visit with a new database, then a second (cached) visit.
and prints seconds and seconds per 1000 lines.

usage: visit-bench.py BUILD_DIR [--sizes 10,100,1000] [--rounds 5] [--keep DIR]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

FILE_TEMPLATE = """\
#include <math.h>
#include <stddef.h>

double dot_{n}(size_t n, const double *a, const double *b) {{
  double s = 0.0;
  for (size_t i = 0; i < n; i++)
    s += a[i] * b[i];
  return s;
}}

void axpy_{n}(int n, double alpha, const double *x, double *y) {{
  for (int i = 0; i < n; i++)
    y[i] = alpha * x[i] + y[i];
}}

void transpose_{n}(double out[64][64], double in[64][64]) {{
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++)
      out[j][i] = in[i][j];
}}

void scatter_{n}(int n, const int *idx, const double *v, double *acc) {{
  for (int i = 0; i < n; i++)
    acc[idx[i]] += v[i];
}}

void smooth_{n}(int n, double *u) {{
  for (int i = 1; i < n; i++)
    u[i] = 0.5 * (u[i] + u[i - 1]);
}}

double norm_{n}(int n, const float *v) {{
  double s = 0;
  int k = 0;
  while (k < n) {{
    s += sqrt(v[k] * v[k]);
    k++;
  }}
  return s;
}}
"""


def generate(root, count):
    entries = []
    lines = 0
    for n in range(count):
        name = "unit%04d.c" % n
        text = FILE_TEMPLATE.format(n=n)
        lines += text.count("\n")
        with open(os.path.join(root, name), "w") as f:
            f.write(text)
        entries.append({"directory": root, "arguments": ["gcc", "-O2", "-c", name], "file": name})
    with open(os.path.join(root, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    return lines


def timed(cmd, cwd):
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def clang_syntax_only(root, count):
    files = ["unit%04d.c" % n for n in range(count)]
    total = 0.0
    for start in range(0, count, 200):  # keep command lines short
        total += timed(["clang-19", "-fsyntax-only", "-O2"] + files[start:start + 200], root)
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--sizes", default="10,100,1000")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keep")
    args = parser.parse_args()
    trace = os.path.join(os.path.abspath(args.build), "bin", "zq-trace")
    print("%6s %7s | %9s %9s %6s | %9s %9s %6s" % ("files", "lines", "clang s", "visit s", "ratio",
                                                 "db-new s", "cached s", "ratio"))
    for count in [int(s) for s in args.sizes.split(",")]:
        root = tempfile.mkdtemp(prefix="zq-bench-%d-" % count, dir=args.keep)
        try:
            lines = generate(root, count)
            db = os.path.join(root, "analysis.db")
            cc = os.path.join(root, "compile_commands.json")
            clang = clang_syntax_only(root, count)
            visits, checked = [], []
            for _ in range(max(1, args.rounds)):
                visits.append(timed([trace, "--quiet", cc], root))
                checked.append(timed([trace, "--quiet", "--checks", cc], root))
            visit = statistics.median(visits)
            checks = statistics.median(checked)
            first = timed([trace, "--quiet", "--db=" + db, cc], root)
            cached = timed([trace, "--quiet", "--db=" + db, cc], root)
            print("%6d %7d | %9.3f %9.3f %6.2f | %9.3f %9.3f %6.2f" %
                  (count, lines, clang, visit, visit / clang, first, cached, cached / first))
            print("%6s %7s | %9.4f %9.4f %6s | %9.4f %9.4f   (seconds per 1000 lines)" %
                  ("", "", clang * 1000 / lines, visit * 1000 / lines, "", first * 1000 / lines,
                   cached * 1000 / lines))
            print("%6s %7s | visit with every check: %.3f s (%+.1f%%), medians of %d rounds" %
                  ("", "", checks, 100 * (checks - visit) / visit, len(visits)))
        finally:
            if not args.keep:
                shutil.rmtree(root)


if __name__ == "__main__":
    main()
