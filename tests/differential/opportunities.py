#!/usr/bin/env python3
"""Soundness of the parallelisation opportunities over the kernels.

Every loop of kernels/ is listed in kernels.table with the verdict of a
hand analysis. The engine's checks are taken with zq-trace; the test
fails when a multithreading, vectorization or offloading opportunity
(ZQR050 to ZQR057) is reported at a loop that the hand analysis calls
sequential, at a place that is not a loop of the table, or when a
parallel-correctness defect (ZQD) is reported on these unannotated
kernels.

  opportunities.py --trace=ZQ_TRACE --work=DIR
"""
import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from differential import KERNELS, compiler, read_table  # noqa: E402

OPPORTUNITIES = {f"ZQR0{n}" for n in range(50, 58)}
CHECK = re.compile(r"^Check: (\S+) (\S+):(\d+):\d+ ")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--trace", required=True)
    p.add_argument("--work", required=True)
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    sources = sorted(f for f in os.listdir(KERNELS) if f.endswith((".c", ".f90", ".f")))
    db = [{"directory": KERNELS, "file": s,
           "command": f"{compiler(s)} -O0 -fopenmp -c {s} -o {os.path.join(args.work, s)}.o"}
          for s in sources]
    db_path = os.path.join(args.work, "compile_commands.json")
    with open(db_path, "w") as f:
        json.dump(db, f)
    ran = subprocess.run([args.trace, "--checks-only", f"--root={KERNELS}", db_path],
                         capture_output=True, text=True)
    if ran.returncode:
        print(ran.stdout, ran.stderr, sep="\n")
        print("FAIL: zq-trace failed")
        return 1
    table = read_table()
    failures, reported = [], {}
    for line in ran.stdout.splitlines():
        m = CHECK.match(line)
        if not m:
            continue
        ident, where = m.group(1), f"{m.group(2)}:{m.group(3)}"
        if ident.startswith("ZQD"):
            failures.append(f"{where}: defect {ident} on an unannotated kernel")
        if ident not in OPPORTUNITIES:
            continue
        reported.setdefault(where, []).append(ident)
        hand = table.get(where, ("not a loop",))[0]
        if hand != "parallel":
            failures.append(f"{where}: {ident} at a loop the hand analysis calls {hand}")
    parallel = sum(1 for h, _, _ in table.values() if h == "parallel")
    print(f"loops: {len(table)}, parallel by hand: {parallel}, "
          f"loops with an opportunity: {len(reported)}, "
          f"opportunities: {sum(len(v) for v in reported.values())}")
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
