#!/usr/bin/env bash
# rewrite-mumps-tests.sh TALVO MUMPS-SOURCE-TREE
# Builds the sequential MUMPS (Debian's mumps source package: the libseq
# stand-in for MPI, the bundled PORD ordering, the system BLAS and LAPACK,
# gfortran and gcc at -O2 with OpenMP) twice, from the original sources and
# from a copy whose Fortran library sources under src/ are rewritten with
# `talvo rewrite --everything` through a compilation database of the exact
# commands the Makefile runs; runs the example programs of both builds on
# their shipped input files, and the simpletest drivers also on a larger
# generated system (a 5-point stencil on an 80 x 80 grid, unsymmetric, real
# and complex), and compares what they print, timings and the names of
# temporary files aside. Prints a table of the runs.
# JOBS (default 2) sets make's parallelism, OMP_NUM_THREADS (default 2) the
# examples' threads; KEEP=1 keeps the work folder and says where it is;
# AFTER_REWRITE, if set, is a shell command run in the rewritten tree before
# it is built (to step past a known fault and see the rest).
set -euo pipefail
talvo=$(realpath "$1")
src=$(realpath "$2")
jobs=${JOBS:-2}
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-2}
work=$(mktemp -d)
if [ "${KEEP:-0}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi
examples="ssimpletest dsimpletest csimpletest zsimpletest c_example
  ssimpletest_save_restore dsimpletest_save_restore csimpletest_save_restore
  zsimpletest_save_restore c_example_save_restore multiple_arithmetics_example
  ssimpletest:grid dsimpletest:grid csimpletest:grid zsimpletest:grid"

write_make_inc() { # tree
  cat > "$1/Makefile.inc" <<'EOF'
LPORDDIR = $(topdir)/PORD/lib/
IPORD    = -I$(topdir)/PORD/include/
LPORD    = -L$(LPORDDIR) -lpord
ORDERINGSF  = -Dpord
ORDERINGSC  = $(ORDERINGSF)
LORDERINGS = $(LPORD)
IORDERINGSF =
IORDERINGSC = $(IPORD)
PLAT    =
LIBEXT  = .a
LIBEXT_SHARED = .so
FPIC_OPT = -fPIC
OUTC    = -o 
OUTF    = -o 
RM      = /bin/rm -f
CC      = gcc
FC      = gfortran
FL      = gfortran
AR      = ar vr 
RANLIB  = ranlib
LAPACK = -llapack
INCSEQ  = -I$(topdir)/libseq
LIBSEQ  = $(LAPACK) -L$(topdir)/libseq -lmpiseq
LIBBLAS = -lblas
LIBOTHERS = -lpthread
CDEFS = -DAdd_
OPTF    = -O2 -fopenmp -fallow-argument-mismatch
OPTC    = -O2 -fopenmp -I.
OPTL    = -O2 -fopenmp
INCS = $(INCSEQ)
LIBS = $(LIBSEQ)
LIBSEQNEEDED = libseqneeded
EOF
}

build() { # tree: builds the libraries and the examples, the log in tree/build.log
  (cd "$1" && make clean > /dev/null 2>&1 && make -j"$jobs" all > build.log 2>&1)
}

grid_input() { # m real|complex: the system of a 5-point stencil on an m x m grid, in the
  # simpletest drivers' input format, its right-hand side made for a known solution
  python3 - "$1" "$2" <<'EOF'
import sys
m, cplx = int(sys.argv[1]), sys.argv[2] == 'complex'
n, ent = m * m, []
for j in range(m):
    for i in range(m):
        r = j * m + i + 1
        ent.append((r, r, 4.5, 0.5))
        if i > 0: ent.append((r, r - 1, -1.2, 0.1))
        if i < m - 1: ent.append((r, r + 1, -0.8, -0.1))
        if j > 0: ent.append((r, r - m, -1.0, 0.2))
        if j < m - 1: ent.append((r, r + m, -1.0, 0.0))
b = [0j] * n
for (r, c, a, ai) in ent:
    b[r - 1] += complex(a, ai if cplx else 0) * (1 + (c - 1) % 7)
num = (lambda re, im: '(%r,%r)' % (re, im)) if cplx else (lambda re, im: repr(re))
print(n, len(ent), sep='\n')
print('\n'.join('%d %d %s' % (r, c, num(a, ai)) for (r, c, a, ai) in ent))
print('\n'.join(num(v.real, v.imag) for v in b))
EOF
}

run_examples() { # tree outdir: what each example prints and its exit status
  mkdir -p "$2"
  local ex in
  for ex in $examples; do
    case $ex in
      *:grid) case $ex in s* | d*) in=$work/grid_real ;; *) in=$work/grid_cmplx ;; esac ;;
      c_example* | multiple*) in=/dev/null ;;
      s* | d*) in=input_simpletest_real ;;
      *) in=input_simpletest_cmplx ;;
    esac
    (cd "$1/examples" && rc=0 && { LD_LIBRARY_PATH="$1/lib" "./${ex%:grid}" < "$in" > "$2/$ex.raw" 2>&1 || rc=$?; }
     echo "exit status $rc" >> "$2/$ex.raw")
    grep -vi 'time' "$2/$ex.raw" | sed -E 's#/mumps_[0-9]+_[A-Za-z0-9]{6}#/mumps_N_XXXXXX#g' \
      > "$2/$ex.out" || true
  done
}

compile_db() { # build-log tree: one entry per Fortran source of src/, the command make ran for it
  python3 - "$1" "$2" <<'EOF'
import json, re, sys
log, tree = sys.argv[1:]
entries = []
for line in open(log):
    m = re.match(r'gfortran .* -c (\S+\.F) -o \S+$', line.strip())
    if m and '-I../src' not in line:  # the examples are built with -I../src
        entries.append({'directory': tree + '/src', 'file': tree + '/src/' + m.group(1),
                        'command': ' '.join(line.split())})
json.dump(entries, open(tree + '/src/compile_commands.json', 'w'), indent=1)
EOF
}

cp -a "$src" "$work/orig" && chmod -R u+w "$work/orig"
grid_input 80 real > "$work/grid_real"
grid_input 80 complex > "$work/grid_cmplx"
write_make_inc "$work/orig"
cp -a "$work/orig" "$work/new"
build "$work/orig" || { echo "original tree does not build"; tail -20 "$work/orig/build.log"; exit 1; }
run_examples "$work/orig" "$work/orig.out"

# The Makefile lists the sources so that a module is built before its users:
# the compilation database keeps that order.
compile_db "$work/orig/build.log" "$work/new"
mapfile -t sources < <(python3 -c 'import json, sys
for e in json.load(open(sys.argv[1])): print(e["file"])' "$work/new/src/compile_commands.json")
(cd "$work/new/src" && "$talvo" rewrite --everything -p compile_commands.json --in-place \
   --show-failures=all "${sources[@]}" > "$work/rewrite.log" 2>&1) || true
changed=0
for f in "${sources[@]}"; do cmp -s "$f" "$work/orig/src/${f##*/}" || changed=$((changed + 1)); done
echo "files rewritten: $changed of ${#sources[@]}"
echo "files not analyzed: $(grep -cE '^\[ *[0-9]+/[0-9]+\] .* (Error|Not analyzed)' "$work/rewrite.log" || true)"
echo "AutoFixes (applied / refused):"
grep -oE '^  (Successfully applied|Could not apply) AutoFix .*\[using [^]]*\]' "$work/rewrite.log" |
  sed -E 's/^  (Successfully applied|Could not apply) .*\[using ([^]]*)\]/\2|\1/' | sort |
  awk -F'|' '{ n[$1] += 1; if ($2 ~ /^Success/) a[$1] += 1 }
             END { for (k in n) printf "  %-32s %5d / %d\n", k, a[k], n[k] - a[k] }' | sort

[ -z "${AFTER_REWRITE:-}" ] || (cd "$work/new" && eval "$AFTER_REWRITE")
build "$work/new" || {
  echo "rewritten tree does not build"
  grep -E 'Error|undefined reference' "$work/new/build.log" | sort -u | head -20 || true
  exit 1
}
run_examples "$work/new" "$work/new.out"
printf '%-30s %-8s %-8s %s\n' example orig new output
for ex in $examples; do
  o=$(tail -1 "$work/orig.out/$ex.raw") n=$(tail -1 "$work/new.out/$ex.raw")
  if cmp -s "$work/orig.out/$ex.out" "$work/new.out/$ex.out"; then r=same; else r=DIFFERENT status=1; fi
  printf '%-30s %-8s %-8s %s\n' "$ex" "${o#exit status }" "${n#exit status }" "$r"
done
for ex in $examples; do
  cmp -s "$work/orig.out/$ex.out" "$work/new.out/$ex.out" ||
    { echo "*** $ex"; diff "$work/orig.out/$ex.out" "$work/new.out/$ex.out" | head -20; }
done
exit ${status:-0}
