#!/usr/bin/env python3
"""Differential test of the engine's parallel verdicts.

Every loop of the kernels in kernels/ is analysed; for each loop the engine
calls parallel, zq-autofix writes one copy of the source with only that
loop's AutoFix (OpenMP multithreading, OpenMP tasks, Fortran do concurrent,
and OpenMP offloading built for the host with -foffload=disable). Each copy
is built and run with 1 and with 8 threads, and its output is compared
with the sequential program's (numbers with a relative tolerance, since
reductions reorder sums).

kernels.table lists every loop with the verdict of a hand analysis and the
engine's verdict; the test fails when the engine's verdicts differ from the
table, when the engine calls parallel a loop the hand analysis does not,
or when any variant fails to build or gives other results.

  differential.py --autofix=ZQ_AUTOFIX --work=DIR [--jobs=N] [--update]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from programs import KERNELS, build_and_run, compiler, same, usable_cores  # noqa: E402

TABLE = os.path.join(HERE, "kernels.table")
FLAGS = {"omp": ["-fopenmp"], "target": ["-fopenmp", "-foffload=disable"],
         "tasking": ["-fopenmp"], "native": []}
KINDS = ["--kind=omp:1", "--kind=target:5", "--kind=tasking:3", "--kind=native:8"]


def read_table():
    rows = {}
    with open(TABLE) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                rows[line[0]] = (line[1], line[2], " ".join(line[3:]))
    return rows


def write_table(loops, old):
    with open(TABLE, "w") as f:
        f.write("# Every loop of kernels/: where, the verdict of a hand analysis, the\n"
                "# engine's verdict, and what the loop is.\n")
        for where, (_, verdict, _) in loops.items():
            hand, _, what = old.get(where, ("?", "", ""))
            f.write(f"{where:<18} {hand:<10} {verdict:<10} {what}".rstrip() + "\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--autofix", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--jobs", type=int, default=min(8, usable_cores()))
    p.add_argument("--update", action="store_true", help="rewrite the engine's column")
    args = p.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    variants_dir = os.path.join(args.work, "variants")
    os.makedirs(variants_dir)
    sources = sorted(f for f in os.listdir(KERNELS) if f.endswith((".c", ".f90", ".f")))
    db = [{"directory": KERNELS, "file": s,
           "command": f"{compiler(s)} -O0 -fopenmp -c {s} -o {os.path.join(args.work, s)}.o"}
          for s in sources]
    db_path = os.path.join(args.work, "compile_commands.json")
    with open(db_path, "w") as f:
        json.dump(db, f)

    ran = subprocess.run([args.autofix, *KINDS, db_path, variants_dir], capture_output=True,
                         text=True)
    if ran.returncode:
        print(ran.stdout, ran.stderr, sep="\n")
        print("FAIL: zq-autofix failed")
        return 1
    loops = {}  # where -> (depth, verdict, [variant files and messages])
    for line in ran.stdout.splitlines():
        m = re.match(r"(\S+) depth=(\d+) verdict=(\w+)(.*)", line)
        if not m:
            print("FAIL: unexpected line from zq-autofix: " + line)
            return 1
        loops[m.group(1)] = (int(m.group(2)), m.group(3), m.group(4).strip())

    failures = []
    table = read_table()
    if args.update:
        write_table(loops, table)
        table = read_table()
    for where, (_, verdict, rest) in loops.items():
        if where not in table:
            failures.append(f"{where}: not in kernels.table")
            continue
        hand, engine, _ = table[where]
        if engine != verdict:
            failures.append(f"{where}: engine says {verdict}, kernels.table says {engine}")
        if verdict == "parallel" and hand != "parallel":
            failures.append(f"{where}: engine says parallel, hand analysis says {hand}")
        if "[" in rest:
            print(f"note: {where}: {rest}")
    for where in table:
        if where not in loops:
            failures.append(f"{where}: in kernels.table but not analysed")

    # The sequential outputs, then every variant with 1 and 8 threads.
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        reference = {s: pool.submit(build_and_run, os.path.join(KERNELS, s),
                                    os.path.join(args.work, "ref", s), [], [1])
                     for s in sources}
        for name in sorted(os.listdir(variants_dir)):
            kind = name.split(".")[-2]
            jobs.append((name, pool.submit(build_and_run, os.path.join(variants_dir, name),
                                           os.path.join(args.work, "run", name), FLAGS[kind],
                                           [1, 8])))
        expected = {}
        for s, fut in reference.items():
            out, err = fut.result()
            if err:
                failures.append(f"{s}: {err}")
            else:
                expected[s] = out[0][1]
        for name, fut in jobs:
            parts = name.split(".")
            source = parts[0] + "." + parts[-1]
            out, err = fut.result()
            if err:
                failures.append(f"{name}: {err}")
                continue
            for n, text in out:
                if source in expected and not same(expected[source], text):
                    failures.append(f"{name}: output with {n} threads differs")

    hand = sum(1 for h, _, _ in table.values() if h == "parallel")
    engine = sum(1 for _, v, _ in loops.values() if v == "parallel")
    found = sum(1 for w, (_, v, _) in loops.items() if v == "parallel" and table.get(w, ("",))[0] == "parallel")
    print(f"loops: {len(loops)}, parallel by hand: {hand}, parallel by the engine: {engine} "
          f"({found} of the hand's), variants run: {len(jobs)}")
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
