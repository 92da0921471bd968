#!/bin/sh
# Regenerates the Fortran parser from the grammar in a scratch folder and
# compares it with the committed one, so a grammar change cannot land without
# its generated parser.
#   check-generated.sh GENERATOR GRAMMAR_DIR SCRATCH_DIR
set -eu
generator=$1 grammar=$2 scratch=$3
# Another generator version writes other tables from the same grammar: then
# there is nothing to compare (exit 77 reports the test as skipped).
expected="tree-sitter 0.26.11"
version=$("$generator" --version 2>/dev/null || true)
if [ "${version%% (*}" != "$expected" ]; then
  echo "the committed parser comes from $expected, not '$version': not compared"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
cp -R "$grammar/grammar.js" "$grammar/tree-sitter.json" "$grammar/rules" "$scratch/"
(cd "$scratch" && "$generator" generate >/dev/null)
status=0
for file in parser.c grammar.json node-types.json; do
  if ! cmp -s "$scratch/src/$file" "$grammar/src/$file"; then
    echo "grammar/fortran/src/$file is out of date: run scripts/generate-grammar" >&2
    status=1
  fi
done
rm -rf "$scratch"
exit $status
