#!/usr/bin/env python3
"""Fails on an include that runs back up between the tool's top-level folders.

Each folder stands on a floor and may include only its own floor and the
floors below it. The floors, from the ground up (one line a floor; folders
on one line may include each other). A folder below a folder of the list
(format/tree/ below format/) stands on its own floor when it is listed, and
on that of the nearest listed folder above it otherwise.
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
    ["format/run"],         # one run's options and its message channel
    ["format/text"],        # line ends, blanks, names, directive comments, macros
    ["format/files"],       # the files a run formats, read and written safely
    ["format/style"],       # style keys, their YAML and docs, each file's style
    ["format/tree"],        # the syntax tree: arena, walk, node search, analysis
    ["format/edits"],       # the text model: pending edits, issues, the output
    ["format/fixed-form"],  # fixed form made parseable; statement repair
    ["format/parse"],       # parsing a text into a text model
    ["format/rule-runner"], # what rules see and edit with; their runner
    ["format/rules"],       # each formatting rule; those a style switches on
    ["format/command"],     # the format command: each file, each text
    ["format"],             # the formatter's fuzzer, anything outside the rooms
    ["driver"],     # main, actions, the pipeline, printers
]

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".c", ".cpp", ".inc")


def floor_of():
    return {folder: level for level, names in enumerate(FLOORS)
            for folder in names}


def listed_folder(path, floors):
    """The nearest listed folder that holds \p path (a path with "/"),
    or None."""
    parts = path.split("/")[:-1]
    while parts:
        folder = "/".join(parts)
        if folder in floors:
            return folder
        parts.pop()
    return None


def source_files(root, floors):
    """Each source below a listed folder once, with the path relative to
    \p root written with "/"."""
    tops = sorted({folder.split("/")[0] for folder in floors})
    for top in tops:
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCES):
                    path = os.path.join(dirpath, name)
                    yield path, os.path.relpath(path, root).replace(os.sep, "/")


def upward_includes(root):
    floors = floor_of()
    for path, relative in source_files(root, floors):
        folder = listed_folder(relative, floors)
        if folder is None:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = listed_folder(match.group(1), floors)
                if target is not None and floors[target] > floors[folder]:
                    yield (relative, number, line.strip(), folder, target)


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
