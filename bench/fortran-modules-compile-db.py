#!/usr/bin/env python3
"""Writes a compilation database for the double-precision and common Fortran
sources of a MUMPS source tree (apt-get source mumps), whose files use each
other's modules: the real-code run of compiler efficiency on a project whose
modules are not built.

    fortran-modules-compile-db.py MUMPS_DIR/src
    cd MUMPS_DIR/src && talvo diagnose --compiler-efficiency -p compile_commands.json
"""
import json
import os
import sys


def main():
    src = os.path.abspath(sys.argv[1])
    files = sorted(f for f in os.listdir(src) if f.endswith(".F"))
    # One arithmetic is enough: the s, c and z twins of the d files are left.
    keep = [f for f in files if not (f[0] in "csz" and "d" + f[1:] in files)]
    flags = ["-O2", "-fallow-argument-mismatch", "-cpp", "-I../include", "-I../libseq"]
    db = [{"directory": src, "file": f, "arguments": ["gfortran", *flags, "-c", f]}
          for f in keep]
    with open(os.path.join(src, "compile_commands.json"), "w") as out:
        json.dump(db, out, indent=1)
    print(f"{len(keep)} of {len(files)} sources")


if __name__ == "__main__":
    main()
