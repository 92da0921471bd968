#!/bin/bash
# Throughput of `talvo format` with the double-colon and symbolic-operator
# rules over a generated free-form tree: one thread and all cores, lines per
# second and the scaling between them.
#
# usage: bench/format-throughput.sh <talvo binary> [megabytes] [work folder]
#
# Every run formats a fresh copy of the tree (the rules rewrite files in
# place), so each run does the same work; the copy is not timed.
set -euo pipefail
talvo=${1:?usage: $0 <talvo binary> [megabytes] [work folder]}
megabytes=${2:-100}
work=${3:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
style='{BasedOnStyle: Preserve, DoubleColonSeparator: AddAlways, RelationalOperators: UseSymbols}'

mkdir -p "$work"
if [ ! -d "$work/source" ]; then
  python3 "$here/generate-fortran-tree.py" "$work/source" "$megabytes"
fi
lines=$(find "$work/source" -name '*.f90' -exec cat {} + | wc -l)
bytes=$(find "$work/source" -name '*.f90' -exec cat {} + | wc -c)
echo "tree: $lines lines, $bytes bytes"

run() {
  local jobs=$1
  rm -rf "$work/copy" && cp -r "$work/source" "$work/copy"
  local start end
  start=$(date +%s.%N)
  "$talvo" format --jobs="$jobs" --style="$style" "$work/copy"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

cores=$(nproc)
best1=; bestn=
for i in 1 2 3; do
  t=$(run 1); [ -z "$best1" ] || (( $(echo "$t < $best1" | bc) )) && best1=$t
  t=$(run "$cores"); [ -z "$bestn" ] || (( $(echo "$t < $bestn" | bc) )) && bestn=$t
done
printf '1 thread:  %.2f s, %.0f lines/s, %.1f MB/s\n' "$best1" \
  "$(echo "$lines / $best1" | bc -l)" "$(echo "$bytes / $best1 / 1000000" | bc -l)"
printf '%d threads: %.2f s, %.0f lines/s, %.1f MB/s\n' "$cores" "$bestn" \
  "$(echo "$lines / $bestn" | bc -l)" "$(echo "$bytes / $bestn / 1000000" | bc -l)"
printf 'speed-up: %.2f on %d cores\n' "$(echo "$best1 / $bestn" | bc -l)" "$cores"
