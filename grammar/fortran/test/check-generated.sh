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
# The generator writes the same files from the same grammar. A comparison
# that found them equal is remembered, as ccache remembers a compilation,
# under a digest of all it read: the generator's version, the JavaScript
# runtime that evaluates the grammar, the grammar and the committed files.
# A new build tree of the same sources then need not generate them again,
# minutes on one core. TALVO_GENERATED_CACHE names the folder; set empty,
# nothing is remembered.
cache=${TALVO_GENERATED_CACHE-${XDG_CACHE_HOME:-${HOME:-}/.cache}/talvo/generated-parser}
[ "$cache" != /.cache/talvo/generated-parser ] || cache=
digest=$(cd "$grammar" && {
  echo "$version"
  node --version 2>&1 || true
  find grammar.js tree-sitter.json rules src/parser.c src/grammar.json \
    src/node-types.json -type f | LC_ALL=C sort | xargs sha256sum
} | sha256sum | cut -d' ' -f1)
compared_before() {
  [ -e "$cache/$digest" ] || return 1
  echo "the committed parser was generated from this grammar (compared before, $cache/$digest)"
}
[ -z "$cache" ] || mkdir -p "$cache" 2>/dev/null || cache=
if [ -n "$cache" ]; then
  compared_before && exit 0
  # A run that compares the same files already (CI starts one before the
  # build) is waited for, not repeated; a run that ended without a result
  # leaves its folder to the next.
  lock=$cache/$digest.running
  while ! mkdir "$lock" 2>/dev/null; do
    owner=$(cat "$lock/pid" 2>/dev/null || true)
    if { [ -n "$owner" ] && ! kill -0 "$owner" 2>/dev/null; } ||
       { [ -z "$owner" ] && [ -n "$(find "$lock" -maxdepth 0 -mmin +1)" ]; }; then
      rm -rf "$lock"
      continue
    fi
    sleep 2
    compared_before && exit 0
  done
  echo $$ >"$lock/pid"
  trap 'rm -rf "$lock"' EXIT
  trap 'exit 1' HUP INT TERM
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
if [ $status -eq 0 ] && [ -n "$cache" ]; then
  touch "$cache/$digest" 2>/dev/null || true
fi
exit $status
