#!/usr/bin/env python3
"""Writes the Fortran that the training run of talvo's profile formats,
beside the project's own test inputs (see CMakeLists.txt here).

usage: training-corpus.py <folder>

The test inputs are small and hold many rare and broken forms; this corpus
gives the run the volume and the mix of ordinary code: free-form modules
with derived types, interfaces and procedures, and fixed-form subroutines
with labels, COMMON blocks and FORMAT statements, in the spellings that
real code uses (upper and lower case, with and without "::", textual and
symbolic operators, blanks around operators or none, continuation lines,
comments and preprocessor groups). The output is the same on every run.
"""
import os
import random
import sys

FREE_FILES = 8
FIXED_FILES = 6
PROCEDURES_PER_FILE = 24

TYPES = ["integer", "real", "real(kind=8)", "double precision", "complex(8)",
         "integer(kind=int64)"]
FIXED_TYPES = ["INTEGER", "REAL", "DOUBLE PRECISION", "COMPLEX", "REAL*8",
               "INTEGER*4"]
LOOP_VARIABLES = ["i", "j", "k", "l", "m", "ii", "jj", "kk"]
RELATIONS = [[".lt.", "<"], [".gt.", ">"], [".le.", "<="], [".ge.", ">="],
             [".eq.", "=="], [".ne.", "/="]]


class Writer:
    def __init__(self, rng, fixed):
        self.rng = rng
        self.fixed = fixed
        self.upper = fixed or rng.random() < 0.2
        self.dense = rng.random() < 0.3
        self.lines = []

    def case(self, text):
        return text.upper() if self.upper else text

    def op(self, symbol):
        return symbol if self.dense else f" {symbol} "

    def line(self, depth, text):
        if self.fixed:
            self.lines.append(" " * 6 + " " * (3 * depth) + text)
        else:
            self.lines.append("  " * depth + text)

    def labelled(self, label, depth, text):
        self.lines.append(f"{label:<5} " + " " * (3 * depth) + text)

    def comment(self, depth, text):
        if self.fixed:
            self.lines.append(self.rng.choice(["C", "c", "*", "!"]) + "     " + text)
        else:
            self.lines.append("  " * depth + "! " + text)

    def continued(self, depth, head, tail):
        if self.fixed:
            self.line(depth, head)
            mark = self.rng.choice(["&", "$", "1", "+"])
            self.lines.append("     " + mark + " " * (3 * depth + 5) + tail)
        else:
            self.line(depth, head + " &")
            self.line(depth + 2, ("& " if self.rng.random() < 0.3 else "") + tail)

    # --- pieces of statements ---------------------------------------------

    def name(self, names):
        return self.case(self.rng.choice(names))

    def operand(self, names):
        # names: three arrays, then scalars.
        arrays, scalars = names[:3], names[3:]
        r = self.rng.random()
        if r < 0.35:
            return self.name(arrays) + "(" + self.case(self.rng.choice(["i", "j", "k", "i+1", "n-j"])) + ")"
        if r < 0.55:
            return f"{self.rng.uniform(0, 100):.{self.rng.randint(1, 6)}f}" + \
                self.rng.choice(["", "", "d0", "_8", "e-3"])
        if r < 0.65:
            fn = self.case(self.rng.choice(["sqrt", "abs", "exp", "log", "sin", "cos", "dble"]))
            return f"{fn}({self.name(scalars)})"
        if r < 0.72:
            fn = self.case(self.rng.choice(["max", "min", "mod"]))
            return f"{fn}({self.name(scalars)}, {self.name(scalars)})"
        if r < 0.78:
            fn = self.case(self.rng.choice(["sum", "maxval", "size"]))
            return f"{fn}({self.name(arrays)})"
        return self.name(scalars)

    def expression(self, names, terms=None):
        terms = terms or self.rng.randint(1, 5)
        parts = [self.operand(names)]
        for _ in range(terms - 1):
            parts.append(self.op(self.rng.choice(["+", "-", "*", "/", "**"])))
            parts.append(self.operand(names))
        text = "".join(parts)
        if self.rng.random() < 0.2:
            text = "(" + text + ")" + self.op("*") + self.operand(names)
        return text

    def condition(self, names):
        relation = self.rng.choice(RELATIONS)
        spelled = relation[0] if self.fixed or self.rng.random() < 0.4 else relation[1]
        text = self.operand(names) + f" {self.case(spelled)} " + self.operand(names)
        if self.rng.random() < 0.4:
            joiner = self.case(self.rng.choice([".and.", ".or."]))
            text += f" {joiner} " + self.operand(names) + f" {self.case('.gt.')} 0"
        return text

    # --- statements -------------------------------------------------------

    def assignment(self, depth, names):
        if self.rng.random() < 0.6:
            target = self.name(names[:3]) + "(" + self.case(self.rng.choice(["i", "j", "k+1", "n-j"])) + ")"
        else:
            target = self.name(names[3:])
        value = self.expression(names)
        if len(value) > 40 and self.rng.random() < 0.5:
            self.continued(depth, f"{target}{self.op('=')}{value}",
                           self.op("+").lstrip() + self.expression(names, 2))
        else:
            self.line(depth, f"{target}{self.op('=')}{value}")
        if self.rng.random() < 0.15:
            self.lines[-1] += "  ! " + self.rng.choice(["update", "scale", "keep the sign", "see above"])

    def block(self, depth, names, budget):
        r = self.rng.random()
        if budget <= 0 or r < 0.3:
            self.assignment(depth, names)
        elif r < 0.5:
            self.do_loop(depth, names, budget)
        elif r < 0.68:
            self.if_block(depth, names, budget)
        elif r < 0.76:
            self.select_block(depth, names, budget)
        elif r < 0.84:
            self.call(depth, names)
        elif r < 0.92:
            self.output(depth, names)
        else:
            self.preprocessor(depth, names, budget)

    def do_loop(self, depth, names, budget):
        var = self.case(LOOP_VARIABLES[depth % len(LOOP_VARIABLES)])
        if self.fixed and self.rng.random() < 0.7:
            label = self.rng.randint(1, 99) * 10
            self.line(depth, self.case(f"do {label} {var}{self.op('=')}1, n"))
            for _ in range(self.rng.randint(1, 3)):
                self.block(depth + 1, names, budget - 1)
            self.labelled(label, depth, self.case("continue"))
            return
        self.line(depth, self.case(f"do {var}{self.op('=')}1, n"))
        for _ in range(self.rng.randint(1, 4)):
            self.block(depth + 1, names, budget - 1)
        self.line(depth, self.case(self.rng.choice(["end do", "enddo"])))

    def if_block(self, depth, names, budget):
        if self.rng.random() < 0.3:
            self.line(depth, self.case("if") + f" ({self.condition(names)}) " +
                      self.name(names[3:]) + self.op("=") + self.operand(names))
            return
        self.line(depth, self.case("if") + f" ({self.condition(names)}) " + self.case("then"))
        self.block(depth + 1, names, budget - 1)
        if self.rng.random() < 0.5:
            self.line(depth, self.case(self.rng.choice(["else if", "elseif"])) +
                      f" ({self.condition(names)}) " + self.case("then"))
            self.block(depth + 1, names, budget - 1)
        if self.rng.random() < 0.6:
            self.line(depth, self.case("else"))
            self.block(depth + 1, names, budget - 1)
        self.line(depth, self.case(self.rng.choice(["end if", "endif"])))

    def select_block(self, depth, names, budget):
        self.line(depth, self.case(f"select case (mod(n, {self.rng.randint(2, 7)}))"))
        for value in range(self.rng.randint(1, 3)):
            self.line(depth, self.case(f"case ({value})"))
            self.block(depth + 1, names, budget - 1)
        self.line(depth, self.case("case default"))
        self.block(depth + 1, names, budget - 1)
        self.line(depth, self.case(self.rng.choice(["end select", "endselect"])))

    def call(self, depth, names):
        args = [self.operand(names) for _ in range(self.rng.randint(1, 4))]
        if not self.fixed and self.rng.random() < 0.4:
            args.append(self.case("tol") + "=" + self.operand(names))
        text = self.case("call") + " " + self.case(self.rng.choice(["update", "solve", "report", "exchange"])) + \
            "(" + ", ".join(args) + ")"
        self.line(depth, text)

    def output(self, depth, names):
        if self.fixed:
            label = 900 + self.rng.randint(0, 99)
            self.line(depth, self.case(f"write (6, {label})") + " " + self.name(names[:3]) + "(1), n")
            self.labelled(label, depth, self.case("format") + " (1X, 'VALUE ', E12.4, ' AT ', I6)")
        elif self.rng.random() < 0.5:
            self.line(depth, self.case("write") + " (*, '(a, i0, es12.4)') 'step ', n, " + self.operand(names))
        else:
            self.line(depth, self.case("print") + " *, 'residual', " + self.expression(names, 2))

    def preprocessor(self, depth, names, budget):
        self.lines.append(self.rng.choice(["#ifdef DEBUG", "#if defined(USE_MPI)", "#ifndef NO_CHECKS"]))
        self.block(depth, names, budget - 1)
        if self.rng.random() < 0.5:
            self.lines.append("#else")
            self.block(depth, names, budget - 1)
        self.lines.append("#endif")

    def fixed_lines(self):
        """The lines with every statement line past column 72 continued on
        the next lines, broken at a blank outside character literals."""
        out = []
        for text in self.lines:
            while len(text) > 72 and text[:1] not in "Cc*!#":
                quoted = False
                cut = 0
                for column, char in enumerate(text[:72]):
                    if char == "'":
                        quoted = not quoted
                    elif char == "!" and not quoted:
                        break
                    elif char == " " and not quoted and column > 10:
                        cut = column
                out.append(text[:cut])
                text = "     " + self.rng.choice(["&", "$", "1"]) + "    " + text[cut:].lstrip()
            out.append(text)
        return out

    # --- program units ----------------------------------------------------

    def declarations(self, depth, arrays, scalars):
        if self.fixed:
            self.line(depth, self.case("implicit none") if self.rng.random() < 0.5 else "IMPLICIT DOUBLE PRECISION (A-H, O-Z)")
            self.line(depth, "INTEGER N, I, J, K, L, M, II, JJ, KK")
            self.line(depth, "LOGICAL DONE")
            self.line(depth, "CHARACTER*32 LABEL")
            self.line(depth, self.rng.choice(FIXED_TYPES[1:3]) + " " + ", ".join(f"{a}(N)" for a in arrays))
            self.line(depth, self.rng.choice(FIXED_TYPES) + " " + ", ".join(scalars))
            self.line(depth, "COMMON /WORK/ " + ", ".join(scalars[:2]))
            if self.rng.random() < 0.5:
                self.line(depth, f"PARAMETER ({scalars[-1]}X = {self.rng.randint(1, 99)})")
            return
        self.line(depth, self.case("implicit none"))
        colon = "" if self.rng.random() < 0.2 else " ::"
        self.line(depth, self.case("integer, intent(in)") + f"{colon or ' ::'} " + self.case("n"))
        self.line(depth, self.case(self.rng.choice(TYPES[1:3]) + ", intent(inout)") +
                  " :: " + ", ".join(self.case(f"{a}(n)") for a in arrays))
        self.line(depth, self.case("integer :: i, j, k, l, m, ii, jj, kk"))
        for scalar in scalars:
            self.line(depth, self.case(self.rng.choice(TYPES)) + colon + " " + self.case(scalar))
        self.line(depth, self.case("logical :: done = .false."))
        self.line(depth, self.case("character(len=32) :: label"))
        if self.rng.random() < 0.4:
            self.line(depth, self.case("real(kind=8), allocatable :: work(:, :)"))

    def procedure(self, depth, index):
        arrays = self.rng.sample(["a", "b", "c", "x", "y", "w"], 3)
        scalars = self.rng.sample(["s", "t", "tol", "alpha", "beta", "gam", "r"], 4)
        names = arrays + scalars
        kind = "subroutine" if self.fixed or self.rng.random() < 0.7 else "function"
        proc = f"p{index}_{self.rng.randint(0, 999)}"
        head = self.case(f"{kind} {proc}(n, " + ", ".join(arrays) + ")")
        if kind == "function":
            head = self.case("real(kind=8) ") + head
        self.line(depth, head)
        self.declarations(depth + 1, arrays, scalars)
        self.comment(depth + 1, self.rng.choice(["Sweep the arrays", "Accumulate the residual", "Apply the boundary conditions"]))
        for _ in range(self.rng.randint(3, 7)):
            self.block(depth + 1, names, 3)
        if kind == "function":
            self.line(depth + 1, self.case(proc) + self.op("=") + self.operand(names))
        if self.fixed:
            self.line(depth, "RETURN")
            self.line(depth, "END")
        else:
            self.line(depth, self.case(f"end {kind} {proc}"))
        self.lines.append("")

    def module(self, index):
        name = self.case(f"training_{index}")
        self.lines.append(self.case("module") + " " + name)
        self.line(1, self.case("use iso_fortran_env, only: int64, real64"))
        self.line(1, self.case("implicit none"))
        self.line(1, self.case("private"))
        self.line(1, self.case("public :: state_t, advance"))
        self.line(1, self.case("type :: state_t"))
        self.line(2, self.case("real(kind=8), allocatable :: u(:), v(:)"))
        self.line(2, self.case("integer :: steps = 0"))
        self.line(1, self.case("contains"))
        self.line(2, self.case("procedure :: advance"))
        self.line(1, self.case("end type state_t"))
        self.lines.append(self.case("contains"))
        for number in range(PROCEDURES_PER_FILE):
            self.procedure(1, number)
        self.lines.append(self.case("end module") + " " + name)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(20261217)
    for index in range(FREE_FILES):
        writer = Writer(rng, fixed=False)
        writer.module(index)
        extension = ".F90" if index % 2 else ".f90"
        with open(os.path.join(folder, f"free_{index}{extension}"), "w") as out:
            out.write("\n".join(writer.lines) + "\n")
    for index in range(FIXED_FILES):
        writer = Writer(rng, fixed=True)
        for number in range(PROCEDURES_PER_FILE):
            writer.procedure(0, number)
        extension = ".F" if index % 2 else ".f"
        with open(os.path.join(folder, f"fixed_{index}{extension}"), "w") as out:
            out.write("\n".join(writer.fixed_lines()) + "\n")


if __name__ == "__main__":
    main()
