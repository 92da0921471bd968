#!/usr/bin/env python3
"""Runs every command that the README and the manual show in console blocks.

Each "```console" block is one shell session: its "$ " lines run in order in
one bash, from the top of a scratch copy of the examples (so that "-i" edits
and generated files never touch the checkout). A command that fails ends the
session; the script prints each command with its exit status and exits 1
when any failed.

The convention the pages follow: a "$ " prompt is only written in a console
block, and every command of a console block runs. Commands shown only to
illustrate (a synopsis, a CI service's own steps) go in "sh", "yaml" or "text"
blocks without a prompt. A "$ " line in any other block fails the run, so
that an untested command cannot pass for a tested one.

Usage: run-readme-commands.py <page.md>... <examples dir> <scratch dir>
"""
import os
import shutil
import subprocess
import sys


def blocks(page):
    """The fenced blocks of a page: (info string, first line number, lines)."""
    found, current = [], None
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            stripped = line.strip()
            if current is None:
                if stripped.startswith("```"):
                    current = (stripped[3:].strip(), number, [])
            elif stripped == "```":
                found.append(current)
                current = None
            else:
                current[2].append(line)
    return found


def sessions(page):
    """The commands of each console block, in order."""
    result = []
    for info, _, lines in blocks(page):
        if info == "console":
            commands = [line[2:] for line in lines if line.startswith("$ ")]
            if commands:
                result.append(commands)
    return result


def stray_prompts(page):
    """The "$ " lines outside console blocks, as "page:line" texts."""
    stray = []
    for info, first, lines in blocks(page):
        if info == "console":
            continue
        for offset, line in enumerate(lines, 1):
            if line.lstrip().startswith("$ "):
                stray.append("%s:%d: %s" % (page, first + offset, line.strip()))
    return stray


def run_session(commands, root, examples):
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    shutil.copytree(examples, os.path.join(root, "examples"), symlinks=True)
    script = "set -e\n"
    for command in commands:
        script += "echo \"+ $ %s\" >&2\n%s >/dev/null\necho \"+ ok\" >&2\n" % (
            command.replace("\\", "\\\\").replace("\"", "\\\"").replace("$", "\\$")
            .replace("`", "\\`"), command)
    # Temporary folders a command leaves (a report kept without a server)
    # stay inside the session.
    env = dict(os.environ, TMPDIR=root)
    return subprocess.run(["bash", "-c", script], cwd=root, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)


def main():
    if len(sys.argv) < 4:
        print(__doc__.strip().splitlines()[-1])
        return 2
    pages, examples, scratch = sys.argv[1:-2], sys.argv[-2], sys.argv[-1]
    failed = count = total = 0
    stray = []
    for page in pages:
        stray += stray_prompts(page)
        for commands in sessions(page):
            root = os.path.join(scratch, "session-%d" % total)
            total += 1
            count += len(commands)
            result = run_session(commands, root, examples)
            if result.returncode != 0:
                failed += 1
                print("session %d of %s failed with status %d:" %
                      (total - 1, page, result.returncode))
                print(result.stderr)
    for line in stray:
        print("a prompt outside a console block: " + line)
    if count == 0:
        print("the pages show no command")
        return 1
    label = "README" if len(pages) == 1 and os.path.basename(pages[0]) == "README.md" else "documented"
    print("%d %s commands in %d sessions, %d sessions failed" %
          (count, label, total, failed))
    return 1 if failed or stray else 0


if __name__ == "__main__":
    sys.exit(main())
