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
Each command runs --repeat times (a cached run at least 11 times); the
best wall-clock time counts, with its CPU time (user + system) and the peak
resident memory of its largest process. The machine's load average before
and after each project is printed too: on a shared machine, compare CPU
times, and wall times only with the load in view.

By default it measures two projects in one run: the generated project
(--c/--fortran/--users) and the 2,000-unit one (1700 C files, a chain of 100
Fortran modules and 200 users fanning out from it); --no-large skips the
second, --large-only the first. --talvo-only leaves out the compilers,
cppcheck and the library's own visit.

--debian DIR measures two Fortran projects of Debian source packages,
unpacked in DIR (apt-get source nwchem wsjtx, run there when missing): the
fixed-form sources of nwchem's integral and density-functional directories,
which use no modules, and the free-form library of wsjtx, whose modules use
each other. Only the sources that gfortran accepts are kept, and each
project is measured on 1, 2 and 4 threads, pinned with taskset to the first
of --cores: gfortran -fsyntax-only N at a time (for wsjtx, one round of the
module order after the other, as make -jN would build them), talvo checks on
N threads, and at 4 threads talvo checks with a new database and again with
that database. --debian-only leaves out the generated projects; --before
BUILD_DIR measures that build's talvo too, in the same runs, for a table of
before and after.

usage: driver-bench.py BUILD_DIR [--c 150] [--fortran 60] [--users 0]
                       [--jobs CORES] [--repeat 3] [--keep DIR]
                       [--no-large | --large-only] [--talvo-only]
                       [--debian DIR [--debian-only] [--before BUILD_DIR]]
                       [--cores 4-7]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LARGE = (1700, 100, 200)  # C files, Fortran chain, Fortran users: 2,000 units


def measure(command, repeat, cwd, setup=None, env=None):
    """The best wall-clock seconds, with the CPU seconds and the peak memory
    (MiB) of that run. Times come from the clock and from the kernel's
    account of the process (wait4), to the microsecond: a cached run takes
    a few hundredths of a second, which a timer of hundredths cannot tell
    apart."""
    best = None
    for _ in range(repeat):
        if setup:
            setup()
        start = time.perf_counter()
        process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        run = (wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024)
        if best is None or run[0] < best[0]:
            best = run
    return best


# A run that reuses every result is short and its time varies with what
# else the machine does: it runs at least this many times.
CACHED_REPEAT = 11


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
    parser.add_argument("--debian")
    parser.add_argument("--debian-only", action="store_true")
    parser.add_argument("--cores", default="4-7")
    parser.add_argument("--before")
    args = parser.parse_args()
    if args.debian:
        bench_debian(args)
        if args.debian_only:
            return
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

        def row(name, command, cwd=root, setup=None, run_env=None, repeat=args.repeat):
            rows.append((name, measure(command, repeat, cwd, setup, run_env)))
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
                     [talvo, "checks", "-p", database, "--db", db], run_env=many,
                     repeat=max(args.repeat, CACHED_REPEAT))
        first_one = row("talvo checks --db (new database), 1 thread",
                        [talvo, "checks", "-p", database, "--db", db], setup=fresh,
                        run_env=one)
        cached_one = row("talvo checks --db (cached), 1 thread",
                         [talvo, "checks", "-p", database, "--db", db], run_env=one,
                         repeat=max(args.repeat, CACHED_REPEAT))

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


# The Debian projects: the package, the folders of its sources (under the
# unpacked tree), the source suffixes and gfortran's options for them.
NWCHEM_DIRS = ["src/NWints", "src/nwdft", "src/nwxc", "src/ddscf", "src/stepper", "src/ccsd"]
WSJTX_DIRS = ["lib"]


def unpacked(root, package, prefix):
    """The folder of an unpacked source package in root, unpacking it first."""
    def find():
        return sorted(d for d in os.listdir(root)
                      if d.startswith(prefix) and os.path.isdir(os.path.join(root, d)))
    if not find():
        subprocess.run(["apt-get", "source", "-qq", package], cwd=root, check=True,
                       stdout=subprocess.DEVNULL)
    return os.path.join(root, find()[0])


def sources(top, dirs, suffixes):
    out = []
    for d in dirs:
        for base, _, names in os.walk(os.path.join(top, d)):
            out += [os.path.join(base, n) for n in names if n.endswith(suffixes)]
    return sorted(out)


USE = re.compile(r"^\s*use\s*(?:,\s*non_intrinsic\s*)?(?:::)?\s*([a-z_]\w*)", re.I | re.M)
MODULE = re.compile(r"^\s*module\s+(?!procedure\b|subroutine\b|function\b)([a-z_]\w*)\s*$",
                    re.I | re.M)
INCLUDE = re.compile(r"^\s*include\s*['\"]([^'\"]+)['\"]", re.I | re.M)


def module_rounds(files):
    """The files in rounds: each file's modules come from earlier rounds."""
    provides, uses = {}, {}
    for f in files:
        text = open(f, errors="replace").read()
        for m in MODULE.findall(text):
            provides.setdefault(m.lower(), f)
        uses[f] = {m.lower() for m in USE.findall(text)}
    rounds, done, left = [], set(), list(files)
    while left:
        ready = [f for f in left
                 if all(provides.get(m) in done or provides.get(m) in (None, f) for m in uses[f])]
        if not ready:  # a cycle: the rest in one round
            ready = left
        rounds.append(ready)
        done.update(ready)
        left = [f for f in left if f not in done]
    return rounds


def accepted(files, options, cwd, cores):
    """The files gfortran -fsyntax-only accepts, checked side by side."""
    def ok(f):
        return subprocess.run(["taskset", "-c", cores, "gfortran", "-fsyntax-only"] + options +
                              [f], cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0
    with concurrent.futures.ThreadPoolExecutor(len(cpu_list(cores))) as pool:
        return [f for f, good in zip(files, pool.map(ok, files)) if good]


def debian_projects(root):
    """(name, files in rounds, gfortran options, folder, description) of each project."""
    root = os.path.abspath(root)
    os.makedirs(root, exist_ok=True)
    nwchem = unpacked(root, "nwchem", "nwchem-")
    # nwchem's build copies every include file into one folder first.
    inc = os.path.join(root, "nwchem-include")
    if not os.path.isdir(inc):
        os.makedirs(inc)
        for f in sources(nwchem, ["src"], (".fh",)):
            target = os.path.join(inc, os.path.basename(f))
            if not os.path.exists(target):
                shutil.copy(f, target)
    fixed_options = ["-cpp", "-std=legacy", "-I" + inc]
    fixed = sources(nwchem, NWCHEM_DIRS, (".F", ".f"))
    wsjtx = unpacked(root, "wsjtx", "wsjtx")
    free = sources(wsjtx, WSJTX_DIRS, (".f90",))
    included = set()
    for f in free:
        for name in INCLUDE.findall(open(f, errors="replace").read()):
            included.add(os.path.basename(name))
    free = [f for f in free if os.path.basename(f) not in included]
    return [("nwchem (fixed form, no modules)", fixed, fixed_options, nwchem),
            ("wsjtx lib (free form, module chain)", free, ["-cpp"], wsjtx)]


def cpu_list(spec):
    out = []
    for part in spec.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def bench_debian(args):
    builds = [("", os.path.abspath(args.build))]
    if args.before:
        builds.insert(0, (" (before)", os.path.abspath(args.before)))
    cores = cpu_list(args.cores)
    env = dict(os.environ, TALVO_TESTABLE="1", TALVO_METRICS_OPTOUT="1")
    for name, files, options, top in debian_projects(args.debian):
        work = tempfile.mkdtemp(prefix="talvo-bench-")
        try:
            moddir = os.path.join(work, "mod")
            os.makedirs(moddir)
            opts = options + ["-J", moddir]
            all_cores = ",".join(map(str, cores))
            rounds = [accepted(r, opts, work, all_cores) for r in module_rounds(files)]
            rounds = [r for r in rounds if r]
            kept = [f for r in rounds for f in r]
            database = os.path.join(work, "compile_commands.json")
            with open(database, "w") as out:
                json.dump([{"directory": os.path.dirname(f), "file": f,
                            "arguments": ["gfortran"] + options + ["-c", f]} for f in kept], out)
            rows = []

            def row(label, command, setup=None, run_env=None, repeat=args.repeat):
                rows.append((label, measure(command, repeat, work, setup, run_env)))
                return rows[-1][1]
            gfortran = ["gfortran", "-fsyntax-only"] + opts
            db = os.path.join(work, "bench.db")

            def fresh():
                for path in (db, db + "-wal", db + "-shm"):
                    if os.path.exists(path):
                        os.remove(path)
            gfortran_at, talvo_at, cached = {}, {}, {}
            for n in (1, 2, 4):
                pin = ["taskset", "-c", ",".join(map(str, cores[:n]))]
                # One xargs per round of the module order, one round after
                # the other.
                steps = " && ".join(
                    "printf '%s\\n' " + " ".join(f"'{f}'" for f in r) +
                    f" | xargs -d '\\n' -n 8 -P {n} " + " ".join(gfortran) for r in rounds)
                gfortran_at[n] = row(f"gfortran -fsyntax-only, {n} at a time",
                                     pin + ["sh", "-c", steps])
                for tag, build in builds:
                    talvo = os.path.join(build, "bin", "talvo")
                    talvo_at[tag, n] = row(
                        f"talvo checks{tag}, {n} thread{'s' if n > 1 else ''}",
                        pin + [talvo, "checks", "-p", database], run_env=dict(env, ZQ_JOBS=str(n)))
            pin = ["taskset", "-c", ",".join(map(str, cores[:4]))]
            many = dict(env, ZQ_JOBS="4")
            for tag, build in builds:
                talvo = os.path.join(build, "bin", "talvo")
                first = row(f"talvo checks{tag} --db (new database), 4 threads",
                            pin + [talvo, "checks", "-p", database, "--db", db], setup=fresh,
                            run_env=many)
                again = row(f"talvo checks{tag} --db (cached), 4 threads",
                            pin + [talvo, "checks", "-p", database, "--db", db], run_env=many,
                            repeat=max(args.repeat, CACHED_REPEAT))
                cached[tag] = again[0] / first[0]
            print(f"project: {name}: {len(kept)} of {len(files)} sources that gfortran "
                  f"accepts, in {len(rounds)} round(s) of the module order")
            print(f"  {'':52s} {'wall s':>8s} {'cpu s':>8s} {'peak MiB':>9s}")
            for label, (wall, cpu, rss) in rows:
                print(f"  {label:52s} {wall:8.3f} {cpu:8.3f} {rss:9.1f}")
            for tag, _ in builds:
                for n in (1, 2, 4):
                    t, one = talvo_at[tag, n], talvo_at[tag, 1]
                    print(f"  talvo{tag} on {n} core(s): against gfortran "
                          f"{t[0] / gfortran_at[n][0]:.2f}x (wall); speed-up from 1 thread "
                          f"{one[0] / t[0]:.2f}x, cpu {t[1] / one[1]:.2f}x")
                print(f"  talvo{tag}: cached run against the first: {cached[tag]:.3f}x at 4 "
                      f"threads (wall)")
            print(f"  cores {args.cores}; load after: {load()}")
        finally:
            if not args.keep:
                shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    main()
