#!/usr/bin/env python3
"""Compares what the compilers report with the engine's checks: unused
variables (-Wunused-variable, check ZQR082), calls through implicit
interfaces (gfortran -Wimplicit-interface, the calls that check ZQR068
lists) and calls with missing, unexpected or mismatched arguments
(gfortran -Wall errors, checks ZQR088, ZQR089 and ZQR083).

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


def compiler_findings(directory, entries):
    found = set()
    with tempfile.TemporaryDirectory() as modules:
        for entry in entries:
            source = entry["file"]
            fortran = entry["arguments"][0] == "gfortran"
            command = (["gfortran", "-J", modules, "-I", modules] if fortran else ["gcc"])
            command += ["-fsyntax-only", "-Wunused-variable", source]
            if fortran:
                command[-1:-1] = ["-Wall", "-Wimplicit-interface"]
            result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
            where = None
            for line in result.stderr.splitlines():
                header = re.match(r"^([^:\s]+):(\d+):(\d+):", line)
                if header:
                    where = (header.group(1), int(header.group(2)))
                if where and ("Unused variable" in line or "unused variable" in line):
                    found.add(("unused",) + where)
                if where and "called with an implicit interface" in line:
                    found.add(("interface",) + where)
                if where and re.search(r"Missing actual argument|More actual than formal|"
                                       r"Keyword argument .* is not in the procedure|"
                                       r"Type mismatch in argument", line):
                    found.add(("arguments",) + where)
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
