#!/usr/bin/env python3
"""Times `talvo checks` over a generated C and Fortran project.

In the same run, over the same compilation database entries, it measures:
  - the compilers' own front ends: clang-19 -fsyntax-only over the C files
    and gfortran -fsyntax-only over the Fortran files (in database order);
  - the analysis library's own visit of every check, as talvo checks asks
    for it (zq-trace --quiet --checks): the baseline of the driver;
  - talvo checks without a database, with a new database and again with
    that database (every file reused from the cache).
Each command runs --repeat times; the best wall-clock time counts. The
driver's overhead is talvo checks over zq-trace --quiet.

usage: driver-bench.py BUILD_DIR [--c 150] [--fortran 60] [--repeat 3]
                       [--keep DIR]
"""
import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def best_time(command, repeat, cwd, setup=None, env=None):
    """The best wall-clock and the best CPU (user + system) seconds."""
    walls, cpus = [], []
    for _ in range(repeat):
        if setup:
            setup()
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        walls.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime - before.ru_utime +
                    after.ru_stime - before.ru_stime)
    return min(walls), min(cpus)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--c", type=int, default=150)
    parser.add_argument("--fortran", type=int, default=60)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--keep")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    talvo = os.path.join(build, "bin", "talvo")
    trace = os.path.join(build, "bin", "zq-trace")
    root = args.keep or tempfile.mkdtemp(prefix="talvo-bench-")
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "make-project.py"),
                        root, "--c", str(args.c), "--fortran",
                        str(args.fortran)], check=True, stdout=subprocess.DEVNULL)
        database = os.path.join(root, "compile_commands.json")
        with open(database) as f:
            entries = json.load(f)
        env = dict(os.environ, TALVO_TESTABLE="1", TALVO_METRICS_OPTOUT="1")
        rows = []

        c_files = [os.path.join(e["directory"], e["file"]) for e in entries
                   if e["file"].endswith(".c")]
        rows.append(("clang-19 -fsyntax-only (C files)",
                     best_time(["clang-19", "-fsyntax-only", "-w"] + c_files,
                               args.repeat, root)))
        fdir = os.path.join(root, "fortran")
        moddir = os.path.join(root, "mod")
        os.makedirs(moddir, exist_ok=True)
        # Providers first: the database lists the chain backwards.
        f_files = sorted(e["file"] for e in entries if e["file"].startswith("chain_"))
        f_files.append("driver.f90")
        rows.append(("gfortran -fsyntax-only (Fortran files)",
                     best_time(["gfortran", "-fsyntax-only", "-J", moddir] + f_files,
                               args.repeat, fdir)))
        rows.append(("zq-trace --quiet --checks (library visit)",
                     best_time([trace, "--quiet", "--checks", database], args.repeat, root,
                               env=env)))
        rows.append(("talvo checks",
                     best_time([talvo, "checks", "-p", database], args.repeat,
                               root, env=env)))
        db = os.path.join(root, "bench.db")

        def fresh():
            if os.path.exists(db):
                os.remove(db)
        rows.append(("talvo checks --db (new database)",
                     best_time([talvo, "checks", "-p", database, "--db", db],
                               args.repeat, root, setup=fresh, env=env)))
        rows.append(("talvo checks --db (cached)",
                     best_time([talvo, "checks", "-p", database, "--db", db],
                               args.repeat, root, env=env)))

        print(f"project: {len(entries)} entries ({args.c} C files, one of "
              f"which does not compile; {args.fortran + 1} Fortran files)")
        print(f"  {'':48s} {'wall':>8s} {'cpu':>8s}")
        for name, (wall, cpu) in rows:
            print(f"  {name:48s} {wall:8.3f} {cpu:8.3f} s")
        (visit_wall, visit_cpu), (checks_wall, checks_cpu) = rows[2][1], rows[3][1]
        print(f"  driver overhead over the library visit: wall "
              f"{(checks_wall / visit_wall - 1) * 100:+.1f}%, cpu "
              f"{(checks_cpu / visit_cpu - 1) * 100:+.1f}%")
        print(f"  cached --db run speed-up: "
              f"{rows[4][1][0] / rows[5][1][0]:.1f}x (wall)")
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
