#!/usr/bin/env python3
"""Every AutoFix that `talvo checks --verbose` offers on the kernels, run as shown.

For every command printed under "AutoFix (choose one option):" the kernels
are copied into a folder of their own, the command is run there exactly as
printed (it rewrites the file in place), the rewritten program is built at
two problem sizes and run with 1 thread and 3 times with 8 threads, and its
output is compared with the sequential program's at the same size.
`talvo checks` is then run on the rewritten file, which must hold no defect
(ZQD) of talvo's own making.

Offload directives run on a device with its own memory: C is built with
clang and LLVM's OpenMP offload runtime for the x86-64 host device
(-fopenmp-targets=x86_64-pc-linux-gnu), so that a map that copies too
little or copies back what the loop never wrote gives wrong results.
Fortran offload (no such compiler here) runs with gfortran's shared memory.
Each rewrite is built with every compiler that understands all the
directives it holds, with all the standards they belong to enabled at once.

Any offered command that fails, any build failure, any difference and any
defect fails the test. The summary gives, per language, the variants
offered, built and giving the same results.

All commands run side by side (--jobs, by default one per processor), then
every distinct program is built and run once, and every distinct rewrite
is checked once.

  offered.py --talvo=TALVO --work=DIR [--jobs=N] [--filter=WORD]
"""
import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from programs import KERNELS, LLVM_LIB, build, compiler, run, same, usable_cores  # noqa: E402

CLANG = "clang-19"
COMMAND = re.compile(r"^\s+(\S*talvo) rewrite (.*)$")
HEADING = re.compile(r"^(\S+):(\d+):(\d+) \[(ZQ\w\d+)\]")
# Problem sizes: the sources' own, and a second one, so that a size frozen
# into a rewrite shows. Only the problem sizes change, not the other
# constants the kernels are written for.
SIZES = {".c": re.compile(r"^#define [NMP] \d+$", re.M),
         ".f90": re.compile(r"^\s*integer, parameter :: .*$", re.M),
         ".f": re.compile(r"^\s*PARAMETER \(.*$", re.M)}
NUMBER = re.compile(r"(\w+\s*=\s*|#define \w+ )(\d+)")
# How much larger the second size is. solvers.c scatters through the
# permutation (i * 5) % N, which is one only while N is prime to 5.
GROWTH = {"solvers.c": 11}
THREADS = [1, 8, 8, 8]
# talvo runs one analysis thread per call: the calls run side by side.
TALVO_ENV = dict(os.environ, ZQ_JOBS="1")


def resized(text, source, second):
    if not second:
        return text
    ext = os.path.splitext(source)[1]
    grow = GROWTH.get(source, 7)
    return SIZES[ext].sub(
        lambda line: NUMBER.sub(lambda m: m.group(1) + str(int(m.group(2)) + grow), line.group(0)),
        text)


def offered_commands(talvo, work, sources):
    """(file, line, check, argv) of every command printed by checks --verbose."""
    ran = subprocess.run([talvo, "checks", "--verbose", "-p", "compile_commands.json", *sources],
                         cwd=work, capture_output=True, text=True)
    if ran.returncode:
        raise RuntimeError("talvo checks failed:\n" + ran.stdout + ran.stderr)
    out, where = [], None
    for line in ran.stdout.splitlines():
        h = HEADING.match(line)
        if h:
            where = (os.path.basename(h.group(1)), int(h.group(2)), h.group(4))
            continue
        c = COMMAND.match(line)
        if c and where:
            out.append((*where, shlex.split(c.group(2))))
    return out


def option(argv, name):
    for i, a in enumerate(argv):
        if a == name and i + 1 < len(argv):
            return argv[i + 1]
        if a.startswith(name + "="):
            return a.split("=", 1)[1]
    return ""


def builds(source, variant):
    """The compilers and flags to build a rewrite with: every compiler that
    understands its directives, with all their standards enabled."""
    words = set(variant.split(","))
    fortran = source.endswith((".f90", ".f"))
    cc = compiler(source)
    offload = words & {"omp-teams", "omp-no-teams", "omp-teams+simd"}
    gnu = ["-fopenmp"]
    if "acc" in words:
        gnu += ["-fopenacc"]
    if "acc" in words or offload:
        gnu += ["-foffload=disable"]
    out = []
    if offload and not fortran:
        # A device with its own memory.
        out.append((CLANG, ["-fopenmp", "-fopenmp-targets=x86_64-pc-linux-gnu",
                            "-Wl,-rpath," + LLVM_LIB]))
        if "acc" in words:
            out.append((cc, gnu))
    else:
        out.append((cc, gnu))
    if not fortran and "llvm" in words:
        out.append((CLANG, ["-fopenmp", "-Wl,-rpath," + LLVM_LIB]))
    return out


def write_db(folder, sources):
    db = [{"directory": folder, "file": s, "command": f"{compiler(s)} -O0 -fopenmp -c {s}"}
          for s in sources]
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump(db, f)


def rewrite(talvo, work, index, item, sources):
    """Runs one offered command as shown in a copy of the kernels; returns
    the rewritten text and its folder, or None and why."""
    source, line, check, argv = item
    folder = os.path.join(work, "offered", f"{index:04d}")
    os.makedirs(folder)
    for s in sources:
        shutil.copy(os.path.join(KERNELS, s), folder)
    write_db(folder, sources)
    argv = [a.replace(os.path.join(work, "checks"), folder) for a in argv]
    ran = subprocess.run([talvo, "rewrite", *argv], cwd=folder, capture_output=True, text=True,
                         env=TALVO_ENV)
    if ran.returncode:
        return None, "the command failed:\n" + ran.stdout[-1000:] + ran.stderr[-1000:]
    with open(os.path.join(folder, source)) as f:
        text = f.read()
    with open(os.path.join(KERNELS, source)) as f:
        if f.read() == text:
            return None, "the command changed nothing:\n" + ran.stdout[-1000:]
    return (text, folder), None


def build_and_run(work, ext, text, cc, flags, threads):
    """Builds the program text (a source of extension ext) in a folder named
    for the program and its build, and runs it with each thread count."""
    key = hashlib.sha1("\0".join([ext, text, cc, *flags]).encode()).hexdigest()[:16]
    folder = os.path.join(work, "builds", key)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "main" + ext)
    with open(path, "w") as f:
        f.write(text)
    exe, err = build(path, folder, flags, cc)
    if err:
        return None, err
    return run(exe, threads)


def defects(talvo, folder, source):
    """Why talvo's own checks find fault with a rewritten file, if they do."""
    ran = subprocess.run([talvo, "checks", "-p", "compile_commands.json", source],
                         cwd=folder, capture_output=True, text=True, env=TALVO_ENV)
    found = sorted(set(re.findall(r"\[(ZQD\d+)\]", ran.stdout)))
    if ran.returncode:
        return "talvo checks failed on the rewritten file:\n" + ran.stderr[-1000:]
    return ("talvo checks reports " + ", ".join(found)) if found else None


def verdict(source, runs, defect, references):
    """(stage, message) of one rewritten command from the runs of its
    programs and its defects: stage is 'rewritten', 'built' or 'same'."""
    for (cc, second), (out, err) in runs:
        size = int(second) + 1
        if err:
            return "rewritten", f"{cc} size {size}: {err}"
        for n, got in out:
            if not same(references[(source, second)], got):
                return "built", f"{cc} size {size}: output with {n} threads differs"
    if defect:
        return "built", defect
    return "same", None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--talvo", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--jobs", type=int, default=usable_cores())
    p.add_argument("--filter", default="", help="only commands whose words contain this")
    args = p.parse_args()
    talvo = os.path.abspath(args.talvo)

    shutil.rmtree(args.work, ignore_errors=True)
    sources = sorted(f for f in os.listdir(KERNELS) if f.endswith((".c", ".f90", ".f")))
    checks = os.path.join(args.work, "checks")
    os.makedirs(checks)
    for s in sources:
        shutil.copy(os.path.join(KERNELS, s), checks)
    write_db(checks, sources)
    items = offered_commands(talvo, checks, sources)
    items = [i for i in items if args.filter in " ".join(i[3])]

    # Every command is run first; then each distinct program (a rewrite at a
    # size, with a compiler) is built and run once, the slowest builds, on
    # the device with its own memory, first; and each distinct rewrite is
    # checked once.
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        programs = {}

        def program(ext, text, cc, flags, threads):
            key = (ext, text, cc, tuple(flags), tuple(threads))
            if key not in programs:
                programs[key] = pool.submit(build_and_run, args.work, ext, text, cc, flags,
                                            threads)
            return programs[key]

        references = {}
        for s in sources:
            with open(os.path.join(KERNELS, s)) as f:
                text = f.read()
            for second in (False, True):
                references[(s, second)] = program(os.path.splitext(s)[1],
                                                  resized(text, s, second), compiler(s), [], [1])
        rewrites = [pool.submit(rewrite, talvo, args.work, n, item, sources)
                    for n, item in enumerate(items)]
        rewrites = [r.result() for r in rewrites]

        # The programs of each rewrite: (compiler, second size) and what
        # program() builds for it.
        checked, plans = {}, []
        for item, (done, err) in zip(items, rewrites):
            if err:
                plans.append(None)
                continue
            text, folder = done
            source, variant = item[0], option(item[3], "--variant")
            ext = os.path.splitext(source)[1]
            plans.append([((cc, second), (ext, resized(text, source, second), cc, flags))
                          for cc, flags in builds(source, variant) for second in (False, True)])
            if text not in checked:
                checked[text] = pool.submit(defects, talvo, folder, source)
        builds_first = sorted((made for plan in plans if plan for _, made in plan),
                              key=lambda made: "-fopenmp-targets" not in " ".join(made[3]))
        for made in builds_first:
            program(*made, THREADS)

        for key, fut in list(references.items()):
            out, err = fut.result()
            if err:
                print(f"FAIL: sequential {key[0]}: {err}")
                return 1
            references[key] = out[0][1]

        failures = []
        tally = collections.defaultdict(collections.Counter)
        for item, (done, err), plan in zip(items, rewrites, plans):
            source, line, check, argv = item
            if err:
                stage, message = "failed", err
            else:
                runs = [(where, program(*made, THREADS).result()) for where, made in plan]
                stage, message = verdict(source, runs, checked[done[0]].result(), references)
            language = "Fortran" if source.endswith((".f90", ".f")) else "C"
            variant = option(argv, "--variant") or "-"
            if option(argv, "--explicit-privatization"):
                variant += " (explicit privatization)"
            tally[language]["offered"] += 1
            if stage in ("built", "same"):
                tally[language]["built"] += 1
            if stage == "same":
                tally[language]["same"] += 1
            if message:
                failures.append(f"{source}:{line} {check.lower()} {variant}: {message}")

    print(f"{'language':<10} {'offered':>8} {'built':>8} {'same':>8}")
    for language in sorted(tally):
        t = tally[language]
        print(f"{language:<10} {t['offered']:>8} {t['built']:>8} {t['same']:>8}")
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
