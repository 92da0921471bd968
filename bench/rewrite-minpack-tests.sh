#!/usr/bin/env bash
# rewrite-minpack-tests.sh TALVO MINPACK-SOURCE-TREE
# Runs the example programs of the Debian minpack package (its autopkgtest)
# against the library built from the original sources and from the sources
# rewritten with `talvo rewrite --everything`, and compares their output.
set -euo pipefail
talvo=$(realpath "$1")
src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_examples() { # folder
  local d=$1
  (cd "$d" && for f in [a-z]*.f; do gfortran -O0 -std=legacy -w -c "$f"; done &&
     ar rcs libminpack.a ./*.o)
  local n
  for n in 14:dmchar 15:hybrd:21 16:hybrj:21 17:lmder:22 18:lmstr:22 19:lmdif:22 20:chkder:23; do
    IFS=: read -r num name data <<< "$n"
    cp "$src/ex/file$num" "$d/$name-test.f"
    gfortran -O0 -std=legacy -w "$d/$name-test.f" -L"$d" -lminpack -o "$d/$name-test"
    echo "*** $name"
    if [ -n "${data:-}" ]; then "$d/$name-test" < "$src/ex/file$data"; else "$d/$name-test"; fi
    data=
  done
}
mkdir "$work/orig" "$work/new"
cp "$src"/*.f "$work/orig/" && cp "$src"/*.f "$work/new/"
run_examples "$work/orig" > "$work/orig.out"
(cd "$work/new" && for f in [a-z]*.f; do
   "$talvo" rewrite --everything -i "$f" -- gfortran -c "$f" > /dev/null 2>&1 || true
 done)
echo "files rewritten: $(cd "$work" && for f in orig/*.f; do cmp -s "$f" "new/${f#orig/}" || echo x; done | wc -l) of $(ls "$work"/orig/*.f | wc -l)"
run_examples "$work/new" > "$work/new.out"
if cmp -s "$work/orig.out" "$work/new.out"; then
  echo "test results: same ($(grep -c '^\*\*\*' "$work/orig.out") example programs)"
else
  echo "test results: DIFFERENT"
  diff "$work/orig.out" "$work/new.out" | head -40
  exit 1
fi
