#!/usr/bin/env python3
"""Compares what the compilers report with the engine's checks: unused
variables (-Wunused-variable, check ZQR082), calls through implicit
interfaces (gfortran -Wimplicit-interface, the calls that check ZQR068
lists) and calls with missing, unexpected or mismatched arguments
(gfortran -Wall errors, checks ZQR088, ZQR089 and ZQR083), also across
files: the whole project is compiled once more as one source.

Usage: crosscheck.py FIXTURE_DIR COMMANDS_JSON

Compiles every source of the compilation database in order (syntax only,
module files in a scratch folder; gfortran for Fortran, gcc for C), runs
`zq-trace --checks-only` over the database, and prints each finding as
"unused|interface|arguments file:line both|compiler|engine". Exits with 1 when the
two lists differ.
"""
import json
import os
import re
import subprocess
import sys
import tempfile


# Mismatches between the calls of a procedure that gfortran does not see:
# the whole project's compilation checks them against its definition.
BETWEEN_CALLS = r"_formal_\d|between actual argument"
ARGUMENTS = (r"Missing actual argument for argument|More actual than formal|"
             r"Keyword argument .* is not in the procedure|"
             r"Type mismatch in argument|Rank mismatch in argument")


def read_findings(directory, stderr, found):
    """Adds the findings of one compiler run; returns whether it reported
    errors other than argument mismatches."""
    where, other_errors = None, False
    for line in stderr.splitlines():
        header = re.match(r"^([^:\s]+):(\d+):(\d+):", line)
        if header:
            where = (os.path.relpath(os.path.join(directory, header.group(1)), directory),
                     int(header.group(2)))
        if where and ("Unused variable" in line or "unused variable" in line):
            found.add(("unused",) + where)
        if where and "called with an implicit interface" in line:
            found.add(("interface",) + where)
        if re.search(BETWEEN_CALLS, line):
            continue
        if where and re.search(ARGUMENTS, line):
            found.add(("arguments",) + where)
        elif line.startswith("Error:") or ": error:" in line:
            other_errors = True
    return other_errors


def compiler_findings(directory, entries):
    found = set()
    with tempfile.TemporaryDirectory() as modules:
        whole = []
        for entry in entries:
            source = entry["file"]
            fortran = entry["arguments"][0] == "gfortran"
            command = (["gfortran", "-J", modules, "-I", modules] if fortran else ["gcc"])
            command += ["-fsyntax-only", "-Wunused-variable", source]
            if fortran:
                command[-1:-1] = ["-Wall", "-Wimplicit-interface"]
            result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
            if not read_findings(directory, result.stderr, found) and fortran:
                whole.append(os.path.join(directory, source))
        # The whole project in one compilation, so that gfortran also checks
        # the calls of external procedures that other files define: each
        # source included in compilation order, in its own form, those that
        # need the preprocessor through it.
        project = os.path.join(modules, "project.F90")
        with open(project, "w") as f:
            for path in whole:
                preprocessed = os.path.splitext(path)[1][1:2].isupper()
                f.write('#include "%s"\n' % path if preprocessed else "include '%s'\n" % path)
        result = subprocess.run(["gfortran", "-cpp", "-J", modules, "-I", modules, "-fsyntax-only",
                                 "-Wall", project], cwd=directory, capture_output=True, text=True)
        read_findings(directory, result.stderr, found)
    return found


def engine_findings(directory, database):
    trace = subprocess.run(["zq-trace", "--root=" + directory, "--checks-only", database],
                           capture_output=True, text=True, check=True).stdout
    found = {("unused", m.group(1), int(m.group(2)))
             for m in re.finditer(r"^Check: ZQR082 ([^:\s]+):(\d+):\d+", trace, re.M)}
    found |= {("arguments", m.group(1), int(m.group(2)))
              for m in re.finditer(r"^Check: ZQR08[389] ([^:\s]+):(\d+):\d+", trace, re.M)}
    for block in re.finditer(r"^Check: ZQR068 .*\n  related [^:]*: (.*)$", trace, re.M):
        for call in re.finditer(r"@ ([^:\s]+):(\d+):\d+", block.group(1)):
            found.add(("interface", call.group(1), int(call.group(2))))
    return found


def main():
    directory, database = sys.argv[1], sys.argv[2]
    with open(database) as f:
        entries = json.load(f)
    by_compiler = compiler_findings(directory, entries)
    by_engine = engine_findings(directory, database)
    for where in sorted(by_compiler | by_engine):
        who = "both" if where in by_compiler and where in by_engine else (
            "compiler" if where in by_compiler else "engine")
        print("%s %s:%d %s" % (where[0], where[1], where[2], who))
    return 0 if by_compiler == by_engine else 1


if __name__ == "__main__":
    sys.exit(main())
