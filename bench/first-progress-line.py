#!/usr/bin/env python3
"""Times the first progress lines of `talvo checks` on a generated project of
Fortran modules, each a few hundred lines, that use one another.

Usage: first-progress-line.py TALVO WORK_DIR [ENTRIES]

Runs the tool on a pseudo-terminal (as a person sees it) and prints the
seconds after the start at which each of the first lines is complete.
"""
import json
import os
import pty
import select
import sys
import time

talvo, work = sys.argv[1:3]
entries = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
os.makedirs(os.path.join(work, "src"), exist_ok=True)
body = "".join("    a(j) = a(j) * %d.0 + sin(a(j))\n" % k for k in range(300))
database = []
for i in range(entries):
    name = "src/f%d.f90" % i
    uses = "  use m%d\n" % (i - 1) if i % 10 else ""
    with open(os.path.join(work, name), "w") as f:
        f.write("module m%d\n%scontains\n  subroutine k%d(n, a)\n"
                "    integer :: n, j\n    real :: a(n)\n    do j = 1, n\n%s"
                "    end do\n  end subroutine\nend module\n" % (i, uses, i, body))
    database.append({"directory": work, "file": name,
                     "arguments": ["gfortran", "-O2", "-c", name]})
database.reverse()
with open(os.path.join(work, "compile_commands.json"), "w") as f:
    json.dump(database, f)

start = time.time()
pid, fd = pty.fork()
if pid == 0:
    os.chdir(work)
    os.execvp(talvo, [talvo, "checks", "--colors=never", "-p",
                      "compile_commands.json"])
text, lines = b"", 0
while lines < 8:
    ready, _, _ = select.select([fd], [], [], 60)
    if not ready:
        break
    chunk = os.read(fd, 4096)
    if not chunk:
        break
    text += chunk
    while b"\n" in text and lines < 8:
        line, text = text.split(b"\n", 1)
        lines += 1
        print("%6.2f s  %s" % (time.time() - start, line.decode().rstrip()))
os.kill(pid, 9)
