#!/usr/bin/env python3
"""Writes a generated C and Fortran project with its compile_commands.json.

The project has N C files and M Fortran files; the Fortran files form a
module chain (each module uses the one before it) and a main program uses
the last module. With --users K, K more Fortran files each use one module of
the chain (a fan-out: they depend on the chain, not on each other). One C
file does not compile.

usage: make-project.py DIR [--c 150] [--fortran 60] [--users 0]
"""
import argparse
import importlib.util
import json
import os

def load_c_template():
    """The C kernels of the library's own visit benchmark."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                        "engine", "bench", "visit-bench.py")
    spec = importlib.util.spec_from_file_location("visit_bench", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.FILE_TEMPLATE


BROKEN_C = """\
/* Does not compile: the analysis reports it and goes on. */
int broken(int n {
  return n;
}
"""

FORTRAN_MODULE = """\
module chain_{n}
{use}  implicit none
  real, parameter :: scale_{n} = {n}.0
contains
  subroutine step_{n}(n, u, v)
    integer, intent(in) :: n
    real, intent(inout) :: u(n)
    real, intent(in) :: v(n)
    integer :: i
    do i = 1, n
      u(i) = u(i) + scale_{n} * v(i)
    end do
  end subroutine step_{n}

  real function total_{n}(n, u)
    integer, intent(in) :: n
    real, intent(in) :: u(n)
    integer :: i
    total_{n} = 0
    do i = 1, n
      total_{n} = total_{n} + u(i)
    end do
  end function total_{n}
end module chain_{n}
"""

FORTRAN_USER = """\
subroutine user_{k}(n, u, v)
  use chain_{n}
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: u(n)
  real, intent(in) :: v(n)
  integer :: i
  call step_{n}(n, u, v)
  do i = 2, n
    u(i) = u(i) * v(i - 1) + scale_{n}
  end do
end subroutine user_{k}
"""

FORTRAN_MAIN = """\
program driver
  use chain_{last}
  implicit none
  real :: u(100), v(100)
  u = 0
  v = 1
  call step_{last}(100, u, v)
  print *, total_{last}(100, u)
end program driver
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir")
    parser.add_argument("--c", type=int, default=150)
    parser.add_argument("--fortran", type=int, default=60)
    parser.add_argument("--users", type=int, default=0)
    args = parser.parse_args()
    root = os.path.abspath(args.dir)
    os.makedirs(os.path.join(root, "c"), exist_ok=True)
    os.makedirs(os.path.join(root, "fortran"), exist_ok=True)
    entries = []

    def add(directory, words, file):
        entries.append({"directory": directory, "arguments": words, "file": file})

    cdir = os.path.join(root, "c")
    c_template = load_c_template()
    for n in range(args.c):
        name = f"kernel_{n:04d}.c"
        with open(os.path.join(cdir, name), "w") as f:
            f.write(BROKEN_C if n == args.c // 2 else c_template.format(n=n))
        add(cdir, ["gcc", "-O2", "-c", name, "-o", name + ".o"], name)

    fdir = os.path.join(root, "fortran")
    # The database lists the chain backwards: the analysis orders providers
    # before their users by itself.
    for n in reversed(range(args.fortran)):
        name = f"chain_{n:04d}.f90"
        use = f"  use chain_{n - 1}\n" if n > 0 else ""
        with open(os.path.join(fdir, name), "w") as f:
            f.write(FORTRAN_MODULE.format(n=n, use=use))
        add(fdir, ["gfortran", "-O2", "-c", name], name)
    with open(os.path.join(fdir, "driver.f90"), "w") as f:
        f.write(FORTRAN_MAIN.format(last=args.fortran - 1))
    add(fdir, ["gfortran", "-O2", "-c", "driver.f90"], "driver.f90")
    for k in range(args.users):
        name = f"user_{k:04d}.f90"
        with open(os.path.join(fdir, name), "w") as f:
            f.write(FORTRAN_USER.format(k=k, n=k % max(1, args.fortran)))
        add(fdir, ["gfortran", "-O2", "-c", name], name)

    with open(os.path.join(root, "compile_commands.json"), "w") as f:
        json.dump(entries, f, indent=1)
    print(os.path.join(root, "compile_commands.json"))


if __name__ == "__main__":
    main()
