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

  offered.py --talvo=TALVO --work=DIR [--jobs=N] [--keep]
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from differential import KERNELS, compiler, same  # noqa: E402

LLVM_LIB = "/usr/lib/llvm-19/lib"
CLANG = "clang-19"
COMMAND = re.compile(r"^\s+(\S*talvo) rewrite (.*)$")
HEADING = re.compile(r"^(\S+):(\d+):(\d+) \[(ZQ\w\d+)\]")
# Problem sizes: the sources' own, and a second one, so that a size frozen
# into a rewrite shows. Only the problem sizes change, not the other
# constants the kernels are written for.
SIZES = {".c": re.compile(r"^(#define [NMP] )(\d+)$", re.M),
         ".f90": re.compile(r"^(\s*integer, parameter :: \w+ = )(\d+)$", re.M)}


def resized(text, ext, second):
    if not second:
        return text
    return SIZES[ext].sub(lambda m: m.group(1) + str(int(m.group(2)) + 7), text)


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
    fortran = source.endswith(".f90")
    cc = "gfortran" if fortran else "gcc"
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


def build_and_run(text, ext, folder, cc, flags, runs):
    os.makedirs(folder, exist_ok=True)
    src = os.path.join(folder, "main" + ext)
    with open(src, "w") as f:
        f.write(text)
    exe = os.path.join(folder, "a.out")
    cmd = [cc, "-O0", *flags, src, "-o", exe, "-lm"]
    built = subprocess.run(cmd, cwd=folder, capture_output=True, text=True)
    if built.returncode:
        return None, "build failed: " + " ".join(cmd) + "\n" + built.stderr[-2000:]
    outputs = []
    for n in runs:
        env = dict(os.environ, OMP_NUM_THREADS=str(n), OMP_DYNAMIC="false",
                   OMP_WAIT_POLICY="passive", LD_LIBRARY_PATH=LLVM_LIB)
        try:
            ran = subprocess.run([exe], cwd=folder, capture_output=True, text=True, env=env,
                                 timeout=60)
        except subprocess.TimeoutExpired:
            return None, f"run with {n} threads did not end within 60 seconds"
        if ran.returncode:
            return None, f"run with {n} threads failed ({ran.returncode}): {ran.stderr[-500:]}"
        outputs.append((n, ran.stdout))
    return outputs, None


def defects(talvo, folder, source):
    ran = subprocess.run([talvo, "checks", "-p", "compile_commands.json", source],
                         cwd=folder, capture_output=True, text=True)
    found = sorted(set(re.findall(r"\[(ZQD\d+)\]", ran.stdout)))
    if ran.returncode:
        return "talvo checks failed on the rewritten file:\n" + ran.stderr[-1000:]
    return ("talvo checks reports " + ", ".join(found)) if found else None


def write_db(folder, sources):
    db = [{"directory": folder, "file": s, "command": f"{compiler(s)} -O0 -fopenmp -c {s}"}
          for s in sources]
    with open(os.path.join(folder, "compile_commands.json"), "w") as f:
        json.dump(db, f)


def attempt(talvo, work, index, item, sources, references):
    """Runs one offered command and checks its rewrite; returns (stage, message)
    where stage is 'failed', 'rewritten', 'built' or 'same'."""
    source, line, check, argv = item
    folder = os.path.join(work, "offered", f"{index:04d}")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for s in sources:
        shutil.copy(os.path.join(KERNELS, s), folder)
    write_db(folder, sources)
    argv = [a.replace(os.path.join(work, "checks"), folder) for a in argv]
    ran = subprocess.run([talvo, "rewrite", *argv], cwd=folder, capture_output=True, text=True)
    if ran.returncode:
        return "failed", "the command failed:\n" + ran.stdout[-1000:] + ran.stderr[-1000:]
    with open(os.path.join(folder, source)) as f:
        text = f.read()
    with open(os.path.join(KERNELS, source)) as f:
        if f.read() == text:
            return "failed", "the command changed nothing:\n" + ran.stdout[-1000:]
    ext = os.path.splitext(source)[1]
    variant = option(argv, "--variant")
    for cc, flags in builds(source, variant):
        for second in (False, True):
            out, err = build_and_run(resized(text, ext, second), ext,
                                     os.path.join(folder, f"{cc}.{int(second)}"), cc, flags,
                                     [1, 8, 8, 8])
            if err:
                return "rewritten", f"{cc} size {int(second) + 1}: {err}"
            expected = references[(source, second)]
            for n, got in out:
                if not same(expected, got):
                    return "built", f"{cc} size {int(second) + 1}: output with {n} threads differs"
    err = defects(talvo, folder, source)
    if err:
        return "built", err
    return "same", None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--talvo", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    p.add_argument("--filter", default="", help="only commands whose words contain this")
    args = p.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    sources = sorted(f for f in os.listdir(KERNELS) if f.endswith((".c", ".f90")))
    checks = os.path.join(args.work, "checks")
    os.makedirs(checks)
    for s in sources:
        shutil.copy(os.path.join(KERNELS, s), checks)
    write_db(checks, sources)
    items = offered_commands(args.talvo, checks, sources)
    items = [i for i in items if args.filter in " ".join(i[3])]

    failures = []
    tally = collections.defaultdict(collections.Counter)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        references = {}
        for s in sources:
            with open(os.path.join(KERNELS, s)) as f:
                text = f.read()
            ext = os.path.splitext(s)[1]
            for second in (False, True):
                references[(s, second)] = pool.submit(
                    build_and_run, resized(text, ext, second), ext,
                    os.path.join(args.work, "ref", f"{s}.{int(second)}"), compiler(s), [], [1])
        for key, fut in list(references.items()):
            out, err = fut.result()
            if err:
                print(f"FAIL: sequential {key[0]}: {err}")
                return 1
            references[key] = out[0][1]
        jobs = [(item, pool.submit(attempt, args.talvo, args.work, n, item, sources, references))
                for n, item in enumerate(items)]
        for (source, line, check, argv), fut in jobs:
            stage, message = fut.result()
            language = "Fortran" if source.endswith(".f90") else "C"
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
