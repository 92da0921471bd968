"""Writes sources nested as deeply as compilers accept them.
Usage: deep-nesting.py <directory>"""
import os
import sys

out = sys.argv[1]


def write(name, text):
    with open(os.path.join(out, name), 'w') as f:
        f.write(text)


depth = 10000
write('ifs.f90', 'subroutine s(x)\n  integer :: x\n' +
      ''.join('if (x > %d) then\n' % i for i in range(depth)) + 'x = 0\n' +
      'end if\n' * depth + 'end subroutine\n')
depth = 30000
write('parens.f90', 'subroutine s(x)\n  real :: x\n  x = ' + '(' * depth + 'x' +
      ')' * depth + '\nend subroutine\n')
terms = 200000
write('terms.c', 'int f(int x) { return ' + ' + '.join('x' for _ in range(terms)) +
      '; }\n')
# Beyond what is analysed: the file fails with a message.
depth = 120000
write('deeper.f90', 'subroutine s(x)\n  real :: x\n  x = ' + '(' * depth + 'x' +
      ')' * depth + '\nend subroutine\n')
