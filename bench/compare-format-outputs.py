#!/usr/bin/env python3
"""Checks that two builds of talvo format a set of files identically.

Every file the list names is formatted by both binaries, one file a run
(`talvo format --jobs=1 -o OUT FILE`), under each style given, and the
outputs are compared byte for byte, with the exit status and the standard
error (the paths of the binary, the input and the output replaced by
placeholders). The reference binary's results are kept in --cache, so that
checking a later build again runs only the new one.

usage: bench/compare-format-outputs.py --reference OLD --candidate NEW
           --files LIST [--style STYLE]... [--jobs N] [--cache DIR]

A style "" is the default one. Prints one line for every difference and a
summary; the exit status is 1 when something differs.
"""
import argparse
import concurrent.futures
import hashlib
import os
import subprocess
import sys
import tempfile


def run(talvo, style, path, work):
    out = os.path.join(work, "out" + os.path.splitext(path)[1])
    if os.path.exists(out):
        os.remove(out)
    command = [talvo, "format", "--jobs=1", "-o", out]
    if style:
        command.append("--style=" + style)
    command.append(path)
    result = subprocess.run(command, capture_output=True, cwd=work,
                            timeout=600)
    stderr = result.stderr.replace(out.encode(), b"<out>")
    stderr = stderr.replace(path.encode(), b"<in>")
    stderr = stderr.replace(talvo.encode(), b"<talvo>")
    data = None
    if os.path.exists(out):
        with open(out, "rb") as f:
            data = f.read()
    return result.returncode, stderr, data


def digest(code, stderr, data):
    h = hashlib.sha256()
    h.update(str(code).encode() + b"\0")
    h.update(stderr + b"\0")
    h.update(b"none" if data is None else b"data" + data)
    return h.hexdigest()


def check(args, style, path):
    key = hashlib.sha256((style + "\0" + path).encode()).hexdigest()
    cached = os.path.join(args.cache, key) if args.cache else None
    with tempfile.TemporaryDirectory() as work:
        if cached and os.path.exists(cached):
            with open(cached) as f:
                reference = f.read().strip()
        else:
            reference = digest(*run(args.reference, style, path, work))
            if cached:
                with open(cached, "w") as f:
                    f.write(reference + "\n")
        candidate = digest(*run(args.candidate, style, path, work))
    return style, path, reference == candidate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reference", required=True)
    parser.add_argument("--candidate", required=True)
    parser.add_argument("--files", required=True)
    parser.add_argument("--style", action="append")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--cache")
    args = parser.parse_args()
    styles = args.style or [""]
    if args.cache:
        os.makedirs(args.cache, exist_ok=True)
    with open(args.files) as f:
        files = [os.path.abspath(line.strip()) for line in f if line.strip()]
    differ = 0
    total = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = [pool.submit(check, args, s, p) for s in styles for p in files]
        for job in concurrent.futures.as_completed(jobs):
            style, path, same = job.result()
            total += 1
            if not same:
                differ += 1
                print(f"DIFFERS [{style}] {path}", flush=True)
    print(f"{total} runs, {differ} differ")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
