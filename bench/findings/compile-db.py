#!/usr/bin/env python3
"""Writes a compile_commands.json for the Fortran sources of a source tree.

Every source under the given folders (relative to ROOT) becomes one
"gfortran -fopenmp -c" entry, with -I for every folder of ROOT that holds
include files (*.h, *.fh, *.inc), so that real projects without a CMake
build can be analysed as they are.

  compile-db.py ROOT OUT.json [--only-openmp] FOLDER...
"""
import argparse
import json
import os
import re

SOURCES = (".f", ".F", ".f90", ".F90")
INCLUDES = (".h", ".fh", ".inc")
OPENMP = re.compile(r"^\s*!\$omp", re.IGNORECASE | re.MULTILINE)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("root")
    p.add_argument("out")
    p.add_argument("--only-openmp", action="store_true",
                   help="keep only the folders' sources with OpenMP directives of their own")
    p.add_argument("folders", nargs="+")
    a = p.parse_args()
    root = os.path.abspath(a.root)
    include_dirs = sorted({d for d, _, files in os.walk(root)
                           if any(f.endswith(INCLUDES) for f in files)})
    entries = []
    for folder in a.folders:
        for d, _, files in sorted(os.walk(os.path.join(root, folder))):
            for f in sorted(files):
                if not f.endswith(SOURCES):
                    continue
                path = os.path.join(d, f)
                if a.only_openmp:
                    with open(path, errors="replace") as s:
                        if not OPENMP.search(s.read()):
                            continue
                args = ["gfortran", "-fopenmp", "-c"] + ["-I" + i for i in include_dirs] + [path]
                entries.append({"directory": d, "arguments": args, "file": path})
    with open(a.out, "w") as o:
        json.dump(entries, o, indent=1)
    print(f"{len(entries)} sources, {len(include_dirs)} include folders")


if __name__ == "__main__":
    main()
