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
With --per-family it draws that many findings of each check family instead
(defects: ZQD* and ZQR079-089; loop opportunities; modernisation; the
rest). Patterns may use ** for folders at any depth. The JSON report
gives no check's own text; with --trace (the zq-trace program of the last
build) each sampled finding also shows the text its check gives.

usage: findings-precision.py --project NAME:DIR:COMPILER[:FLAGS]:GLOB[,GLOB]
                             [--project ...] --talvo BIN [--talvo BIN]
                             [--out DIR] [--sample N] [--checks ID,ID]
                             [--seed S] [--per-family N] [--trace ZQ-TRACE]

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
    files = sorted({f for p in patterns
                    for f in glob.glob(os.path.join(folder, p), recursive=True)})
    entries = []
    for f in files:
        directory = os.path.dirname(f)
        entries.append({"directory": directory,
                        "arguments": [compiler] + flags + ["-c", os.path.basename(f)],
                        "file": os.path.basename(f)})
    path = os.path.abspath(os.path.join(out, f"{name}-compile_commands.json"))
    with open(path, "w") as stream:
        json.dump(entries, stream, indent=1)
    return path, len(files)


def findings(report):
    """The findings of a JSON report, each with its check, file and line."""
    out = []
    for check in report.get("Checks") or []:
        location = check.get("Location") or ""
        parts = location.rsplit(":", 2)
        path, line, column = location, 0, 0
        if len(parts) == 3 and parts[1].isdigit():
            path, line = parts[0], int(parts[1])
            column = int(parts[2]) if parts[2].isdigit() else 0
        out.append({"ID": check.get("Check"), "File": path, "Line": line, "Column": column,
                    "Suggestion": check.get("Suggestion")})
    return out


# Loop opportunities: parallel, vector and offload claims, fission,
# interchange, conditions and locality of loops.
LOOP_CHECKS = {f"ZQR{n:03d}" for n in list(range(16, 25)) + list(range(30, 57))}
# Modernisation: Fortran clarity and legacy checks, implicit none, intents.
MODERN_CHECKS = {f"ZQR{n:03d}" for n in [7, 8] + list(range(63, 79))}


def family(ident):
    ident = ident or ""
    if ident.startswith("ZQD") or (ident.startswith("ZQR") and 79 <= int(ident[3:]) <= 89):
        return "defects"
    if ident in LOOP_CHECKS:
        return "loops"
    if ident in MODERN_CHECKS:
        return "modernisation"
    return "rest"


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


def trace_messages(trace, database, folder, out, label):
    """The text of each check by (check, file, line), from a zq-trace run."""
    path = os.path.join(out, f"{label}.trace")
    with open(path, "w") as stream:
        subprocess.run([trace, f"--root={folder}", "--checks-only", database], cwd=folder,
                       stdout=stream, stderr=subprocess.DEVNULL, check=False)
    messages = {}
    with open(path, errors="replace") as stream:
        for text in stream:
            if not text.startswith("Check: "):
                continue
            ident, _, rest = text[7:].partition(" ")
            place, _, message = rest.partition(" ")
            parts = place.rsplit(":", 2)
            if len(parts) == 3 and parts[1].isdigit() and parts[2].isdigit():
                where = os.path.join(folder, parts[0])
                messages.setdefault((ident, os.path.normpath(where), int(parts[1]),
                                     int(parts[2])), message.strip())
    return messages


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
    parser.add_argument("--per-family", type=int, default=0)
    parser.add_argument("--trace", default="")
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
            if args.trace and index == len(args.talvo) - 1:
                messages = trace_messages(os.path.abspath(args.trace), database, folder,
                                          args.out, f"{name}-{index}")
                for f in found:
                    f["Message"] = messages.get(
                        (f["ID"], os.path.normpath(f["File"]), f["Line"], f["Column"]))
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
    if args.sample or args.per_family:
        _, everything = per_build[-1]
        pool = [(n, f) for n, f in everything
                if not wanted or field(f, "ID") in wanted]
        random.Random(args.seed).shuffle(pool)
        if args.per_family:
            # Round robin over the checks of each family, so that a check
            # with few findings is judged too.
            by_check = collections.defaultdict(list)
            for item in pool:
                by_check[field(item[1], "ID")].append(item)
            chosen = []
            for kind in ("defects", "loops", "modernisation", "rest"):
                queues = [by_check[c] for c in sorted(by_check) if family(c) == kind]
                taken = []
                while len(taken) < args.per_family and any(queues):
                    for queue in queues:
                        if queue and len(taken) < args.per_family:
                            taken.append(queue.pop(0))
                chosen += taken
            pool = chosen
        else:
            pool = pool[:args.sample]
        print("\nsample")
        for name, f in pool:
            ident = field(f, "ID")
            path = field(f, "File") or "?"
            line = field(f, "Line") or 0
            print(f"{family(ident)}\t{name}\t{ident}\t{path}:{line}\t{field(f, 'Suggestion')}")
            if field(f, "Message") and field(f, "Message").strip('"') != field(f, "Suggestion"):
                print(f"\t> {field(f, 'Message')}")
            if isinstance(line, int) and line:
                print(f"\t| {source_line(path, line)}")


if __name__ == "__main__":
    main()
