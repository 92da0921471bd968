#!/usr/bin/env python3
"""Cross-check of the parallel-correctness defects on runnable programs.

defects/ holds OpenMP programs with one classic defect each (NAME.c); the
test writes their corrected versions (NAME.fixed.c) by the edits of FIXES
and asks zq-trace for the
checks: each defective program must get exactly its defect and no other,
each corrected one none. Then every program is built with OpenMP and run
with 1 and 4 threads and compared with the sequential program (built
without OpenMP): the corrected programs must agree with it; the defects
whose effect does not depend on timing (a private copy read after the loop
or before it is written) must not. The races are run and their outcome
printed, not judged: a race need not show in a given run. Offloading runs
on the host here, where a short map range changes nothing.

  defects.py --trace=ZQ_TRACE --work=DIR
"""
import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "defects")
EXPECTED = {"reduction": "ZQD002", "recurrence": "ZQD007", "temporary": "ZQD010",
            "privatization": "ZQD009", "lastprivate": "ZQD011", "maprange": "ZQD005"}
DETERMINISTIC = {"privatization", "lastprivate"}
# The correction of each defect: the text replaced and its replacement (a
# recurrence is corrected by running its loop sequentially).
FIXES = {"reduction": ("parallel for\n", "parallel for reduction(+:s)\n"),
         "recurrence": ("#pragma omp parallel for\n", ""),
         "temporary": ("parallel for\n", "parallel for private(t)\n"),
         "privatization": ("private(base)", "firstprivate(base)"),
         "lastprivate": ("private(t)", "lastprivate(t)"),
         "maprange": ("a[0:N]", "a[0:N+1]")}
CHECK = re.compile(r"^Check: (ZQD\d+) (\S+):\d+:\d+ ")


def run(source, work, openmp, threads):
    os.makedirs(work, exist_ok=True)
    exe = os.path.join(work, "a.out")
    flags = ["-fopenmp", "-foffload=disable"] if openmp else ["-Wno-unknown-pragmas"]
    built = subprocess.run(["gcc", "-O0", *flags, source, "-o", exe], capture_output=True,
                           text=True)
    if built.returncode:
        return "build failed: " + built.stderr
    env = dict(os.environ, OMP_NUM_THREADS=str(threads), OMP_DYNAMIC="false")
    return subprocess.run([exe], capture_output=True, text=True, env=env, timeout=120).stdout


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--trace", required=True)
    p.add_argument("--work", required=True)
    args = p.parse_args()
    programs = os.path.join(args.work, "programs")
    os.makedirs(programs, exist_ok=True)
    for name, (old, new) in FIXES.items():
        with open(os.path.join(PROGRAMS, name + ".c")) as f:
            text = f.read()
        assert old in text, f"{name}.c: no '{old.strip()}' to correct"
        for suffix, body in ((".c", text), (".fixed.c", text.replace(old, new, 1))):
            with open(os.path.join(programs, name + suffix), "w") as f:
                f.write(body)
    sources = sorted(f for f in os.listdir(programs) if f.endswith(".c"))
    db = [{"directory": programs, "file": s, "command": f"gcc -fopenmp -c {s} -o /dev/null"}
          for s in sources]
    db_path = os.path.join(args.work, "compile_commands.json")
    with open(db_path, "w") as f:
        json.dump(db, f)
    ran = subprocess.run([args.trace, "--checks-only", f"--root={programs}", db_path],
                         capture_output=True, text=True)
    found = {s: set() for s in sources}
    for line in ran.stdout.splitlines():
        m = CHECK.match(line)
        if m:
            found.setdefault(m.group(2), set()).add(m.group(1))

    failures = []
    for s in sources:
        name = s.split(".")[0]
        fixed = s.endswith(".fixed.c")
        want = set() if fixed else {EXPECTED[name]}
        if found[s] != want:
            failures.append(f"{s}: checks {sorted(found[s])}, expected {sorted(want)}")
        src = os.path.join(programs, s)
        sequential = run(src, os.path.join(args.work, s, "seq"), False, 1)
        outputs = {n: run(src, os.path.join(args.work, s, "omp"), True, n) for n in (1, 4)}
        differs = [n for n, out in outputs.items() if out != sequential]
        print(f"{s}: sequential {sequential.strip()!r}, "
              + ", ".join(f"{n} thread(s) {out.strip()!r}" for n, out in outputs.items())
              + (f" (differs with {differs})" if differs else " (same)"))
        if fixed and differs:
            failures.append(f"{s}: the corrected program differs from the sequential one")
        if not fixed and name in DETERMINISTIC and len(differs) != 2:
            failures.append(f"{s}: the defect does not change the result")
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
