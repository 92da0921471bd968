#!/bin/bash
# Formats every input under each style twice and checks that the second run
# changes nothing and that gfortran reads the formatted program as it reads
# the original (its parse tree dump, file names aside). Free-form inputs
# (.f90, .F90) get the free-form styles, fixed-form ones (.f, .F) the
# fixed-form styles. Inputs gfortran rejects are only checked for
# idempotence, and counted.
# Usage: idempotence.sh <empty work directory> <input>...
set -u
work=$1
shift
free_styles=(
  '{BasedOnStyle: Talvo}'
  '{BasedOnStyle: Talvo, Casing: {Identifiers: Uppercase, Keywords: Capitalized}, EndStatementFormat: EndOnly, KindKeywordPrefix: RemoveAlways, EndStatementSeparation: {EndDoLoop: Joined, EndIf: Joined, EndSubroutine: Joined}}'
  '{BasedOnStyle: Talvo, Casing: {Identifiers: FirstOccurrence, Keywords: Uppercase, LogicalOperators: Capitalized}, EndStatementFormat: EndAndStructure}'
  '{BasedOnStyle: Talvo, ColumnLimit: 40}'
)
fixed_styles=(
  '{BasedOnStyle: Talvo, ColumnLimit: 72}'
  '{BasedOnStyle: Preserve}'
  '{BasedOnStyle: Talvo, ColumnLimit: 72, ModernizeComments: true, Casing: {Keywords: Uppercase, Identifiers: Lowercase}}'
)

# The parse tree dump of a file, without the lines that name the file.
dump() {
  local flags=(-fsyntax-only -fdump-fortran-original -fd-lines-as-comments)
  case $1 in *.F90|*.F) flags+=(-cpp) ;; esac
  (cd "$(dirname "$1")" && gfortran "${flags[@]}" "$(basename "$1")" 2>&1) |
    grep -v -F "$(basename "$1")"
}
accepted() {
  local flags=(-fsyntax-only -fd-lines-as-comments)
  case $1 in *.F90|*.F) flags+=(-cpp) ;; esac
  (cd "$(dirname "$1")" && gfortran "${flags[@]}" "$(basename "$1")" >/dev/null 2>&1)
}

# Every input under a unique name, free and fixed form apart.
mkdir -p "$work/free" "$work/fixed"
n=0
for input in "$@"; do
  n=$((n + 1))
  case $input in
    *.f|*.F) cp "$input" "$work/fixed/$n-$(basename "$input")" ;;
    *) cp "$input" "$work/free/$n-$(basename "$input")" ;;
  esac
done
declare -A good
for f in "$work"/free/* "$work"/fixed/*; do
  [ -e "$f" ] && accepted "$f" && good[$(basename "$f")]=1
done

runs=0 skipped=0 failed=0
check() { # <form> <style index> <style>
  local form=$1 index=$2 style=$3 dir=$work/$1.$2
  mkdir -p "$dir"
  cp -r "$work/$form" "$dir/once"
  talvo format -j 4 --style="$style" "$dir/once" 2>/dev/null
  cp -r "$dir/once" "$dir/twice"
  talvo format -j 4 --style="$style" "$dir/twice" 2>/dev/null
  for f in "$work/$form"/*; do
    [ -e "$f" ] || continue
    local name
    name=$(basename "$f")
    runs=$((runs + 1))
    if ! cmp -s "$dir/once/$name" "$dir/twice/$name"; then
      echo "not idempotent: $name, $form style $index"
      failed=$((failed + 1))
    fi
    if [ -z "${good[$name]:-}" ]; then
      skipped=$((skipped + 1))
      continue
    fi
    if ! diff <(dump "$f") <(dump "$dir/once/$name") >/dev/null; then
      echo "meaning changed: $name, $form style $index"
      failed=$((failed + 1))
    fi
  done
}
for i in "${!free_styles[@]}"; do check free "$i" "${free_styles[$i]}"; done
for i in "${!fixed_styles[@]}"; do check fixed "$i" "${fixed_styles[$i]}"; done
echo "$runs runs, $failed failed, $skipped not compared (rejected by gfortran)"
