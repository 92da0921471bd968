#!/usr/bin/env python3
"""Runs every command that the README shows in its console blocks.

Each "```console" block is one shell session: its "$ " lines run in order in
one bash, from the top of a scratch copy of the examples (so that "-i" edits
and generated files never touch the checkout). A command that fails ends the
session; the script prints each command with its exit status and exits 1
when any failed.

Usage: run-readme-commands.py <README.md> <examples dir> <scratch dir>
"""
import os
import shutil
import subprocess
import sys


def sessions(readme):
    """The commands of each console block, in order."""
    blocks, current = [], None
    with open(readme, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if current is None:
                if line.strip() == "```console":
                    current = []
            elif line.strip() == "```":
                blocks.append(current)
                current = None
            elif line.startswith("$ "):
                current.append(line[2:])
    return [b for b in blocks if b]


def main():
    readme, examples, scratch = sys.argv[1:4]
    failed = 0
    count = 0
    for index, commands in enumerate(sessions(readme)):
        root = os.path.join(scratch, "session-%d" % index)
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(root)
        shutil.copytree(examples, os.path.join(root, "examples"), symlinks=True)
        script = "set -e\n"
        for command in commands:
            count += 1
            script += "echo \"+ $ %s\" >&2\n%s >/dev/null\necho \"+ ok\" >&2\n" % (
                command.replace("\"", "\\\""), command)
        result = subprocess.run(["bash", "-c", script], cwd=root,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)
        if result.returncode != 0:
            failed += 1
            print("session %d failed with status %d:" % (index, result.returncode))
            print(result.stderr)
    if count == 0:
        print("the README shows no command")
        return 1
    print("%d README commands in %d sessions, %d sessions failed" %
          (count, len(sessions(readme)), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
