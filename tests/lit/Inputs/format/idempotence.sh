#!/bin/bash
# Formats every input under each style twice and checks that the second run
# changes nothing and that gfortran reads the formatted program as it reads
# the original (its parse tree dump, file names aside). Inputs gfortran
# rejects are only checked for idempotence, and counted.
# Usage: idempotence.sh <empty work directory> <input>...
set -u
work=$1
shift
styles=(
  '{BasedOnStyle: Talvo}'
  '{BasedOnStyle: Talvo, Casing: {Identifiers: Uppercase, Keywords: Capitalized}, EndStatementFormat: EndOnly, KindKeywordPrefix: RemoveAlways, EndStatementSeparation: {EndDoLoop: Joined, EndIf: Joined, EndSubroutine: Joined}}'
  '{BasedOnStyle: Talvo, Casing: {Identifiers: FirstOccurrence, Keywords: Uppercase, LogicalOperators: Capitalized}, EndStatementFormat: EndAndStructure}'
)
# The parse tree dump of a file, without the lines that name the file.
dump() {
  (cd "$(dirname "$1")" && gfortran -fsyntax-only -fdump-fortran-original \
    "$(basename "$1")" 2>&1) | grep -v -F "$(basename "$1")"
}
runs=0 skipped=0 failed=0
for input in "$@"; do
  for i in "${!styles[@]}"; do
    dir=$work/$(basename "$input").$i
    mkdir -p "$dir/in" "$dir/once" "$dir/twice"
    name=$(basename "$input")
    cp "$input" "$dir/in/$name"
    cp "$input" "$dir/once/$name"
    talvo format --style="${styles[$i]}" "$dir/once/$name" 2>/dev/null
    cp "$dir/once/$name" "$dir/twice/$name"
    talvo format --style="${styles[$i]}" "$dir/twice/$name" 2>/dev/null
    runs=$((runs + 1))
    if ! cmp -s "$dir/once/$name" "$dir/twice/$name"; then
      echo "not idempotent: $name, style $i"
      failed=$((failed + 1))
    fi
    if ! (cd "$dir/in" && gfortran -fsyntax-only "$name" >/dev/null 2>&1); then
      skipped=$((skipped + 1))
      continue
    fi
    if ! diff <(dump "$dir/in/$name") <(dump "$dir/once/$name") >/dev/null; then
      echo "meaning changed: $name, style $i"
      failed=$((failed + 1))
    fi
  done
done
echo "$runs runs, $failed failed, $skipped not compared (rejected by gfortran)"
