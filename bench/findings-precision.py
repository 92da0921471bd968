#!/usr/bin/env python3
"""Counts and samples the findings of `talvo checks --json` on real code.

Real projects (Debian source packages, unpacked by hand: this script
downloads nothing) are described on the command line as a folder, a
compiler command and the file patterns to analyse; the script writes a
compilation database for them, runs `talvo checks --json` with one or more
builds, and prints the findings per check of each build side by side. With
--sample it draws a seeded random sample of the last build's findings of the
given checks and prints, for each, its place, its suggestion and the source
line, for a reader to judge (true, false or debatable, with a reason).

usage: findings-precision.py --project NAME:DIR:COMPILER[:FLAGS]:GLOB[,GLOB]
                             [--project ...] --talvo BIN [--talvo BIN]
                             [--out DIR] [--sample N] [--checks ID,ID]
                             [--seed S]

example:
  findings-precision.py --project minpack:/src/minpack:gfortran::*.f \\
      --project gsl:/src/gsl:gcc:-I.:linalg/*.c \\
      --talvo before/bin/talvo --talvo after/bin/talvo \\
      --sample 30 --checks ZQR079,ZQR080,ZQR082
"""
import argparse
import collections
import glob
import json
import os
import random
import shlex
import subprocess
import sys


def parse_project(text):
    parts = text.split(":")
    if len(parts) == 4:
        name, folder, compiler, patterns = parts
        flags = ""
    elif len(parts) == 5:
        name, folder, compiler, flags, patterns = parts
    else:
        sys.exit(f"bad --project {text!r}")
    return name, os.path.abspath(folder), compiler, shlex.split(flags), patterns.split(",")


def write_database(name, folder, compiler, flags, patterns, out):
    files = sorted({f for p in patterns for f in glob.glob(os.path.join(folder, p))})
    entries = []
    for f in files:
        directory = os.path.dirname(f)
        entries.append({"directory": directory,
                        "arguments": [compiler] + flags + ["-c", os.path.basename(f)],
                        "file": os.path.basename(f)})
    path = os.path.join(out, f"{name}-compile_commands.json")
    with open(path, "w") as stream:
        json.dump(entries, stream, indent=1)
    return path, len(files)


def findings(report):
    """The findings of a JSON report, each with its check, file and line."""
    out = []
    for check in report.get("Checks") or []:
        location = check.get("Location") or ""
        parts = location.rsplit(":", 2)
        path, line = location, 0
        if len(parts) == 3 and parts[1].isdigit():
            path, line = parts[0], int(parts[1])
        out.append({"ID": check.get("Check"), "File": path, "Line": line,
                    "Suggestion": check.get("Suggestion")})
    return out


def field(finding, name):
    return finding.get(name)


def run(talvo, database, folder, out, label):
    path = os.path.join(out, f"{label}.json")
    with open(path, "w") as stream:
        subprocess.run([talvo, "checks", "--json", "--compile-commands", database, folder],
                       cwd=folder, stdout=stream, stderr=subprocess.DEVNULL, check=False)
    with open(path) as stream:
        try:
            return findings(json.load(stream))
        except json.JSONDecodeError:
            return []


def source_line(path, line):
    try:
        with open(path, errors="replace") as stream:
            for number, text in enumerate(stream, 1):
                if number == line:
                    return text.rstrip()
    except OSError:
        pass
    return "<unreadable>"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--project", action="append", required=True)
    parser.add_argument("--talvo", action="append", required=True)
    parser.add_argument("--out", default="findings-precision-out")
    parser.add_argument("--sample", type=int, default=0)
    parser.add_argument("--checks", default="")
    parser.add_argument("--seed", type=int, default=54)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    wanted = set(filter(None, args.checks.split(",")))
    per_build = []
    for index, talvo in enumerate(args.talvo):
        counts = collections.Counter()
        everything = []
        for spec in args.project:
            name, folder, compiler, flags, patterns = parse_project(spec)
            database, files = write_database(name, folder, compiler, flags, patterns, args.out)
            found = run(os.path.abspath(talvo), database, folder, args.out, f"{name}-{index}")
            print(f"build {index}: {name}: {files} files, {len(found)} findings", file=sys.stderr)
            for f in found:
                ident = field(f, "ID")
                counts[(name, ident)] += 1
                everything.append((name, f))
        per_build.append((counts, everything))
    keys = sorted({k for counts, _ in per_build for k in counts})
    header = "project\tcheck\t" + "\t".join(f"build{i}" for i in range(len(per_build)))
    print(header)
    for key in keys:
        print(f"{key[0]}\t{key[1]}\t" + "\t".join(str(c[key]) for c, _ in per_build))
    if args.sample:
        _, everything = per_build[-1]
        pool = [(n, f) for n, f in everything
                if not wanted or field(f, "ID") in wanted]
        random.Random(args.seed).shuffle(pool)
        print("\nsample")
        for name, f in pool[:args.sample]:
            ident = field(f, "ID")
            path = field(f, "File") or "?"
            line = field(f, "Line") or 0
            print(f"{name}\t{ident}\t{path}:{line}\t{field(f, 'Suggestion')}")
            if isinstance(line, int) and line:
                print(f"\t| {source_line(path, line)}")


if __name__ == "__main__":
    main()
