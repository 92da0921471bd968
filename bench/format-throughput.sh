#!/bin/bash
# Throughput of `talvo format` with the default style over a generated
# free-form tree and a generated fixed-form tree: one thread and all cores,
# lines per second and the speed-up between them. When the speed-up stays
# below 0.7 times the number of cores, a profile of the all-cores run is
# recorded with perf (when perf is installed) and its top entries printed.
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
cores=$(nproc)

mkdir -p "$work"
# The timed runs ignore the exit status (a file the tool refuses still
# counts as work done); make sure the tool itself runs first.
printf 'program p\nend program p\n' > "$work/check.f90"
if ! "$talvo" format "$work/check.f90"; then
  echo "$talvo does not run" >&2
  exit 1
fi
[ -d "$work/free" ] ||
  python3 "$here/generate-fortran-tree.py" "$work/free" "$megabytes"
[ -d "$work/fixed" ] ||
  python3 "$here/generate-fortran-tree.py" "$work/fixed" "$megabytes" --fixed-form

run() { # <tree> <jobs>: seconds of one run
  rm -rf "$work/copy" && cp -r "$work/$1" "$work/copy"
  local start end
  start=$(date +%s.%N)
  "$talvo" format --jobs="$2" "$work/copy" 2>/dev/null || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

best() { # <tree> <jobs>: the best of three runs
  local b= t
  for _ in 1 2 3; do
    t=$(run "$1" "$2")
    if [ -z "$b" ] || (( $(echo "$t < $b" | bc) )); then b=$t; fi
  done
  echo "$b"
}

for tree in free fixed; do
  lines=$(find "$work/$tree" -type f -exec cat {} + | wc -l)
  bytes=$(find "$work/$tree" -type f -exec cat {} + | wc -c)
  echo "$tree-form tree: $lines lines, $bytes bytes"
  t1=$(best "$tree" 1)
  tn=$(best "$tree" "$cores")
  printf '  1 thread:  %.2f s, %.0f lines/s, %.1f MB/s\n' "$t1" \
    "$(echo "$lines / $t1" | bc -l)" "$(echo "$bytes / $t1 / 1000000" | bc -l)"
  printf '  %d threads: %.2f s, %.0f lines/s, %.1f MB/s\n' "$cores" "$tn" \
    "$(echo "$lines / $tn" | bc -l)" "$(echo "$bytes / $tn / 1000000" | bc -l)"
  speedup=$(echo "$t1 / $tn" | bc -l)
  printf '  speed-up: %.2f on %d cores (goal %.1f)\n' "$speedup" "$cores" \
    "$(echo "0.7 * $cores" | bc -l)"
  if (( $(echo "$speedup < 0.7 * $cores" | bc) )) && command -v perf >/dev/null; then
    rm -rf "$work/copy" && cp -r "$work/$tree" "$work/copy"
    perf record -g -o "$work/$tree.perf" -- \
      "$talvo" format --jobs="$cores" "$work/copy" 2>/dev/null >/dev/null || true
    echo "  profile of the $cores-thread run (top entries):"
    perf report -i "$work/$tree.perf" --no-children --stdio 2>/dev/null |
      grep -E '^ +[0-9.]+%' | head -15 || true
  fi
done
