#!/usr/bin/env python3
"""Writes the input of every grammar corpus case that is expected to parse
as a file of its own, for tests that run the formatter over them.

usage: extract-corpus.py <corpus folder> <output folder>
"""
import os
import re
import sys

HEADER = re.compile(r"^={3,}$")
SEPARATOR = re.compile(r"^-{3,}$")


def cases(text):
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if not HEADER.match(lines[i]):
            i += 1
            continue
        i += 1
        attributes = []
        while i < len(lines) and not HEADER.match(lines[i]):
            attributes.append(lines[i])
            i += 1
        i += 1
        body = []
        while i < len(lines) and not SEPARATOR.match(lines[i]):
            body.append(lines[i])
            i += 1
        yield attributes, "\n".join(body) + "\n"


def main():
    source, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(source, name)) as f:
            text = f.read()
        for number, (attributes, body) in enumerate(cases(text)):
            if any(a.startswith((":error", ":macros")) for a in attributes):
                continue
            out = os.path.join(target, f"{name[:-4]}-{number}.f90")
            with open(out, "w") as f:
                f.write(body)


if __name__ == "__main__":
    main()
