#!/usr/bin/env python3
"""Fails on an include that runs back up between the tool's top-level folders.

Each folder stands on a floor and may include only its own floor and the
floors below it. The floors, from the ground up (one line a floor; folders
on one line may include each other):
"""
FLOORS = [
    ["support"],    # streams, files, processes, engine handles, small shared types
    ["grammar"],    # the Fortran grammar the formatter parses with
    ["checks"],     # the check catalogue and its tags
    ["compilers"],  # target compilers, their flags and vectorization reports
    ["cli"],        # options, settings, the tool's command-line model
    ["visitors"],   # the visitor framework: events, dispatch, filters
    ["results"],    # what a visit collects
    ["autofix"],    # what a rewrite does
    ["reports"],    # how results are written
    ["format"],     # the Fortran formatter
    ["driver"],     # main, actions, the pipeline, printers
]

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/')
SOURCES = (".h", ".cpp", ".inc")


def floor_of():
    return {folder: level for level, names in enumerate(FLOORS)
            for folder in names}


def upward_includes(root):
    floors = floor_of()
    for folder in floors:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match or match.group(1) not in floors:
                            continue
                        target = match.group(1)
                        if floors[target] > floors[folder]:
                            yield (os.path.relpath(path, root), number,
                                   line.strip(), folder, target)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = list(upward_includes(root))
    for path, number, line, folder, target in found:
        print(f"{path}:{number}: {folder}/ includes {target}/, a floor "
              f"above it: {line}")
    if found:
        print(f"{len(found)} include(s) run back up", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
