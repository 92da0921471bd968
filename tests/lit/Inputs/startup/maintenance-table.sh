#!/bin/bash
# Runs diagnose --dump-db and --prune-db on each kind of --db path and prints
# one line per case: the operation, the case, the exit status, what became of
# the folder's files (by content hash) and the first line of standard error.
# Usage: maintenance-table.sh <work directory> <valid database>
set -u
work=$1
valid=$2
cd "$work" || exit 2

# The names and content hashes of the folder's files, "-" for none.
snapshot() {
  local listing
  listing=$(find . -mindepth 1 -maxdepth 1 ! -name stderr.txt -printf '%P\n' | LC_ALL=C sort |
    while read -r name; do echo "$name $(sha256sum < "$name" | cut -c1-16)"; done)
  echo "${listing:--}"
}

# Prepares the folder for a case; prints the --db value.
prepare() {
  find . -mindepth 1 -maxdepth 1 ! -name stderr.txt -exec rm -rf {} +
  case $1 in
    missing) echo x.db ;;
    empty) : > x.db && echo x.db ;;
    foreign) printf 'SQLite format 3\0%4080s' '' > x.db && echo x.db ;;
    text) printf 'int x;\n' > x.db && echo x.db ;;
    valid) cp "$valid" x.db && echo x.db ;;
    empty-path) echo ;;
  esac
}

for operation in dump prune; do
  for case in missing empty foreign text valid empty-path; do
    db=$(prepare "$case")
    before=$(snapshot)
    if [ $operation = dump ]; then
      talvo diagnose --db "$db" --dump-db >/dev/null 2>stderr.txt
    else
      talvo diagnose --db "$db" --prune-db 1 >/dev/null 2>stderr.txt
    fi
    status=$?
    after=$(snapshot)
    if [ "$before" = "$after" ]; then change=unchanged; else change="changed: $before -> $after"; fi
    echo "$operation $case: status $status, $change $(head -n 1 stderr.txt)"
  done
done
