#!/usr/bin/env python3
"""Measures how `talvo checks` scales with two shapes of Fortran project, in
CPU seconds and peak memory per run; both must grow in proportion to the
size (the time and memory per unit stay flat):

- a chain of N modules in N files, each using the one before (every module
  makes visible the names of all those before it);
- one file of N standalone subroutines (outside any module);
- one statement of N items on a single line: a call of N arguments and a
  declaration of N names.

usage: fortran-scaling.py BUILD_DIR [--chain 500,1000,2000,5000]
                                    [--standalone 2500,5000,10000,20000]
                                    [--items 32768,131072,262144]

The chain is given as a compilation database in module order. CPU time is
the run's own (user + system): a loaded machine stretches the wall time,
not the CPU time.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


def run(command, cwd):
    """(wall seconds, CPU seconds, peak MB, exit status) of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    return (wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024,
            os.waitstatus_to_exitcode(status))


def module_chain(work, n):
    """Writes the chain's sources and compilation database."""
    entries = []
    for i in range(n):
        name = 'm%d.f90' % i
        with open(os.path.join(work, name), 'w') as f:
            f.write('module m%d\n' % i)
            if i:
                f.write('  use m%d\n' % (i - 1))
            f.write('  implicit none\n  real :: v%d(10)\n  type t%d\n    real :: c\n'
                    '  end type\ncontains\n  subroutine s%d(a)\n'
                    '    real, intent(inout) :: a(10)\n    integer :: k\n'
                    '    do k = 1, 10\n      a(k) = a(k) + v%d(k)\n    end do\n'
                    '  end subroutine\nend module\n' % (i, i, i, i))
        entries.append({'directory': work, 'file': name,
                        'arguments': ['gfortran', '-c', name]})
    with open(os.path.join(work, 'compile_commands.json'), 'w') as f:
        json.dump(entries, f)


def standalone(work, n):
    """Writes one file of n subroutines outside any module."""
    with open(os.path.join(work, 'standalone.f90'), 'w') as f:
        for i in range(n):
            f.write('subroutine s%d(a, n)\n  integer, intent(in) :: n\n'
                    '  real, intent(inout) :: a(n)\n  integer :: i\n  do i = 1, n\n'
                    '    a(i) = a(i) * %d\n  end do\nend subroutine\n' % (i, i))


def long_call(work, n):
    """Writes a program whose one call passes n arguments on one line."""
    with open(os.path.join(work, 'long.f90'), 'w') as f:
        f.write('program p\n  real :: x\n  call s(' + ', '.join(['x'] * n) +
                ')\nend program\n')


def long_declaration(work, n):
    """Writes a program whose one declaration names n variables on one line."""
    with open(os.path.join(work, 'long.f90'), 'w') as f:
        f.write('program p\n  real :: ' + ', '.join('v%d' % i for i in range(n)) +
                '\nend program\n')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('--chain', default='500,1000,2000,5000')
    parser.add_argument('--standalone', default='2500,5000,10000,20000')
    parser.add_argument('--items', default='32768,131072,262144')
    args = parser.parse_args()
    talvo = os.path.join(os.path.abspath(args.build), 'bin', 'talvo')
    print('| project | units | wall s | CPU s | CPU ms per unit | peak MB | KB per unit | status |')
    print('|---|---:|---:|---:|---:|---:|---:|---:|')
    for label, sizes, write, command in (
            ('module chain', args.chain, module_chain, [talvo, 'checks', '-p', '.']),
            ('standalone subroutines', args.standalone, standalone,
             [talvo, 'checks', '--', 'gfortran', '-c', 'standalone.f90']),
            ('call arguments on one line', args.items, long_call,
             [talvo, 'checks', '--', 'gfortran', '-c', '-ffree-line-length-none',
              'long.f90']),
            ('declared names on one line', args.items, long_declaration,
             [talvo, 'checks', '--', 'gfortran', '-c', '-ffree-line-length-none',
              'long.f90'])):
        for n in (int(s) for s in sizes.split(',') if s):
            with tempfile.TemporaryDirectory() as work:
                write(work, n)
                wall, cpu, peak, status = run(command, work)
            print('| %s | %d | %.2f | %.2f | %.3f | %.0f | %.1f | %d |' % (
                label, n, wall, cpu, cpu / n * 1e3, peak, peak * 1024 / n, status))
            sys.stdout.flush()


if __name__ == '__main__':
    main()
