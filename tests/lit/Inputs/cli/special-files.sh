#!/bin/bash
# Gives talvo files that are not regular files, through every way it reads a
# file on the user's behalf, and prints one line per case: the way, the kind
# of file, the exit status and the first line of standard error. A run that
# hangs is killed by timeout and shows status 124.
# Usage: special-files.sh <empty work directory>
set -u
work=$1
cd "$work" || exit 2

# Makes a file of the kind at the path.
make() {
  case $1 in
    fifo) mkfifo "$2" ;;
    zero) ln -s /dev/zero "$2" ;; # the device itself cannot be made here
    dir) mkdir "$2" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$2" ;;
    link-*) ln -s "$work/${1#link-}" "$2" ;;
  esac
}
kinds="fifo zero dir socket link-fifo link-zero link-dir link-socket"
for kind in $kinds; do
  make "$kind" "$kind"
done

run() {
  local how=$1 kind=$2
  shift 2
  timeout 20 "$@" </dev/null >/dev/null 2>"$work/stderr.txt"
  echo "$how $kind: status $? $(head -n 1 "$work/stderr.txt")"
}

for kind in $kinds; do
  path=$kind
  [ "$kind" = zero ] && path=/dev/zero
  run -p "$kind" talvo checks -p "$path"
  run @file "$kind" talvo checks "@$path"
done
# The configuration file is looked up in the working directory only.
for kind in $kinds; do
  mkdir config && make "$kind" config/.talvo-analyzer
  (cd config && run .talvo-analyzer "$kind" talvo checks)
  rm -r config
done
# The formatter's inputs and its style file, named or found by the upward
# search from the formatted file.
printf 'program p\nend program\n' > a.f90
for kind in $kinds; do
  path=$kind
  [ "$kind" = zero ] && path=/dev/zero
  run format "$kind" talvo format "$path"
  run --config "$kind" talvo format --config "$path" a.f90
done
for kind in $kinds; do
  mkdir style && touch style/.git && cp a.f90 style/a.f90
  make "$kind" style/.talvo-format
  run .talvo-format "$kind" talvo format style/a.f90
  rm -r style
done
