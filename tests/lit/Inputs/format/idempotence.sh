#!/bin/bash
# Formats every input under each style twice and checks that the second run
# changes nothing and that gfortran reads the formatted program as it reads
# the original (its parse tree dump, file names aside). Free-form inputs
# (.f90, .F90) get the free-form styles, fixed-form ones (.f, .F) the
# fixed-form styles. Inputs gfortran rejects are only checked for
# idempotence, and counted.
# Usage: [FREE_STYLES="0 1"] [FIXED_STYLES="0"] idempotence.sh <empty work
#        directory> <input>...
# FREE_STYLES and FIXED_STYLES pick styles by index (all by default).
set -u
work=$1
shift
free_styles=(
  '{BasedOnStyle: Talvo}'
  '{BasedOnStyle: Talvo, Casing: {Identifiers: Uppercase, Keywords: Capitalized}, EndStatementFormat: EndOnly, KindKeywordPrefix: RemoveAlways, EndStatementSeparation: {EndDoLoop: Joined, EndIf: Joined, EndSubroutine: Joined}}'
  '{BasedOnStyle: Talvo, Casing: {Identifiers: FirstOccurrence, Keywords: Uppercase, LogicalOperators: Capitalized}, EndStatementFormat: EndAndStructure}'
  '{BasedOnStyle: Talvo, ColumnLimit: 40}'
  '{ColumnLimit: 72, AlignAssignmentOperators: true}'
)
fixed_styles=(
  '{BasedOnStyle: Talvo, ColumnLimit: 72}'
  '{BasedOnStyle: Preserve}'
  '{BasedOnStyle: Talvo, ColumnLimit: 72, ModernizeComments: true, Casing: {Keywords: Uppercase, Identifiers: Lowercase}}'
  '{}'
)

# The parse tree dump of a file (warnings, which quote the source, left
# out); fails when gfortran rejects the file. The module files it writes go
# to a directory of their own, never next to the inputs, where they would be
# taken for inputs and rewritten by the dumps of other files.
dump() {
  local flags=(-fsyntax-only -fdump-fortran-original -fd-lines-as-comments -w)
  case $1 in *.F90|*.F) flags+=(-cpp) ;; esac
  local modules status
  modules=$(mktemp -d) || return 1
  (cd "$(dirname "$1")" &&
     gfortran "${flags[@]}" -J "$modules" "$(basename "$1")" 2>/dev/null)
  status=$?
  rm -rf "$modules"
  return $status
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
# The dumps of the inputs gfortran accepts.
mkdir -p "$work/dumps"
dump_input() { # <input>
  # A fragment without an END statement is no program gfortran accepts.
  grep -qiE '^[[:space:]0-9]*end' "$1" || return 0
  dump "$1" > "$work/dumps/$(basename "$1")" ||
    rm "$work/dumps/$(basename "$1")"
}
export -f dump dump_input
export work
# Many inputs: gfortran reads them on every core.
for f in "$work"/free/* "$work"/fixed/*; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | xargs -0 -r -n 16 -P "$(nproc)" bash -c 'for f; do dump_input "$f"; done' _

# One style over one form: the findings, then a line of counts.
check() { # <form> <style index> <style>
  local form=$1 index=$2 style=$3 dir=$work/$1.$2
  local runs=0 skipped=0 failed=0 f name
  mkdir -p "$dir"
  cp -r "$work/$form" "$dir/once"
  talvo format -j 2 --style="$style" "$dir/once" 2>/dev/null
  cp -r "$dir/once" "$dir/twice"
  talvo format -j 2 --style="$style" "$dir/twice" 2>/dev/null
  for f in "$work/$form"/*; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    runs=$((runs + 1))
    if ! cmp -s "$dir/once/$name" "$dir/twice/$name"; then
      echo "not idempotent: $name, $form style $index"
      failed=$((failed + 1))
    fi
    if [ ! -e "$work/dumps/$name" ]; then
      skipped=$((skipped + 1))
      continue
    fi
    if ! diff "$work/dumps/$name" <(dump "$dir/once/$name") >/dev/null; then
      echo "meaning changed: $name, $form style $index"
      failed=$((failed + 1))
    fi
  done
  echo "counts $runs $failed $skipped"
}
# The styles run side by side.
for i in ${FREE_STYLES:-${!free_styles[@]}}; do
  check free "$i" "${free_styles[$i]}" > "$work/free.$i.result" &
done
for i in ${FIXED_STYLES:-${!fixed_styles[@]}}; do
  check fixed "$i" "${fixed_styles[$i]}" > "$work/fixed.$i.result" &
done
wait
runs=0 failed=0 skipped=0
for result in "$work"/*.result; do
  grep -v '^counts ' "$result"
  read -r _ r f s < <(grep '^counts ' "$result")
  runs=$((runs + r)) failed=$((failed + f)) skipped=$((skipped + s))
done
echo "$runs runs, $failed failed, $skipped not compared (rejected by gfortran)"
