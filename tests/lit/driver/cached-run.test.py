#!/usr/bin/env python3
"""Runs talvo twice over every fixture project with a new database, and
requires the second run (every input replayed from the database) to print
what the first printed, once the progress states and the count of reused
analyses are set aside; on one analysis thread and on eight.

usage: cached-run.test.py INPUTS WORK
"""
import concurrent.futures
import glob
import importlib.util
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "parallel_visit", os.path.join(HERE, "parallel-visit.test.py"))
parallel_visit = importlib.util.module_from_spec(spec)
spec.loader.exec_module(parallel_visit)

COMMANDS = [
    ["checks"],
    ["checks", "--verbose"],
    ["checks", "--json"],
    ["checks", "--sarif"],
    # The report takes every loop's analysis: a replay reads the stored
    # analyses and uses it left unread for the checks.
    ["report", "--json"],
]

# What says that a run was cached: the state of each input and the summary;
# and the clock times a SARIF log records.
PATTERNS = [
    (re.compile(rb" \.\.\. (Done: [a-z ]+|Done|Cached)$", re.M), b" ... STATE"),
    (re.compile(rb"^\d+ file analys[ie]s? reused from cache, "
                rb"\d+ file analys[ie]s? analyzed from scratch$", re.M), b"REUSED"),
    (re.compile(rb'"(start|end)TimeUtc": ?"[^"]*"'), rb'"\1TimeUtc":"TIME"'),
]


def normalised(result):
    status, out, err = result
    for pattern, replacement in PATTERNS:
        out = pattern.sub(replacement, out)
        err = pattern.sub(replacement, err)
    return status, out, err


def compare(fixture):
    """The differences found on one fixture, and the number of runs."""
    name, folder, database = fixture
    found = []
    runs = 0
    db = os.path.join(folder, "analysis.db")
    for words in COMMANDS:
        for jobs in (1, 8):
            for old in glob.glob(db) + glob.glob(db + "-*"):
                os.remove(old)
            plain = words + ["--db", db, "-p", database]
            first = parallel_visit.run(plain, folder, jobs)
            cached = parallel_visit.run(plain, folder, jobs)
            runs += 2
            if b"Cached" not in cached[1] + cached[2] and words == ["checks"] and \
                    b"Done: new" in first[1] + first[2]:
                found.append("NOT CACHED: %s: talvo %s, %d jobs" % (name, " ".join(words), jobs))
            if normalised(first) != normalised(cached):
                found.append("DIFFERENT: %s: talvo %s, %d jobs" % (name, " ".join(words), jobs))
                for what, a, b in zip(("status", "stdout", "stderr"),
                                      normalised(first), normalised(cached)):
                    if a != b:
                        found.append("  %s differs" % what)
    return found, runs


def main():
    inputs, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    fixtures = list(parallel_visit.fixture_copies(inputs, work))
    runs = failures = 0
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for found, count in pool.map(compare, fixtures):
            runs += count
            failures += sum(1 for line in found if not line.startswith("  "))
            for line in found:
                print(line)
    print("runs: %d" % runs)
    print("different: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
