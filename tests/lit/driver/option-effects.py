#!/usr/bin/env python3
"""Runs each option of TABLE without and with it, on a fresh copy of the
project, and prints for each the first output line that only one of the two
runs shows: the option's effect. A row whose line is missing, or shown by
both runs, prints "NO EFFECT".

Usage: option-effects.py TALVO PROJECT_DIR SCRATCH_DIR
"""
import os
import re
import shutil
import subprocess
import sys

SAXPY = ["saxpy.c:5:3", "--", "gcc", "-c", "saxpy.c"]
NEST = ["nest.c", "--", "gcc", "-c", "nest.c"]
REWRITE = ["rewrite", "--check-id", "ZQR050", "--variant", "omp-for"]

# (option, words without it, words with it, pattern of the line that shows
# the effect, the run that shows it: "with" or "without")
TABLE = [
    ("--lang", ["checks"] + NEST, ["checks", "--lang", "fortran"] + NEST,
     r"^1 target file, ", "without"),
    ("--single-loop", ["diagnose", "--summary", "nest.c:3", "--", "gcc", "-c", "nest.c"],
     ["diagnose", "--summary", "--single-loop", "nest.c:3", "--", "gcc", "-c", "nest.c"],
     r"nest:4:5", "without"),
    ("--analyze-included-files", ["checks"] + NEST,
     ["checks", "--analyze-included-files"] + NEST, r"inc\.h:\d+:\d+ \[ZQR001\]", "with"),
    ("--disable-comments", REWRITE + ["-o", "-"] + SAXPY,
     REWRITE + ["--disable-comments", "-o", "-"] + SAXPY,
     r"// Talvo: inserted by AutoFix", "without"),
    ("--godmode", REWRITE + ["-o", "out.c"] + SAXPY,
     REWRITE + ["--godmode", "-o", "out.c"] + SAXPY,
     r"Output file already exists: out\.c", "without"),
    ("--force-normalize", ["dev", "--debug=normalize"] + NEST,
     ["dev", "--force-normalize", "--debug=normalize"] + NEST,
     r"^normalize .*nest\.c:3:3", "with"),
    ("target compiler not found",
     ["checks", "--compiler-driven-mode"] + NEST,
     ["checks", "--compiler-driven-mode", "nest.c", "--", "no-such-cc", "-c", "nest.c"],
     r"target compiler 'no-such-cc' was not found", "with"),
]


def run(talvo, project, scratch, words):
    shutil.rmtree(scratch, ignore_errors=True)
    shutil.copytree(project, scratch)
    result = subprocess.run([talvo] + words, cwd=scratch, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=600)
    return result.stdout.splitlines()


def main():
    talvo, project, scratch = sys.argv[1:4]
    for option, without, with_option, pattern, shown_by in TABLE:
        runs = {"without": run(talvo, project, scratch, without),
                "with": run(talvo, project, scratch, with_option)}
        other = "with" if shown_by == "without" else "without"
        found = [l for l in runs[shown_by] if re.search(pattern, l)]
        absent = not any(re.search(pattern, l) for l in runs[other])
        if found and absent:
            print("%s: %s shows: %s" % (option, shown_by, found[0].strip()))
        else:
            print("%s: NO EFFECT (pattern %r)" % (option, pattern))
    return 0


if __name__ == "__main__":
    sys.exit(main())
