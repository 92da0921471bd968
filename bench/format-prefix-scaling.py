#!/usr/bin/env python3
"""How the time of `talvo format` grows with the size of one file.

Formats the first 1/8, 1/4, 1/2 and the whole of a large file (such as a
generated fixed-form file of long continued assignments) and prints, for
each prefix, its lines, the wall-clock seconds, the seconds per thousand
lines and the peak memory. The seconds per thousand lines of a prefix twice
as long stay about the same when the time grows with the size; when they
double, the time grows with its square. A prefix cut inside a construct is
a file with syntax errors: pass `--on-error force` to format it anyway.

usage: bench/format-prefix-scaling.py <talvo> <file> [talvo format options]
       e.g. ... build/bin/talvo big.F --on-error force
With TALVO_BASELINE set to another talvo binary, it is measured on the same
prefixes in the same run. A run is stopped after TIMEOUT seconds (600 by
default) and shown as such.
"""
import os
import subprocess
import sys
import tempfile


def measure(binary, path, options, timeout):
    """Wall seconds and peak kilobytes of one run, or None when stopped."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out" + os.path.splitext(path)[1])
        report = os.path.join(work, "time")
        command = ["/usr/bin/time", "-o", report, "-f", "%e %M", binary,
                   "format", "-j", "1", *options, path, "-o", out]
        try:
            subprocess.run(command, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        with open(report) as f:
            seconds, kilobytes = f.read().split()[-2:]
        return float(seconds), int(kilobytes)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    talvo, source, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    timeout = float(os.environ.get("TIMEOUT", "600"))
    binaries = [("talvo", talvo)]
    if os.environ.get("TALVO_BASELINE"):
        binaries.append(("base", os.environ["TALVO_BASELINE"]))
    with open(source, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    print(f"{'tool':<6} {'lines':>8} {'seconds':>9} {'s/1000 lines':>13} "
          f"{'peak MB':>8}")
    with tempfile.TemporaryDirectory() as work:
        for part in (8, 4, 2, 1):
            count = len(lines) // part
            prefix = os.path.join(work, f"prefix-{count}" +
                                  os.path.splitext(source)[1])
            with open(prefix, "wb") as f:
                f.writelines(lines[:count])
            for name, binary in binaries:
                result = measure(binary, prefix, options, timeout)
                if result is None:
                    print(f"{name:<6} {count:>8} {'> ' + str(int(timeout)):>9}")
                    continue
                seconds, kilobytes = result
                print(f"{name:<6} {count:>8} {seconds:>9.2f} "
                      f"{1000 * seconds / max(count, 1):>13.3f} "
                      f"{kilobytes / 1024:>8.1f}")


if __name__ == "__main__":
    main()
