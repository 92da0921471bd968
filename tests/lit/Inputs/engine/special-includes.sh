#!/bin/bash
# Gives C sources whose directives name files that are not regular files:
# named pipes, a link to /dev/zero and directories, through every way a
# directive finds a file. Prints one line per case: the case, the exit status
# and the last line of standard error that names the file. A run that hangs
# is killed by timeout and shows status 124.
# Usage: special-includes.sh <empty work directory>
set -u
work=$1
cd "$work" || exit 2

mkdir inc sub src dir.h inc/dir.h
mkfifo pipe.h inc/pipe.h sub/pipe.h
ln -s /dev/zero zero.h
ln -s /dev/zero inc/zero.h
printf '#include "sub/pipe.h"\n' > nested.h

source() {
  printf '%b\nint main(void) { return 0; }\n' "$2" > "$1"
}
source quoted.c '#include "pipe.h"'
source angled.c '#include <pipe.h>'
source angled-zero.c '#include <zero.h>'
source quoted-zero.c '#include "zero.h"'
source has-include.c '#if __has_include("pipe.h")\n#endif'
source has-include-angled.c '#if defined(__has_include) && __has_include( <zero.h> )\n#endif'
source macro.c '#define HEADER "pipe.h"\n#include HEADER'
source nested.c '#include "nested.h"'
source absolute.c '#include "/dev/zero"'
source next.c '#include_next <pipe.h>'
source quoted-dir.c '#include "dir.h"'
source angled-dir.c '#include <dir.h>'
source src/iquote.c '#include "zero.h"'

run() {
  local name=$1 file=$2
  shift 2
  timeout 30 "$@" </dev/null >/dev/null 2>"$work/stderr.txt"
  local status=$?
  echo "$name: status $status $(grep "$file" "$work/stderr.txt" | tail -n 1)"
}

run "quoted fifo" pipe.h talvo checks -- gcc -c quoted.c
run "-I fifo" pipe.h talvo checks -- gcc -c -Iinc angled.c
run "-I link to /dev/zero" zero.h talvo checks -- gcc -c -I inc angled-zero.c
run "quoted link to /dev/zero" zero.h talvo checks -- gcc -c quoted-zero.c
run "-iquote link to /dev/zero" zero.h talvo checks -- gcc -c -iquote inc src/iquote.c
run "-isystem fifo" pipe.h talvo checks -- gcc -c -isystem inc angled.c
run "__has_include fifo" pipe.h talvo checks -- gcc -c has-include.c
run "__has_include <link to /dev/zero>" zero.h talvo checks -- gcc -c -Iinc has-include-angled.c
run "macro fifo" pipe.h talvo checks -- gcc -c macro.c
run "nested fifo" pipe.h talvo checks -- gcc -c nested.c
run "absolute /dev/zero" /dev/zero talvo checks -- gcc -c absolute.c
run "include_next fifo" pipe.h talvo checks -- gcc -c -Iinc next.c
run "quoted directory" dir.h talvo checks -- gcc -c quoted-dir.c
run "-I directory" dir.h talvo checks -- gcc -c -Iinc angled-dir.c
