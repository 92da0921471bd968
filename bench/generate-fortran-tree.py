#!/usr/bin/env python3
"""Writes a deterministic tree of free-form Fortran modules for the
formatter's throughput measurements.

usage: generate-fortran-tree.py <folder> <megabytes> [--seed N] [--fixed-form]

Each module holds declarations without "::", nested DO/IF/SELECT constructs,
textual relational operators, long expressions, comments, strings and
preprocessor blocks; files are about 200 KB, 25 to a folder. With
--fixed-form the files are fixed-form sources (".f") of the same shape:
statements from column 7, "C" comments, continuation marks in column 6
and labelled DO loops.
"""
import argparse
import os
import random

FILE_BYTES = 200_000
FILES_PER_FOLDER = 25


def procedure(rng, name):
    lines = [f"  subroutine {name}(n, a, b, c)",
             "    integer n",
             "    real(kind=8) a(n), b(n)",
             "    real c",
             "    integer i, j, k",
             "    character(len=32) label",
             "    ! Sweep over the arrays and accumulate the result"]
    for block in range(rng.randint(3, 6)):
        op = rng.choice([".lt.", ".gt.", ".le.", ".ge.", ".eq.", ".ne."])
        lines += [f"    do i = 1, n",
                  f"      if (a(i) {op} b(i) .and. c .GT. 0.5) then",
                  f"        a(i) = a(i) + b(i) * c - {rng.random():.6f}",
                  "      else if (a(i) .EQ. 0.0) then",
                  "        label = 'zero value in the sweep'",
                  "      else",
                  f"        do j = 1, {rng.randint(2, 9)}",
                  "          a(i) = (a(i) + b(i)) / real(j, kind=8) + sqrt(abs(b(i)))",
                  "        end do",
                  "      end if",
                  "    end do",
                  f"    select case (mod(n, {block + 2}))",
                  "    case (0)",
                  "      c = c * 2.0",
                  "    case default",
                  "      c = c - 1.0",
                  "    end select",
                  "#ifdef WITH_CHECKS",
                  "    if (c .ne. c) stop 1",
                  "#endif"]
    lines.append(f"  end subroutine {name}")
    return lines


def module(rng, index):
    lines = [f"module gen_{index}", "  implicit none",
             "  integer counter", "  real(kind=8) scale = 1.5d0", "contains"]
    size = sum(len(l) + 1 for l in lines)
    number = 0
    while size < FILE_BYTES:
        body = procedure(rng, f"work_{index}_{number}")
        number += 1
        size += sum(len(l) + 1 for l in body)
        lines += body
    lines.append(f"end module gen_{index}")
    return "\n".join(lines) + "\n"


def fixed_procedure(rng, name):
    lines = [f"      SUBROUTINE {name}(N, A, B, C)",
             "      INTEGER N",
             "      DOUBLE PRECISION A(N), B(N)",
             "      REAL C",
             "      INTEGER I, J",
             "      CHARACTER*32 LABEL",
             "C     Sweep over the arrays and accumulate the result"]
    for block in range(rng.randint(3, 6)):
        op = rng.choice([".LT.", ".GT.", ".LE.", ".GE.", ".EQ.", ".NE."])
        label = 100 + 10 * block
        lines += [f"      DO {label} I = 1, N",
                  f"         IF (A(I) {op} B(I) .AND. C .GT. 0.5) THEN",
                  f"            A(I) = A(I) + B(I) * C - {rng.random():.6f}",
                  "         ELSE IF (A(I) .EQ. 0.0) THEN",
                  "            LABEL = 'ZERO VALUE IN THE SWEEP'",
                  "         ELSE",
                  f"            DO {label + 5} J = 1, {rng.randint(2, 9)}",
                  "               A(I) = (A(I) + B(I)) / DBLE(J)",
                  "     &              + SQRT(ABS(B(I)))",
                  f"  {label + 5}       CONTINUE",
                  "         END IF",
                  f"  {label} CONTINUE",
                  "#ifdef WITH_CHECKS",
                  "      IF (C .NE. C) STOP 1",
                  "#endif"]
    lines += ["      RETURN", "      END"]
    return lines


def fixed_file(rng, index):
    lines = []
    size = 0
    number = 0
    while size < FILE_BYTES:
        body = fixed_procedure(rng, f"W{index}X{number}")
        number += 1
        size += sum(len(l) + 1 for l in body)
        lines += body
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("megabytes", type=float)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--fixed-form", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    total = 0
    index = 0
    while total < args.megabytes * 1_000_000:
        folder = os.path.join(args.folder, f"part{index // FILES_PER_FOLDER:03d}")
        os.makedirs(folder, exist_ok=True)
        text = fixed_file(rng, index) if args.fixed_form else module(rng, index)
        suffix = "f" if args.fixed_form else "f90"
        with open(os.path.join(folder, f"gen_{index:05d}.{suffix}"), "w") as out:
            out.write(text)
        total += len(text)
        index += 1
    print(f"{index} files, {total} bytes")


if __name__ == "__main__":
    main()
