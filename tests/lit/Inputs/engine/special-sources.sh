#!/bin/bash
# Gives the analysis sources and files named by compile commands that are
# not regular files, and prints one line per case: the case, the exit status
# and the last line of standard error that names the file. A run that hangs
# is killed by timeout and shows status 124.
# Usage: special-sources.sh <empty work directory>
set -u
work=$1
cd "$work" || exit 2

mkfifo pipe.f90 pipe.c pipe.h pipe.fi
ln -s /dev/zero zero.f90
ln -s /dev/zero zero.h
printf 'program p\n  include "pipe.fi"\nend program\n' > incl.f90
printf 'int main(void) { return 0; }\n' > main.c

run() {
  local name=$1 file=$2
  shift 2
  timeout 30 "$@" </dev/null >/dev/null 2>"$work/stderr.txt"
  local status=$?
  echo "$name: status $status $(grep "$file" "$work/stderr.txt" | tail -n 1)"
}

run "fortran fifo" pipe.f90 talvo checks -- gfortran -c pipe.f90
run "fortran /dev/zero" zero.f90 talvo checks -- gfortran -c zero.f90
run "fortran include fifo" pipe.fi talvo checks -- gfortran -c incl.f90
run "c fifo" pipe.c talvo checks -- gcc -c pipe.c
run "-include fifo" pipe.h talvo checks -- gcc -c -include pipe.h main.c
run "-include /dev/zero" zero.h talvo checks -- gcc -c -includezero.h main.c
run "report fifo" pipe.f90 talvo report --json --db "$work/db" -- gfortran -c pipe.f90
run "report /dev/zero" zero.f90 talvo report --json --db "$work/db" -- gfortran -c zero.f90
