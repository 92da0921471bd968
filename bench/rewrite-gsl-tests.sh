#!/usr/bin/env bash
# rewrite-gsl-tests.sh TALVO GSL-TREE SUBDIR...
# Runs the test programs of the named folders of a configured and built GSL
# source tree (Debian's gsl, `make CFLAGS="-g -O2 -fopenmp" LDFLAGS=-fopenmp`)
# against a copy whose library sources in those folders are rewritten with
# the recommended directive AutoFix of every loop check that `talvo` offers
# (OpenMP 'parallel for' for independent and reduction loops, OpenMP 'simd'
# for vectorization), rebuilt with OpenMP on and run with 4 threads; compares
# the test results with the original's.
set -euo pipefail
talvo=$(realpath "$1")
orig=$(realpath "$2")
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$orig" "$work/new"
flags=(CFLAGS="-g -O2 -fopenmp" LDFLAGS=-fopenmp)
run_tests() { # tree subdir: the result of each test program, and its output
  (cd "$1/$2" && { OMP_NUM_THREADS=4 make -s check "${flags[@]}" > /dev/null 2>&1 || true; }
   for trs in ./*.trs; do
     [ -f "$trs" ] || continue
     echo "$trs $(grep -h '^:test-result:' "$trs" || true)"
   done
   for log in ./test*.log; do
     [ -f "$log" ] || continue
     grep -hE '^(PASS|FAIL|XFAIL|XPASS|ERROR|SKIP):' "$log" | sort || true
   done)
}
changed=0 total=0
for dir in "$@"; do
  for f in "$work/new/$dir"/*.c; do
    case $(basename "$f") in test*.c) continue ;; esac
    # A file another source includes is compiled only inside it.
    grep -q "^libgsl.*_la_SOURCES.*$(basename "$f")\|$(basename "$f")" "$work/new/$dir/Makefile.am" || continue
    total=$((total + 1))
    cp "$f" "$f.orig"
    for fix in zqr050:omp-for zqr051:omp-for zqr052:omp-for zqr053:omp zqr054:omp; do
      (cd "$(dirname "$f")" && "$talvo" rewrite --check-id "${fix%%:*}" --variant "${fix#*:}" \
         --all -i "$(basename "$f")" -- gcc -c -fopenmp -I"$work/new" -I. "$(basename "$f")" \
         > /dev/null 2>&1) || true
    done
    cmp -s "$f" "$f.orig" || changed=$((changed + 1))
    rm "$f.orig"
  done
done
echo "files rewritten: $changed of $total"
(cd "$work/new" && make -s -j2 "${flags[@]}" > "$work/build.log" 2>&1) || {
  echo "rewritten tree does not build"; tail -20 "$work/build.log"; exit 1; }
for dir in "$@"; do
  run_tests "$orig" "$dir" > "$work/orig.$dir.out"
  run_tests "$work/new" "$dir" > "$work/new.$dir.out"
  if cmp -s "$work/orig.$dir.out" "$work/new.$dir.out"; then
    echo "$dir: test results same ($(grep -c . "$work/orig.$dir.out") result lines)"
  else
    echo "$dir: test results DIFFERENT"
    diff "$work/orig.$dir.out" "$work/new.$dir.out" | head -20
    status=1
  fi
done
exit ${status:-0}
