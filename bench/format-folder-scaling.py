#!/usr/bin/env python3
"""How the time of `talvo format` grows with the number of files in one
folder.

Writes N small free-form files that need formatting into one flat folder,
for N = 2,500, 5,000, 10,000 and 20,000, formats them in place on one
thread, and prints, for each N, the wall-clock seconds and the
milliseconds per file. Milliseconds per file that stay about the same as N
doubles mean the time grows with the number of files; when they double,
with its square (as when every written file read the whole folder).

usage: bench/format-folder-scaling.py <talvo> [counts...]
"""
import os
import subprocess
import sys
import tempfile
import time

TEXT = "program p{0}\n  if (a .lt. b) x = {0}\nend program p{0}\n"


def measure(binary, count):
    with tempfile.TemporaryDirectory() as work:
        for number in range(count):
            with open(os.path.join(work, f"f{number}.f90"), "w") as f:
                f.write(TEXT.format(number))
        start = time.monotonic()
        subprocess.run([binary, "format", "-j", "1", work], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.monotonic() - start


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    counts = [int(c) for c in sys.argv[2:]] or [2500, 5000, 10000, 20000]
    print(f"{'files':>8} {'seconds':>9} {'ms/file':>9}")
    for count in counts:
        seconds = measure(sys.argv[1], count)
        print(f"{count:>8} {seconds:>9.2f} {1000 * seconds / count:>9.3f}")


if __name__ == "__main__":
    main()
