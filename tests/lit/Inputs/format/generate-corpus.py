#!/usr/bin/env python3
"""Writes a deterministic corpus of small, valid Fortran programs in free
and fixed form for the formatter's idempotence and meaning checks: nested
constructs, long continued expressions, strings with quotes and "!",
OpenMP directives, preprocessor groups, labels, FORMAT statements and
fixed-form oddities (comment characters in column 1, continuation marks,
a zero in column 6, tab-formatted lines, debug lines).

usage: generate-corpus.py <folder> [count] [--seed N]
"""
import argparse
import os
import random

OPS = [".lt.", ".gt.", ".le.", ".ge.", ".eq.", ".ne.", "<", ">=", "=="]


def free_program(rng, index):
    n = rng.randint(3, 9)
    terms = " + ".join(f"a({rng.randint(1, n)}) * {rng.randint(1, 99)}.0"
                       for _ in range(rng.randint(4, 7)))
    lines = [
        f"PROGRAM Free{index}",
        "  USE iso_fortran_env, ONLY: int32, int64, real32, real64, &",
        "      output_unit, error_unit ! kinds and units",
        "  USE iso_c_binding, only: c_int, cptr => c_ptr, c_null_ptr",
        "  IMPLICIT NONE",
        f"  INTEGER, PARAMETER :: n = {n}",
        "  INTEGER i, j, k",
        "  REAL(kind=4) :: a(n), total",
        "  CHARACTER(len=40) :: label",
        "  a = 1.0; total = 0.0",
        f"  label = 'it''s \"{index}\" ! not a comment'",
        "!$omp parallel do private(j) reduction(+:total)",
        "  DO i = 1, n",
        "    DO j = 1, i",
        f"      IF (a(i) {rng.choice(OPS)} a(j) .AND. i /= j) THEN",
        "        total = total + a(i)*a(j)",
        "      ELSE IF (i .EQ. j) THEN",
        "        total = total - &",
        "             1.0",
        "      ELSE",
        "        total = total+1",
        "      ENDIF",
        "    ENDDO",
        "  END DO",
        "!$omp end parallel do",
        f"  total = total + {terms}",
        f"  SELECT CASE (mod(n, {rng.randint(2, 5)}))",
        "  CASE (0)",
        "     total = -total",
        "  CASE DEFAULT",
        "     total = total * 2",
        "  END SELECT",
        "  k = 0",
        f"  DO 10 i = 1, {rng.randint(2, 6)}",
        "     k = k + i",
        "10 CONTINUE",
        "  IF (k > 100) GOTO 20",
        "  k = k*2",
        "20 CONTINUE",
        "  WRITE (*, 30) total, k",
        "30 FORMAT ('total = ', F12.3, ' k = ', I5)",
        "  PRINT *, trim(label), ' done'",
        "  CALL show(total)",
        "CONTAINS",
        "  SUBROUTINE show(x)",
        "    REAL, INTENT(in) :: x",
        "    IF (x .NE. x) STOP 1",
        "  END SUBROUTINE",
        f"END PROGRAM Free{index}",
    ]
    return "\n".join(lines) + "\n"


def free_preprocessed(rng, index):
    return "\n".join([
        "#define SCALE 2",
        f"module pre{index}",
        "  implicit none",
        "contains",
        "  function twice(x) result(y)",
        "    real, intent(in) :: x",
        "    real :: y",
        "#ifdef WITH_CHECKS",
        "    if (x < 0.0) stop 2",
        "#else",
        "    y = x * SCALE",
        "#endif",
        "  end function twice",
        f"end module pre{index}",
    ]) + "\n"


def fixed_program(rng, index):
    n = rng.randint(3, 9)
    terms = [f"A({rng.randint(1, n)})*{rng.randint(1, 99)}.0"
             for _ in range(rng.randint(6, 10))]
    lines = [
        "C     Generated fixed-form program",
        f"      PROGRAM FIX{index}",
        "      IMPLICIT NONE",
        f"      INTEGER N",
        f"      PARAMETER (N = {n})",
        "      INTEGER I, J, K",
        "      REAL A(N), TOTAL",
        "      CHARACTER*40 LABEL",
        "* star comment",
        "      DATA A /N*1.0/",
        "      TOTAL = 0.0",
        "      LABEL = 'it''s ! not a comment'",
        "c$omp parallel do private(j)",
        "c$omp& reduction(+:total)",
        "      DO 10 I = 1, N",
        "         DO 10 J = 1, I",
        f"            IF (A(I) {rng.choice(['.LT.', '.GT.', '.NE.'])} A(J)) THEN",
        "               TOTAL = TOTAL + A(I)*A(J)",
        "            ELSE",
        "               TOTAL = TOTAL +",
        "     1                 1.0",
        "            END IF",
        "   10 CONTINUE",
        "      TOTAL = " + " + ".join(terms[:3]),
        "     &      + " + " + ".join(terms[3:6]),
        "     +      - TOTAL",
        "      K = 0",
        "     0K = K + 1",
        "\tK = K +",
        "\t1 2",
        "      IF (K .GT. 100) GOTO 20",
        "      K = K*2",
        "   20 CONTINUE",
        "      WRITE (*, 30) TOTAL, K",
        "   30 FORMAT (' TOTAL = ', F12.3,",
        "     &        ' K = ', I5)",
        "D     PRINT *, 'debug'",
        "      PRINT *, LABEL",
        "      CALL SHOW(TOTAL)",
        "      END",
        "",
        "      SUBROUTINE SHOW(X)",
        "      REAL X",
        "      IF (X .NE. X) STOP 1",
        "      RETURN",
        "      END",
    ]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("count", type=int, nargs="?", default=4)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.folder, exist_ok=True)
    for index in range(args.count):
        for name, text in ((f"free{index}.f90", free_program(rng, index)),
                           (f"pre{index}.F90", free_preprocessed(rng, index)),
                           (f"fixed{index}.f", fixed_program(rng, index))):
            with open(os.path.join(args.folder, name), "w") as out:
                out.write(text)


if __name__ == "__main__":
    main()
