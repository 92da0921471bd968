#!/usr/bin/env python3
"""Times `talvo checks` over a generated C and Fortran project.

In the same run, over the same compilation database entries, it measures:
  - the compilers' own front ends: clang-19 -fsyntax-only over the C files
    and gfortran -fsyntax-only over the Fortran files, one at a time and
    JOBS at a time (xargs -P; the Fortran module chain in its order first,
    then the files that use it);
  - cppcheck --enable=all -jJOBS over the C files;
  - the analysis library's own visit of every check, as talvo checks asks
    for it (zq-trace --quiet --checks): the baseline of the driver;
  - talvo checks on one analysis thread (ZQ_JOBS=1) and on JOBS, without a
    database, with a new database and again with that database (every file
    reused from the cache).
Each command runs --repeat times; the best wall-clock time counts, with its
CPU time (user + system) and the peak resident memory of its largest
process. The machine's load average before and after each project is
printed too: on a shared machine, compare CPU times, and wall times only
with the load in view.

By default it measures two projects in one run: the generated project
(--c/--fortran/--users) and the 2,000-unit one (1700 C files, a chain of 100
Fortran modules and 200 users fanning out from it); --no-large skips the
second, --large-only the first. --talvo-only leaves out the compilers,
cppcheck and the library's own visit.

usage: driver-bench.py BUILD_DIR [--c 150] [--fortran 60] [--users 0]
                       [--jobs CORES] [--repeat 3] [--keep DIR]
                       [--no-large | --large-only] [--talvo-only]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LARGE = (1700, 100, 200)  # C files, Fortran chain, Fortran users: 2,000 units


def measure(command, repeat, cwd, setup=None, env=None):
    """The best wall-clock seconds, with the CPU seconds and the peak memory
    (MiB) of that run."""
    best = None
    with tempfile.NamedTemporaryFile("r") as out:
        for _ in range(repeat):
            if setup:
                setup()
            subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", out.name] + command,
                           cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
            out.seek(0)
            wall, user, system, rss = out.read().split()[-4:]
            run = (float(wall), float(user) + float(system), int(rss) / 1024)
            if best is None or run[0] < best[0]:
                best = run
    return best


def xargs(jobs, words, files):
    """A command that runs words over files, jobs processes at a time."""
    return ["sh", "-c", 'printf "%s\\n" "$@" | xargs -d "\\n" -n 8 -P ' + str(jobs) +
            " " + " ".join(words), "sh"] + files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--c", type=int, default=150)
    parser.add_argument("--fortran", type=int, default=60)
    parser.add_argument("--users", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--keep")
    parser.add_argument("--no-large", action="store_true")
    parser.add_argument("--large-only", action="store_true")
    parser.add_argument("--talvo-only", action="store_true")
    args = parser.parse_args()
    sizes = [(args.c, args.fortran, args.users)]
    if args.large_only:
        sizes = [LARGE]
    elif not args.no_large and sizes[0] != LARGE:
        sizes.append(LARGE)
    for n, (c, fortran, users) in enumerate(sizes):
        keep = args.keep and os.path.join(args.keep, str(n))
        bench_project(args, c, fortran, users, keep)


def load():
    return "load average %.2f %.2f %.2f" % os.getloadavg()


def bench_project(args, c, fortran, users, keep):
    build = os.path.abspath(args.build)
    talvo = os.path.join(build, "bin", "talvo")
    trace = os.path.join(build, "bin", "zq-trace")
    jobs = args.jobs
    root = keep or tempfile.mkdtemp(prefix="talvo-bench-")
    before = load()
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "make-project.py"),
                        root, "--c", str(c), "--fortran", str(fortran),
                        "--users", str(users)],
                       check=True, stdout=subprocess.DEVNULL)
        database = os.path.join(root, "compile_commands.json")
        with open(database) as f:
            entries = json.load(f)
        env = dict(os.environ, TALVO_TESTABLE="1", TALVO_METRICS_OPTOUT="1")
        rows = []

        def row(name, command, cwd=root, setup=None, run_env=None):
            rows.append((name, measure(command, args.repeat, cwd, setup, run_env)))
            return rows[-1][1]

        c_files = [os.path.join(e["directory"], e["file"]) for e in entries
                   if e["file"].endswith(".c")]
        # The chain in its order (each module needs the one before it), then
        # the files that only use it.
        chain = sorted(e["file"] for e in entries if e["file"].startswith("chain_"))
        users = ["driver.f90"] + sorted(e["file"] for e in entries
                                        if e["file"].startswith("user_"))
        clang_par = cppcheck = visit = None
        if not args.talvo_only:
            clang = ["clang-19", "-fsyntax-only", "-w"]
            row("clang-19 -fsyntax-only, C, serial", xargs(1, clang, c_files))
            clang_par = row(f"clang-19 -fsyntax-only, C, xargs -P{jobs}",
                            xargs(jobs, clang, c_files))
            cppcheck = row(f"cppcheck --enable=all -j{jobs}, C",
                           ["cppcheck", "--enable=all", "--quiet", f"-j{jobs}"] + c_files)

            fdir = os.path.join(root, "fortran")
            moddir = os.path.join(root, "mod")
            os.makedirs(moddir, exist_ok=True)
            gfortran = ["gfortran", "-fsyntax-only", "-J", moddir]
            row("gfortran -fsyntax-only, Fortran, serial", gfortran + chain + users, fdir)
            row(f"gfortran -fsyntax-only, Fortran, xargs -P{jobs}",
                ["sh", "-c", " ".join(gfortran + chain) + " && " + xargs(jobs, gfortran, [])[2],
                 "sh"] + users, fdir)

        one = dict(env, ZQ_JOBS="1")
        many = dict(env, ZQ_JOBS=str(jobs))
        if not args.talvo_only:
            visit = row("zq-trace --quiet --checks (library visit), 1 thread",
                        [trace, "--quiet", "--checks", database], run_env=one)
        checks_one = row("talvo checks, 1 thread", [talvo, "checks", "-p", database],
                         run_env=one)
        checks_many = row(f"talvo checks, {jobs} threads", [talvo, "checks", "-p", database],
                          run_env=many)
        db = os.path.join(root, "bench.db")

        def fresh():
            for path in (db, db + "-wal", db + "-shm"):
                if os.path.exists(path):
                    os.remove(path)
        first = row(f"talvo checks --db (new database), {jobs} threads",
                    [talvo, "checks", "-p", database, "--db", db], setup=fresh, run_env=many)
        cached = row(f"talvo checks --db (cached), {jobs} threads",
                     [talvo, "checks", "-p", database, "--db", db], run_env=many)
        first_one = row("talvo checks --db (new database), 1 thread",
                        [talvo, "checks", "-p", database, "--db", db], setup=fresh,
                        run_env=one)
        cached_one = row("talvo checks --db (cached), 1 thread",
                         [talvo, "checks", "-p", database, "--db", db], run_env=one)

        print(f"project: {len(entries)} entries ({c} C files, one of which does not "
              f"compile; {len(chain) + len(users)} Fortran files: a chain of {len(chain)} "
              f"modules, a program and {len(users) - 1} users of the chain)")
        print(f"  {'':52s} {'wall s':>8s} {'cpu s':>8s} {'peak MiB':>9s}")
        for name, (wall, cpu, rss) in rows:
            print(f"  {name:52s} {wall:8.3f} {cpu:8.3f} {rss:9.1f}")
        if visit:
            print(f"  driver overhead over the library visit (1 thread): wall "
                  f"{(checks_one[0] / visit[0] - 1) * 100:+.1f}%")
        print(f"  speed-up 1 -> {jobs} threads: {checks_one[0] / checks_many[0]:.2f}x (wall)")
        if clang_par and cppcheck:
            print(f"  talvo checks at {jobs} threads against clang-19 -fsyntax-only at "
                  f"{jobs}: {checks_many[0] / clang_par[0]:.2f}x, against cppcheck -j{jobs}: "
                  f"{checks_many[0] / cppcheck[0]:.2f}x (wall)")
        print(f"  cached run against the first: {cached[0] / first[0]:.3f}x at {jobs} threads, "
              f"{cached_one[0] / first_one[0]:.3f}x at 1 thread (wall)")
        print(f"  machine: {os.cpu_count()} cores; before: {before}; after: {load()}")
    finally:
        if not keep:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
