#!/usr/bin/env python3
"""Runs `talvo rewrite --everything` over real Fortran and checks that every
file that compiled before still compiles after.

For each corpus folder, up to --per-corpus Fortran sources (spread evenly over
the sorted list) are copied one by one into a scratch folder, compiled with
gfortran (-fsyntax-only, the source's own folder on the include path),
rewritten with every check-by-check AutoFix, and compiled again. Prints one
line per file (rewritten, refused with the reasons, compiles before/after)
and a table per corpus. Exits with 1 when a file stops compiling.

  bench/rewrite-corpus.py --talvo build/bin/talvo /work/corpus/minpack* ...
"""
import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

SUFFIXES = (".f", ".F", ".for", ".FOR", ".f77", ".f90", ".F90")
FIXED = (".f", ".F", ".for", ".FOR", ".f77")
EXCLUDED = {"lapack", "blas", "lapack95", "scalapack"}
GFORTRAN_FLAGS = ["-fsyntax-only", "-std=legacy", "-fallow-argument-mismatch", "-w"]


def sources(root, limit):
    found = []
    for folder, dirs, files in os.walk(root):
        # Copies of the reference linear-algebra libraries are left out.
        dirs[:] = [d for d in dirs if d.lower() not in EXCLUDED]
        for name in files:
            if name.endswith(SUFFIXES):
                found.append(os.path.join(folder, name))
    found.sort()
    if len(found) <= limit:
        return found
    step = len(found) / limit
    return [found[int(i * step)] for i in range(limit)]


def compiles(path, include, scratch):
    cmd = ["gfortran", *GFORTRAN_FLAGS, "-I", include, "-J", scratch, path]
    try:
        return subprocess.run(cmd, cwd=scratch, capture_output=True, timeout=120).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def reason_of(line):
    """A refusal message without the names it quotes."""
    text = line.split("No rewrite: ", 1)[-1] if "No rewrite: " in line else \
        line.split("cannot interchange the loops: ", 1)[-1]
    text = re.sub(r"'[^']*'", "'…'", text.strip())
    text = re.sub(r"\b\d+\b", "N", text)
    return text


def check(source, talvo):
    include = os.path.dirname(source)
    with tempfile.TemporaryDirectory(prefix="rewrite-corpus-") as scratch:
        copy = os.path.join(scratch, os.path.basename(source))
        shutil.copyfile(source, copy)
        row = {"file": source, "before": compiles(copy, include, scratch), "rewritten": False,
               "refused": [], "after": None, "error": ""}
        cmd = [talvo, "rewrite", "--everything", "--all", "-i", copy, "--", "gfortran", "-c",
               "-I", include, copy]
        try:
            run = subprocess.run(cmd, cwd=scratch, capture_output=True, text=True,
                                 errors="replace", timeout=300)
            out = run.stdout + run.stderr
        except subprocess.TimeoutExpired:
            row["error"] = "timeout"
            return row
        row["rewritten"] = "Successfully updated" in out
        row["refused"] = [reason_of(l) for l in out.splitlines()
                          if "No rewrite: " in l or "cannot interchange the loops: " in l]
        if run.returncode not in (0, 1) and not row["rewritten"]:
            row["error"] = "exit %d" % run.returncode
        if row["rewritten"]:
            row["after"] = compiles(copy, include, scratch)
            if row["before"] and not row["after"] and os.environ.get("KEEP_BROKEN"):
                keep = os.environ["KEEP_BROKEN"]
                os.makedirs(keep, exist_ok=True)
                shutil.copyfile(copy, os.path.join(keep, os.path.basename(source)))
        else:
            row["after"] = row["before"]
        return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("roots", nargs="+", help="corpus folders")
    parser.add_argument("--talvo", default="build/bin/talvo")
    parser.add_argument("--per-corpus", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--quiet", action="store_true", help="print the tables only")
    args = parser.parse_args()
    talvo = os.path.abspath(args.talvo)

    tables = []
    broken = 0
    for root in args.roots:
        name = os.path.basename(root.rstrip("/")).split("-")[0]
        files = sources(root, args.per_corpus)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            rows = list(pool.map(lambda s: check(s, talvo), files))
        reasons = collections.Counter()
        for row in rows:
            reasons.update(set(row["refused"]))
            if not args.quiet:
                status = "rewritten" if row["rewritten"] else "unchanged"
                print("%s\t%s\tbefore=%s\tafter=%s\t%s%s" % (
                    os.path.relpath(row["file"], root), status,
                    "ok" if row["before"] else "fails", "ok" if row["after"] else "fails",
                    "; ".join(sorted(set(row["refused"]))), row["error"]))
        stopped = [r for r in rows if r["before"] and not r["after"]]
        broken += len(stopped)
        for r in stopped:
            print("STOPS COMPILING: %s" % r["file"])
        tables.append((name, len(rows), sum(r["before"] for r in rows),
                       sum(r["rewritten"] for r in rows),
                       sum(bool(r["refused"]) for r in rows),
                       sum(bool(r["after"]) for r in rows if r["rewritten"]),
                       len(stopped), reasons))

    print()
    print("| corpus | files | compile before | rewritten | with refusals | rewritten and "
          "compile after | stop compiling |")
    print("|---|---|---|---|---|---|---|")
    total = collections.Counter()
    for name, files, before, rewritten, refused, after, stopped, reasons in tables:
        print("| %s | %d | %d | %d | %d | %d | %d |" % (name, files, before, rewritten, refused,
                                                       after, stopped))
        total.update(reasons)
    print()
    print("| refusal reason (names elided) | files |")
    print("|---|---|")
    for reason, count in total.most_common():
        print("| %s | %d |" % (reason, count))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
