#!/usr/bin/env python3
"""Times command-line parsing, validation and the crash-record echo of talvo
for long argument lists, as build-system wrappers pass them.

For each count it writes a response file of that many words (a cycle of
--exclude <file>:<function>, --lang c, --level 2 and --no-check-id ZQR001, so
that the filters, the option relations and the check selection all see every
word), runs `talvo checks @file -- gcc -c a.c` on a one-line file and prints
the median wall time and, from one count to the next, the added time per 1000
added words. A near constant added time means linear growth (the first count
carries the start-up time of the process).

usage: argument-validation.py BUILD_DIR [--counts 1000,10000,100000] [--runs 5]
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

WORDS = [
    lambda k: ["--exclude", "src/f%d.c:g" % k],
    lambda k: ["--lang", "c"],
    lambda k: ["--level", "2"],
    lambda k: ["--no-check-id", "ZQR001"],
]


def response_file(path, count):
    words = []
    k = 0
    while len(words) < count:
        words += WORDS[k % len(WORDS)](k)
        k += 1
    with open(path, "w") as out:
        out.write("\n".join(words[:count]) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--counts", default="1000,10000,100000")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    talvo = os.path.join(os.path.abspath(args.build_dir), "bin", "talvo")
    env = dict(os.environ, TALVO_NO_AUTODETECT="1")
    env.pop("TALVO_FLAGS", None)

    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "a.c"), "w") as source:
            source.write("int f(int *a) { return a[0]; }\n")
        print("%10s %12s %24s" % ("words", "median s", "added ms per 1000 words"))
        previous = None
        for count in (int(c) for c in args.counts.split(",")):
            rsp = os.path.join(work, "args.rsp")
            response_file(rsp, count)
            times = []
            for _ in range(args.runs):
                start = time.perf_counter()
                subprocess.run([talvo, "checks", "@" + rsp, "--", "gcc", "-c", "a.c"],
                               cwd=work, env=env, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                times.append(time.perf_counter() - start)
            median = statistics.median(times)
            added = ""
            if previous:
                added = "%.2f" % ((median - previous[1]) * 1e6 / (count - previous[0]))
            print("%10d %12.3f %24s" % (count, median, added))
            previous = (count, median)


if __name__ == "__main__":
    main()
