#!/usr/bin/env bash
# Times each step of CI one after the other, in a fresh clone of this
# checkout, with a compiler cache of its own (empty unless KEEP_CACHE=1), so
# that the figure can be taken again when CI grows:
#   bench/ci-steps.sh WORK_DIR [CPUS]
# CPUS (for example 0,1) pins every step to those cores. Prints, per step,
# its wall time and the CPU time of all its processes, then the time of the
# whole `.ci/run` in a second fresh clone with a second empty cache, where
# its steps run side by side as CI runs them. STEPS=0 takes only the whole
# run, WHOLE=0 only the steps.
set -euo pipefail
work=$1 cpus=${2:-}
src=$(cd "$(dirname "$0")/.." && pwd)
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
rm -rf "$work"
mkdir -p "$work"
[ "${STEPS:-1}" = 0 ] || git clone -q "$src" "$work/steps"
export CCACHE_DIR=$work/ccache-steps
table=$work/steps.tsv
printf 'step\twall s\tCPU s\n' >"$table"

step() { # name command...
  local name=$1; shift
  local log=$work/$name.log
  /usr/bin/time -f '%e %U %S' -o "$work/$name.time" "${pin[@]}" "$@" >"$log" 2>&1 || {
    echo "ci-steps: $name failed; see $log" >&2; tail -20 "$log" >&2; exit 1; }
  read -r wall user sys <"$work/$name.time"
  printf '%s\t%.0f\t%.0f\n' "$name" "$wall" "$(echo "$user + $sys" | bc)" | tee -a "$table"
}

if [ "${STEPS:-1}" = 1 ]; then
cd "$work/steps"
step deps make deps
generator=/opt/tsgen/bin/tree-sitter
[ -x "$generator" ] || generator=$(command -v tree-sitter || true)
if [ -n "$generator" ]; then
  # With an empty cache of its own, as on a fresh machine.
  step parser-check env XDG_CACHE_HOME="$work/parser-cache" \
    grammar/fortran/test/check-generated.sh "$generator" grammar/fortran "$work/generated"
fi
step build make build
step tests bash -c 'cd build && ctest -j "$(nproc)" --output-on-failure'
clang=$(command -v clang++-19 >/dev/null && echo -DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19)
step tsan-build bash -c "cmake -S . -B build-tsan -G Ninja -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DTALVO_TSAN=ON $clang && cmake --build build-tsan -j \$(nproc) --target visit-threads-unittests"
step tsan-tests bash -c 'cd build-tsan && ctest --output-on-failure -R "^tsan\."'
step sanitize-build bash -c "make configure BUILD=build-sanitize CMAKE_FLAGS='-DTALVO_SANITIZE=ON $clang' && cmake --build build-sanitize -j \$(nproc)"
step sanitize-tests bash -c 'cd build-sanitize && ctest -j "$(nproc)" --output-on-failure -L "^(unit|lit|fuzz)$"'
fi

if [ "${WHOLE:-1}" = 1 ]; then
  git clone -q "$src" "$work/whole"
  export CCACHE_DIR=$work/ccache-whole
  cd "$work/whole"
  XDG_CACHE_HOME=$work/parser-cache-whole step ci-run bash .ci/run
fi
column -t -s "$(printf '\t')" "$table"
