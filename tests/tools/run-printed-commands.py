#!/usr/bin/env python3
"""Runs every talvo command line that the reports of a project print.

The project is a folder with its sources and a compile_commands.json.in
whose "@DIR@" stands for the folder. Every report of REPORTS runs on a
scratch copy; each line of its output (both streams) that is a command line
of the tool, such as the suggestions and the AutoFix command lines, is
collected. Each distinct command then runs with bash, in a fresh copy of the
project (rewrites change files), where the report that printed it ran. A
command that exits with a status other than 0, or that runs longer than the
time limit, fails. The script prints each failure and a summary line, and
exits 1 when any command failed.

Usage: run-printed-commands.py TALVO PROJECT_DIR SCRATCH_DIR
"""
import os
import re
import shutil
import subprocess
import sys

# The reports of the tool that print suggestions or command lines, as the
# words after the program name. "-p compile_commands.json" is added.
REPORTS = [
    ["checks"],
    ["checks", "--verbose"],
    ["checks", "--show-failures=all"],
    ["screening"],
    ["screening", "--verbose"],
    ["technical-debt"],
    ["technical-debt", "--verbose"],
    ["roi"],
    ["roi", "--verbose"],
    ["diagnose", "--summary"],
    ["diagnose", "--flops"],
    ["diagnose", "--datascoping"],
    ["diagnose", "--memory-footprint"],
    ["diagnose", "--memory-accesses"],
    ["diagnose", "--support"],
    ["diagnose", "--compiler-efficiency"],
]
TIME_LIMIT = 600


def fresh_copy(project, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(project, target, symlinks=True)
    template = os.path.join(target, "compile_commands.json.in")
    with open(template, encoding="utf-8") as f:
        text = f.read().replace("@DIR@", target)
    with open(os.path.join(target, "compile_commands.json"), "w",
              encoding="utf-8") as f:
        f.write(text)
    os.remove(template)


def printed_commands(output, program):
    """The lines of output that are command lines of the program."""
    pattern = re.compile(r"^\s*(?:\$\s+)?(%s\s.*)$" % re.escape(program))
    for line in output.splitlines():
        match = pattern.match(line)
        if match:
            yield match.group(1).rstrip()


def main():
    talvo, project, scratch = sys.argv[1:4]
    talvo = shutil.which(talvo) or talvo
    program = os.path.basename(talvo)
    environment = dict(os.environ)
    environment["PATH"] = (os.path.dirname(os.path.abspath(talvo)) + os.pathsep +
                           environment.get("PATH", ""))
    reports_dir = os.path.join(scratch, "reports")
    fresh_copy(project, reports_dir)

    commands = []
    for words in REPORTS:
        result = subprocess.run([program] + words + ["-p", "compile_commands.json"],
                                cwd=reports_dir, env=environment,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, timeout=TIME_LIMIT)
        for command in printed_commands(result.stdout, program):
            if command not in commands:
                commands.append(command)

    failed = 0
    for index, command in enumerate(commands):
        # The path of the scratch copy stays the same for every command, so
        # that printed absolute paths name a file of the copy.
        fresh_copy(project, reports_dir)
        try:
            result = subprocess.run(["bash", "-c", command], cwd=reports_dir,
                                    env=environment, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True,
                                    timeout=TIME_LIMIT)
            status = result.returncode
            output = result.stdout
        except subprocess.TimeoutExpired:
            status, output = "timeout", ""
        if status != 0:
            failed += 1
            print("FAILED (status %s): %s" % (status, command))
            # A sanitizer's report names its error first and its place
            # last: both are kept.
            lines = output.splitlines()
            shown = [l for l in lines[:-15] if "ERROR:" in l or "SUMMARY:" in l or " #0 " in l]
            print("\n".join("  | " + line for line in shown + lines[-15:]))
    for command in commands:
        print("ran: " + command)
    print("%d printed command lines from %d reports, %d failed" %
          (len(commands), len(REPORTS), failed))
    return 1 if failed or not commands else 0


if __name__ == "__main__":
    sys.exit(main())
