#!/usr/bin/env python3
"""Times `talvo checks` over one file of N small procedures, in C and in
Fortran, for N from 100 to 20,000: the time per procedure must stay flat (an
analysis whose cost grows with the square of the procedures of a file shows
here as a time per procedure that grows with N). Also times a response file
of many words.

usage: procedures-per-file.py BUILD_DIR [--sizes 100,1000,5000,10000,20000]
                              [--repeat 1]

The largest file (20,000 Fortran procedures, some 3 MB) stays under the
source limit of 3 MiB.

Each run is timed in wall and CPU seconds (the CPU time of the run alone:
a loaded machine stretches the wall time, not the CPU time), with its peak
memory.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time


def c_source(n):
    return ''.join(
        'int f%d(int *a, int n) {\n  int s = 0;\n  for (int i = 0; i < n; i++)\n'
        '    s += a[i] * %d;\n  return s;\n}\n' % (i, i) for i in range(n))


def fortran_source(n):
    return 'module m\ncontains\n' + ''.join(
        'subroutine s%d(a, n)\n  integer, intent(in) :: n\n'
        '  real, intent(inout) :: a(n)\n  integer :: i\n  do i = 1, n\n'
        '    a(i) = a(i) * %d\n  end do\nend subroutine\n' % (i, i)
        for i in range(n)) + 'end module\n'


def best(command, cwd, repeat):
    """The best of the runs: (wall seconds, CPU seconds, peak MB)."""
    runs = []
    for _ in range(repeat):
        start = time.perf_counter()
        process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        if os.WIFSIGNALED(status):
            sys.exit('%s ended by signal %d' % (command, os.WTERMSIG(status)))
        runs.append((wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024))
    return min(runs, key=lambda r: r[1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('--sizes', default='100,1000,5000,10000,20000')
    parser.add_argument('--repeat', type=int, default=1)
    args = parser.parse_args()
    talvo = os.path.join(os.path.abspath(args.build), 'bin', 'talvo')
    sizes = [int(s) for s in args.sizes.split(',')]
    with tempfile.TemporaryDirectory() as work:
        # The start-up of a run (loading libclang, the checks) costs the same
        # for every size: the time per procedure leaves out that of a file of
        # one procedure.
        print('| language | procedures | wall s | CPU s | CPU ms per procedure | peak MB |')
        print('|---|---:|---:|---:|---:|---:|')
        for language, ext, source, compiler in (
                ('C', 'c', c_source, 'gcc'), ('Fortran', 'f90', fortran_source, 'gfortran')):
            base = None
            for n in [1] + sizes:
                name = 'p%d.%s' % (n, ext)
                with open(os.path.join(work, name), 'w') as f:
                    f.write(source(n))
                wall, cpu, peak = best([talvo, 'checks', '--', compiler, '-c', name],
                                       work, args.repeat)
                if base is None:
                    base = cpu
                    continue
                print('| %s | %d | %.2f | %.2f | %.2f | %.0f |' % (
                    language, n, wall, cpu, max(cpu - base, 0) / n * 1e3, peak))
                sys.stdout.flush()
        # A response file of many words: the cost of each word.
        print()
        print('| response file words | wall s | CPU s | µs per word | peak MB |')
        print('|---:|---:|---:|---:|---:|')
        with open(os.path.join(work, 'one.c'), 'w') as f:
            f.write('int main(void) { return 0; }\n')
        for words in (10000, 100000, 1000000):
            with open(os.path.join(work, 'words.rsp'), 'w') as f:
                f.write('--\ngcc\n-c\none.c\n' + '-DX=1\n' * words)
            wall, cpu, peak = best([talvo, 'checks', '@words.rsp'], work, args.repeat)
            print('| %d | %.2f | %.2f | %.2f | %.0f |' % (words, wall, cpu, cpu / words * 1e6,
                                                         peak))
            sys.stdout.flush()


if __name__ == '__main__':
    main()
