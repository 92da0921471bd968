#!/usr/bin/env python3
"""Runs talvo over every fixture project with one analysis thread and with
eight, and requires the same bytes on standard output and standard error and
the same exit status: checks (text and JSON), screening and the JSON report,
without a database and with one (first run, then every input replayed).

usage: parallel-visit.test.py INPUTS WORK
"""
import concurrent.futures
import glob
import os
import shutil
import subprocess
import sys

COMMANDS = [
    ["checks", "--show-progress=all"],
    ["checks", "--json"],
    ["screening", "--verbose"],
    ["report", "--json"],
]


def run(words, cwd, jobs):
    env = dict(os.environ, TALVO_TESTABLE="1", ZQ_JOBS=str(jobs),
               TMPDIR=os.path.join(cwd, "tmp"))
    os.makedirs(env["TMPDIR"], exist_ok=True)
    done = subprocess.run(["talvo"] + words, cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout, done.stderr


def fixture_copies(inputs, work):
    """Each compilation database of the fixtures, in a copy of its folder
    with the paths filled in."""
    templates = sorted(glob.glob(os.path.join(inputs, "**", "*.json.in"),
                                 recursive=True))
    for n, template in enumerate(templates):
        source = os.path.dirname(template)
        copy = os.path.join(work, "%02d-%s" % (n, os.path.basename(source)))
        shutil.copytree(source, copy, symlinks=True)
        with open(template) as f:
            text = f.read().replace("@DIR@", copy).replace("@FLAG@", "-O2")
        database = os.path.join(copy, "compile_commands.json")
        with open(database, "w") as f:
            f.write(text)
        yield os.path.relpath(template, inputs), copy, database


def compare(fixture):
    """The differences found on one fixture, and the number of runs."""
    name, folder, database = fixture
    found = []
    for words in COMMANDS:
        plain = words + ["-p", database]
        one = run(plain, folder, 1)
        eight = run(plain, folder, 8)
        if one != eight:
            found.append("DIFFERENT: %s: talvo %s" % (name, " ".join(words)))
            for what, a, b in (("status", one[0], eight[0]),
                               ("stdout", one[1], eight[1]),
                               ("stderr", one[2], eight[2])):
                if a != b:
                    found.append("  %s differs" % what)
    # With a database: a first run records, a second replays.
    db = os.path.join(folder, "analysis.db")
    plain = ["checks", "--show-progress=all", "--db", db, "-p", database]
    results = {}
    for jobs in (1, 8):
        for old in glob.glob(db) + glob.glob(db + "-*"):
            os.remove(old)
        results[jobs] = (run(plain, folder, jobs), run(plain, folder, jobs))
    if results[1] != results[8]:
        found.append("DIFFERENT: %s: talvo checks --db" % name)
    return found, len(COMMANDS) + 1


def main():
    inputs, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    fixtures = list(fixture_copies(inputs, work))
    runs = failures = 0
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for found, count in pool.map(compare, fixtures):
            runs += count
            failures += sum(1 for line in found if line.startswith("DIFFERENT"))
            for line in found:
                print(line)
    print("runs: %d" % runs)
    print("different: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
