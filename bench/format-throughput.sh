#!/bin/bash
# Throughput and memory of `talvo format` with the default style, against
# findent (when installed) in the same run:
# - lines per second over a generated free-form tree, a generated fixed-form
#   tree and, when a folder of real Fortran is given, a copy of it; one
#   thread and all cores, for talvo and for findent (one findent process per
#   file, as it reads one file on standard input);
# - the peak memory of formatting single files: the largest files of the
#   trees and generated worst cases (use lists of 400, 2,000 and 10,000
#   names under the default one-item-per-line layout, a 100,000-term
#   assignment on one line, a generated fixed-form file of 1 MB); the
#   largest is reported with its file.
# With TALVO_BASELINE set to another talvo binary (an earlier build), that
# binary is measured in the same run on the same trees, for a before/after
# table under the same load.
# When talvo's speed-up stays below 0.7 times the number of cores, a profile
# of the all-cores run is recorded with perf (when installed) and its top
# entries printed.
#
# usage: bench/format-throughput.sh <talvo binary> [megabytes] [work folder]
#                                   [folder of real Fortran]
#
# Every run formats a fresh copy of the tree (the rules rewrite files in
# place), so each run does the same work; the copy is not timed.
set -euo pipefail
talvo=${1:?usage: $0 <talvo binary> [megabytes] [work folder] [real Fortran folder]}
baseline=${TALVO_BASELINE:-}
megabytes=${2:-100}
work=${3:-$(mktemp -d)}
real=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
cores=$(nproc)
findent=$(command -v findent || true)

mkdir -p "$work"
# The timed runs ignore the exit status (a file the tool refuses still
# counts as work done); make sure the tool itself runs first.
printf 'program p\nend program p\n' > "$work/check.f90"
for binary in "$talvo" $baseline; do
  if ! "$binary" format "$work/check.f90"; then
    echo "$binary does not run" >&2
    exit 1
  fi
done
[ -d "$work/free" ] ||
  python3 "$here/generate-fortran-tree.py" "$work/free" "$megabytes"
[ -d "$work/fixed" ] ||
  python3 "$here/generate-fortran-tree.py" "$work/fixed" "$megabytes" --fixed-form
trees="free fixed"
if [ -n "$real" ]; then
  # Only the files talvo formats by default, so both tools see the same.
  if [ ! -d "$work/real" ]; then
    mkdir -p "$work/real"
    (cd "$real" && find . -type f \( -name '*.f90' -o -name '*.F90' -o -name '*.f' \
        -o -name '*.F' -o -name '*.f95' -o -name '*.f03' -o -name '*.f08' \) -size -2M \
        -print0 | tar --null -T - -cf - | tar -xf - -C "$work/real")
  fi
  trees="$trees real"
fi

now() { date +%s.%N; }

# Each runner prints the wall-clock seconds and the CPU seconds (user and
# system, children included) of one run; on a loaded machine the CPU
# seconds are the fairer measure of speed per core.
timed() {
  /usr/bin/time -o "$work/time.out" -f '%e %U %S' "$@" >/dev/null 2>&1 || true
  tail -1 "$work/time.out" | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}

run_talvo() { # <tree> <jobs> [binary]
  rm -rf "$work/copy" && cp -r "$work/$1" "$work/copy"
  timed "${3:-$talvo}" format --jobs="$2" "$work/copy"
}

# findent reads one file on its standard input: one process per file, each
# started by a shell that runs it for a batch of files, so that the cost of
# starting a shell for every file is not counted as findent's.
run_findent() { # <tree> <jobs>
  (cd "$work/$1" && timed sh -c 'find . -type f -print0 |
    xargs -0 -P "$0" -n 16 sh -c "for f; do findent < \"\$f\" > /dev/null 2>&1; done; true" sh' "$2")
}

best() { # <runner> <tree> <jobs> [binary]: the run of least wall-clock time of three
  local b= t
  for _ in 1 2 3; do
    t=$("$1" "$2" "$3" ${4:-})
    if [ -z "$b" ] || (( $(echo "${t% *} < ${b% *}" | bc) )); then b=$t; fi
  done
  echo "$b"
}

rate() { printf '%.0f' "$(echo "$1 / $2" | bc -l)"; }

row() { # <tree> <lines> <tool> <one-thread result> <all-cores result>
  local w1=${4% *} c1=${4#* } wn=${5% *} cn=${5#* }
  printf '%-6s %9s  %-7s %11s %11s %11s %11s %8.2f\n' "$1" "$2" "$3" \
    "$(rate "$lines" "$w1")" "$(rate "$lines" "$c1")" \
    "$(rate "$lines" "$wn")" "$(rate "$lines" "$cn")" "$(echo "$w1 / $wn" | bc -l)"
}

echo "lines per second: by wall-clock time and by CPU time, one thread and $cores"
printf '%-6s %9s  %-7s %11s %11s %11s %11s %8s\n' tree lines tool "1 wall" "1 cpu" \
  "$cores wall" "$cores cpu" speed-up
for tree in $trees; do
  lines=$(find "$work/$tree" -type f -exec cat {} + | wc -l)
  t1=$(best run_talvo "$tree" 1)
  tn=$(best run_talvo "$tree" "$cores")
  row "$tree" "$lines" talvo "$t1" "$tn"
  if [ -n "$baseline" ]; then
    row "" "" base "$(best run_talvo "$tree" 1 "$baseline")" \
      "$(best run_talvo "$tree" "$cores" "$baseline")"
  fi
  if [ -n "$findent" ]; then
    f1=$(best run_findent "$tree" 1)
    fn=$(best run_findent "$tree" "$cores")
    row "" "" findent "$f1" "$fn"
  fi
  speedup=$(echo "${t1% *} / ${tn% *}" | bc -l)
  if (( $(echo "$speedup < 0.7 * $cores" | bc) )) && command -v perf >/dev/null &&
     [ -z "${NO_PROFILE:-}" ]; then
    rm -rf "$work/copy" && cp -r "$work/$tree" "$work/copy"
    perf record -g -o "$work/$tree.perf" -- \
      "$talvo" format --jobs="$cores" "$work/copy" >/dev/null 2>&1 || true
    echo "  profile of the $cores-thread run (top entries):"
    perf report -i "$work/$tree.perf" --no-children --stdio 2>/dev/null |
      grep -E '^ +[0-9.]+%' | head -15 || true
  fi
done

# Peak memory of single files.
mkdir -p "$work/worst"
python3 - "$work/worst" <<'EOF'
import sys
folder = sys.argv[1]
for count in (400, 2000, 10000):
    with open(folder + "/use-%d.f90" % count, "w") as f:
        names = ", ".join("name_%05d" % i for i in range(count))
        f.write("module m\n  use other, only: " + names + "\nend module m\n")
with open(folder + "/sum-100000.f90", "w") as f:
    terms = " + ".join("a%d" % i for i in range(100000))
    f.write("program p\nx = " + terms + "\nend program p\n")
EOF
# A generated fixed-form file of 1 MB: five files of the tree in one.
cat $(find "$work/fixed" -name '*.f' | sort | head -5) > "$work/worst/fixed-1mb.f"
# The peak resident memory of one run on one file, in KB, and its seconds.
peak_of() { # <binary> <file>
  cp "$2" "$work/one.${2##*.}"
  local start kb
  start=$(now)
  /usr/bin/time -o "$work/time.out" -f '%M' timeout "${WORST_TIMEOUT:-300}" \
    "$1" format -j 1 "$work/one.${2##*.}" >/dev/null 2>&1 || true
  kb=$(tail -1 "$work/time.out")
  echo "$kb $(echo "$(now) - $start" | bc)"
}

echo "peak memory of one file (KB) and seconds, talvo${baseline:+ and base}:"
for binary in "$talvo" $baseline; do
  peak=0 peakfile=
  for f in $( (find $(for t in $trees; do echo "$work/$t"; done) -type f -printf '%s %p\n' |
               sort -rn | head -20 | cut -d' ' -f2-; ls "$work"/worst/*) ); do
    read -r kb seconds < <(peak_of "$binary" "$f")
    case $f in "$work"/worst/*)
      printf '  %-5s %-24s %8d KB %8.2f s%s\n' \
        "$([ "$binary" = "$talvo" ] && echo talvo || echo base)" "${f#"$work"/}" \
        "$kb" "$seconds" \
        "$( (( $(echo "$seconds >= ${WORST_TIMEOUT:-300}" | bc) )) && echo ' (stopped)' || true)" ;;
    esac
    if [ "$kb" -gt "$peak" ]; then peak=$kb peakfile=${f#"$work"/}; fi
  done
  printf 'peak memory of one file, %s: %d KB (%s)\n' \
    "$([ "$binary" = "$talvo" ] && echo talvo || echo base)" "$peak" "$peakfile"
done
