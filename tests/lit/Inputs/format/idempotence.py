#!/usr/bin/env python3
"""Formats every input under each style twice and checks that the second run
changes nothing and that gfortran reads the formatted program as it reads
the original (its parse tree dump, file names aside). Free-form inputs
(.f90, .F90) get the free-form styles, fixed-form ones (.f, .F) the
fixed-form styles. Inputs gfortran rejects are only checked for
idempotence, and counted. A formatter run that crashes, or stops on an
error other than its refusal of a file, fails every file it was given.

Each style formats a copy of all its inputs in one run of `talvo format`,
and the copy of that copy in a second run; the styles run side by side.
gfortran reads each distinct text once: a formatted file that is byte for
byte its input, or that another style formatted alike, has that dump.

usage: [FREE_STYLES="0 1"] [FIXED_STYLES="0"] idempotence.py <empty work
       directory> <input>...
FREE_STYLES and FIXED_STYLES pick styles by index (all by default).
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

FREE_STYLES = [
    "{BasedOnStyle: Talvo}",
    "{BasedOnStyle: Talvo, Casing: {Identifiers: Uppercase, Keywords: Capitalized}, "
    "EndStatementFormat: EndOnly, KindKeywordPrefix: RemoveAlways, "
    "EndStatementSeparation: {EndDoLoop: Joined, EndIf: Joined, EndSubroutine: Joined}}",
    "{BasedOnStyle: Talvo, Casing: {Identifiers: FirstOccurrence, Keywords: Uppercase, "
    "LogicalOperators: Capitalized}, EndStatementFormat: EndAndStructure}",
    "{BasedOnStyle: Talvo, ColumnLimit: 40}",
    "{ColumnLimit: 72, AlignAssignmentOperators: true}",
]
FIXED_STYLES = [
    "{BasedOnStyle: Talvo, ColumnLimit: 72}",
    "{BasedOnStyle: Preserve}",
    "{BasedOnStyle: Talvo, ColumnLimit: 72, ModernizeComments: true, "
    "Casing: {Keywords: Uppercase, Identifiers: Lowercase}}",
    "{}",
]
# A fragment without an END statement is no program gfortran accepts.
END_LINE = re.compile(rb"^[\s0-9]*end", re.I | re.M)
# An error of talvo's other than its refusal of a file it leaves as it is
# (one it cannot convert to fixed form, say).
ERROR_LINE = re.compile(r"(^|: )error: (?!Cannot format )")


def form(name):
    return "fixed" if name.endswith((".f", ".F")) else "free"


def dump(path):
    """gfortran's parse tree dump of a file (warnings, which quote the source,
    left out), or None when gfortran rejects it. It reads the file from its
    own folder, by its name alone, so that dumps of files of one name agree;
    the module files it writes go to a folder of their own, never next to
    the inputs, where they would be taken for inputs."""
    flags = ["-fsyntax-only", "-fdump-fortran-original", "-fd-lines-as-comments", "-w"]
    if path.endswith((".F90", ".F")):
        flags.append("-cpp")
    with tempfile.TemporaryDirectory() as modules:
        ran = subprocess.run(["gfortran", *flags, "-J", modules, os.path.basename(path)],
                             cwd=os.path.dirname(path), stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    return ran.stdout if ran.returncode == 0 else None


def read(path):
    with open(path, "rb") as f:
        return f.read()


def format_twice(work, form_name, index, style):
    """Formats a copy of the inputs of one form, then a copy of the result;
    returns the folders of both runs and why a run failed, if one did."""
    runs = []
    source = os.path.join(work, form_name)
    for run in ("once", "twice"):
        folder = os.path.join(work, f"{form_name}.{index}", run)
        shutil.copytree(source, folder)
        ran = subprocess.run(["talvo", "format", "-j", "2", f"--style={style}", folder],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # Files with syntax errors, and files talvo refuses, are left as they
        # are, with exit status 1.
        if ran.returncode not in (0, 1) or ERROR_LINE.search(ran.stderr):
            errors = [line for line in ran.stderr.splitlines() if ERROR_LINE.search(line)]
            return None, (f"talvo format failed ({ran.returncode}) in its {run} run, "
                          f"{form_name} style {index}" + "".join(": " + e for e in errors[:3]))
        runs.append(folder)
        source = folder
    return runs, None


def main():
    work, inputs = sys.argv[1], sys.argv[2:]
    styles = {"free": FREE_STYLES, "fixed": FIXED_STYLES}
    picked = {name: [int(i) for i in os.environ[var].split()]
              if os.environ.get(var) else list(range(len(styles[name])))
              for name, var in (("free", "FREE_STYLES"), ("fixed", "FIXED_STYLES"))}

    # Every input under a unique name, free and fixed form apart.
    names = {"free": [], "fixed": []}
    originals = {}
    for n, path in enumerate(inputs, 1):
        name = f"{n}-{os.path.basename(path)}"
        folder = os.path.join(work, form(name))
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(path, os.path.join(folder, name))
        names[form(name)].append(name)
        originals[name] = read(path)

    jobs = os.cpu_count() or 1
    threads = jobs + len(FREE_STYLES) + len(FIXED_STYLES)
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        # The dumps of the inputs, and the styles' runs, side by side.
        dumps = {}

        def dump_of(name, text, path):
            key = (name, text)
            if key not in dumps:
                dumps[key] = pool.submit(dump, path)
            return dumps[key]

        styled = {pool.submit(format_twice, work, f, i, styles[f][i]): (f, i)
                  for f in ("free", "fixed") if names[f] for i in picked[f]}
        for name, text in originals.items():
            if END_LINE.search(text):
                dump_of(name, text, os.path.join(work, form(name), name))

        # As each style ends: the files a second run changed, and the dumps
        # of the formatted texts gfortran has not read yet.
        results = []
        for done in concurrent.futures.as_completed(styled):
            f, i = styled[done]
            folders, failure = done.result()
            findings, compared = [], []
            if failure:
                # A run that failed fails every file it was given.
                findings = [failure] * len(names[f])
            else:
                once, twice = folders
                for name in names[f]:
                    text = read(os.path.join(once, name))
                    if text != read(os.path.join(twice, name)):
                        findings.append(f"not idempotent: {name}, {f} style {i}")
                    if (name, originals[name]) in dumps:
                        compared.append((name, dump_of(name, text, os.path.join(once, name))))
            results.append((f, i, findings, compared))

        runs = failed = skipped = 0
        for f, i, findings, compared in sorted(results):
            for name, formatted in compared:
                expected = dumps[(name, originals[name])].result()
                if expected is None:
                    continue
                if formatted.result() != expected:
                    findings.append(f"meaning changed: {name}, {f} style {i}")
            for line in dict.fromkeys(findings):
                print(line)
            count = len(names[f])
            accepted = sum(dumps[(name, originals[name])].result() is not None
                           for name in names[f] if (name, originals[name]) in dumps)
            runs += count
            skipped += count - accepted
            failed += len(findings)
    print(f"{runs} runs, {failed} failed, {skipped} not compared (rejected by gfortran)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
