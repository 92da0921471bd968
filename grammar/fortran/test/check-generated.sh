#!/bin/sh
# Regenerates the Fortran parser from the grammar in a scratch folder and
# compares it with the committed one, so a grammar change cannot land without
# its generated parser.
#   check-generated.sh GENERATOR GRAMMAR_DIR SCRATCH_DIR
set -eu
generator=$1 grammar=$2 scratch=$3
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
