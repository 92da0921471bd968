#!/usr/bin/env python3
"""Runs `talvo rewrite --everything` over real Fortran and checks that every
file that compiled before still compiles after.

For each corpus folder, up to --per-corpus Fortran sources (spread evenly over
the sorted list) are copied one by one into a scratch folder, compiled with
gfortran (-fsyntax-only, the source's own folder on the include path),
rewritten with every check-by-check AutoFix, and compiled again. Prints one
line per file (rewritten, refused with the reasons, compiles before/after)
and a table per corpus. Exits with 1 when a file stops compiling.

  bench/rewrite-corpus.py --talvo build/bin/talvo /work/corpus/minpack* ...

--include adds folders to the include path after the source's own (where a
project's build gathers its headers into one folder first); --files checks
the sources a list names (paths under the corpus folder, one a line) instead
of the spread.

With --modules, each corpus folder is one project instead: its Fortran
sources (and its C sources with --c) are copied as a tree, listed in a
compilation database, and compiled in the order talvo analyses the database
(providers of modules first), with -J/-I to one module folder, so that code
that uses the modules of other files counts. A file compiles before only when
it compiles in that order. The whole project is then rewritten with one
`talvo rewrite --everything` run and compiled again in the same order.

  bench/rewrite-corpus.py --modules --c --talvo build/bin/talvo /work/corpora/x/mumps-5.5.1

With --variants (and --modules), the directive AutoFixes are proved instead:
every loop AutoFix that `talvo checks --verbose` offers over the database is
applied, one check and variant at a time, to a fresh copy of the file (all of
the file's loops of that check at once, with --all; explicit privatization,
whose names differ per loop, loop by loop from the last one up), and the file
is compiled with OpenMP and OpenACC on (-fopenmp -fopenacc, to an object, so
that the compiler's checks of the clauses run) against the modules of the
original sources. A file stops compiling when it compiled before and one of
its variants does not. With --split-depth, the offers and rewrites of a large
project are made folder by folder, each over a database of its folder's
files (calls into other folders then count as unknown procedures).
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SUFFIXES = (".f", ".F", ".for", ".FOR", ".f77", ".f90", ".F90")
FIXED = (".f", ".F", ".for", ".FOR", ".f77")
EXCLUDED = {"lapack", "blas", "cblas", "lapack95", "scalapack"}
GFORTRAN_FLAGS = ["-fsyntax-only", "-std=legacy", "-fallow-argument-mismatch", "-w"]


def sources(root, limit):
    found = []
    for folder, dirs, files in os.walk(root):
        # Copies of the reference linear-algebra libraries are left out.
        dirs[:] = [d for d in dirs if d.lower() not in EXCLUDED]
        for name in files:
            if name.endswith(SUFFIXES):
                found.append(os.path.join(folder, name))
    found.sort()
    if len(found) <= limit:
        return found
    step = len(found) / limit
    return [found[int(i * step)] for i in range(limit)]


def include_flags(folders):
    return [flag for folder in folders for flag in ("-I", folder)]


def compiles(path, includes, scratch):
    cmd = ["gfortran", *GFORTRAN_FLAGS, *include_flags(includes), "-J", scratch, path]
    try:
        return subprocess.run(cmd, cwd=scratch, capture_output=True, timeout=120).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def reason_of(line):
    """A refusal message without the names it quotes."""
    text = line.split("No rewrite: ", 1)[-1] if "No rewrite: " in line else \
        line.split("cannot interchange the loops: ", 1)[-1]
    text = re.sub(r"'[^']*'", "'…'", text.strip())
    text = re.sub(r"\b\d+\b", "N", text)
    return text


def check(source, talvo, extra_includes=()):
    include = [os.path.dirname(source), *extra_includes]
    with tempfile.TemporaryDirectory(prefix="rewrite-corpus-") as scratch:
        copy = os.path.join(scratch, os.path.basename(source))
        shutil.copyfile(source, copy)
        row = {"file": source, "before": compiles(copy, include, scratch), "rewritten": False,
               "refused": [], "after": None, "error": ""}
        cmd = [talvo, "rewrite", "--everything", "--all", "-i", copy, "--", "gfortran", "-c",
               *include_flags(include), copy]
        try:
            run = subprocess.run(cmd, cwd=scratch, capture_output=True, text=True,
                                 errors="replace", timeout=300)
            out = run.stdout + run.stderr
        except subprocess.TimeoutExpired:
            row["error"] = "timeout"
            return row
        row["rewritten"] = "Successfully updated" in out
        row["refused"] = [reason_of(l) for l in out.splitlines()
                          if "No rewrite: " in l or "cannot interchange the loops: " in l]
        if run.returncode not in (0, 1) and not row["rewritten"]:
            row["error"] = "exit %d" % run.returncode
        if row["rewritten"]:
            row["after"] = compiles(copy, include, scratch)
            if row["before"] and not row["after"] and os.environ.get("KEEP_BROKEN"):
                keep = os.environ["KEEP_BROKEN"]
                os.makedirs(keep, exist_ok=True)
                shutil.copyfile(copy, os.path.join(keep, os.path.basename(source)))
        else:
            row["after"] = row["before"]
        return row


C_SUFFIXES = (".c",)
GCC_FLAGS = ["-fsyntax-only", "-w", "-std=gnu11"]


INCLUDE_LINE = re.compile(r"""^\s*(?:#\s*include|include)\s*["']([^"']+)["']""",
                          re.IGNORECASE | re.MULTILINE)


def included_names(root, paths):
    """The base names of the files that the sources include: fragments a
    build compiles only inside the files that include them."""
    names = set()
    for rel in paths:
        try:
            with open(os.path.join(root, rel), errors="replace") as f:
                names.update(os.path.basename(m) for m in INCLUDE_LINE.findall(f.read()))
        except OSError:
            pass
    return names


def project_sources(root, limit, with_c):
    """The Fortran (and C) sources of a project, relative to its root,
    without the fragments other sources include."""
    fortran, c = [], []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d.lower() not in EXCLUDED and not d.startswith("."))
        for name in sorted(files):
            rel = os.path.relpath(os.path.join(folder, name), root)
            if name.endswith(SUFFIXES):
                fortran.append(rel)
            elif with_c and name.endswith(C_SUFFIXES):
                c.append(rel)
    fragments = included_names(root, fortran + c)
    fortran = [f for f in fortran if os.path.basename(f) not in fragments]
    c = [f for f in c if os.path.basename(f) not in fragments]
    fortran, c = fortran[:limit], c[:limit]
    return fortran + c


HEADERS = (".h", ".inc", ".fi", ".fh")


def header_folders(tree):
    """Every folder of a project that holds headers or include files, for
    the -I options a configured build would give."""
    found = []
    for folder, dirs, files in os.walk(tree):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        if any(name.endswith(HEADERS) for name in files):
            found.append(folder)
    return found


DIRECTIVE_FLAGS = ["-fopenmp", "-fopenacc", "-O0", "-o", "/dev/null"]


def project_command(tree, rel, mods, headers, directives=False):
    path = os.path.join(tree, rel)
    folder = os.path.dirname(path)
    includes = [flag for h in headers if h != folder for flag in ("-I", h)]
    # Directives are checked in full only when the file is compiled to an
    # object: some clause errors come after the syntax.
    extra = DIRECTIVE_FLAGS if directives else []
    if rel.endswith(C_SUFFIXES):
        flags = [f for f in GCC_FLAGS if not (directives and f == "-fsyntax-only")]
        return ["gcc", "-c", *flags, *extra, "-I", folder, *includes, path]
    flags = [f for f in GFORTRAN_FLAGS if not (directives and f == "-fsyntax-only")]
    return ["gfortran", "-c", *flags, *extra, "-J", mods, "-I", mods, "-I", folder, *includes,
            path]


def module_order(talvo, database, count):
    """The files of a compilation database in the order talvo analyses
    them, read from its module-order debug lines; the run is stopped once
    every entry is listed."""
    cmd = [talvo, "checks", "--debug=module-order", "--compile-commands", database]
    order = []
    with subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          errors="replace", cwd=os.path.dirname(database)) as run:
        for line in run.stderr:
            if line.startswith("module-order "):
                order.append(line[len("module-order "):].rstrip("\n"))
                if len(order) == count:
                    break
        run.kill()
    return order


def compile_in_order(order, commands, mods):
    """Whether each file compiles, in order, with a fresh module folder."""
    shutil.rmtree(mods, ignore_errors=True)
    os.makedirs(mods)
    status = {}
    for path in order:
        cmd = commands[path]
        try:
            status[path] = subprocess.run(cmd, cwd=os.path.dirname(path), capture_output=True,
                                          timeout=300).returncode == 0
        except subprocess.TimeoutExpired:
            status[path] = False
    return status


def parse_rewrite_output(out, files):
    """Per file: rewritten, and the refusal reasons of its reports."""
    rewritten, refused = set(), collections.defaultdict(list)
    current = None
    for line in out.splitlines():
        m = re.match(r"\s*Results for file '(.*)':", line)
        if m:
            current = os.path.realpath(m.group(1))
            continue
        m = re.match(r"\s*Successfully updated (.*)", line)
        if m:
            rewritten.add(os.path.realpath(m.group(1).strip()))
            continue
        if current and ("No rewrite: " in line or "cannot interchange the loops: " in line
                        or "cannot generate the AutoFix: " in line):
            refused[current].append(reason_of(line.replace("cannot generate the AutoFix: ",
                                                           "No rewrite: ")))
    return rewritten, refused


def prepare_project(root, limit, with_c, order_talvo, prefix, directives):
    """Copies a project into a scratch folder, writes its compilation
    database and compiles it in talvo's module order; returns its name, the
    scratch, source tree and module folders, the commands by path, the
    database, the order, which files compiled and the sources (relative
    paths)."""
    name = os.path.basename(root.rstrip("/")).split("-")[0]
    scratch = tempfile.mkdtemp(prefix=prefix)
    tree = os.path.join(scratch, "src")
    mods = os.path.join(scratch, "mods")
    shutil.copytree(root, tree, symlinks=True, ignore_dangling_symlinks=True)
    files = project_sources(tree, limit, with_c)
    headers = header_folders(tree)
    commands, entries = {}, []
    for rel in files:
        path = os.path.realpath(os.path.join(tree, rel))
        cmd = project_command(tree, rel, mods, headers, directives=directives)
        commands[path] = cmd
        entries.append({"directory": os.path.dirname(path), "file": path, "arguments": cmd})
    database = os.path.join(scratch, "compile_commands.json")
    with open(database, "w") as out:
        json.dump(entries, out, indent=1)
    order = [os.path.realpath(p) for p in module_order(order_talvo, database, len(entries))]
    if len(order) != len(entries):
        print("%s: talvo listed %d of %d entries; using the database order" % (
            name, len(order), len(entries)), file=sys.stderr)
        order = [e["file"] for e in entries]
    before = compile_in_order(order, commands, mods)
    return name, scratch, tree, mods, commands, database, order, before, files


def check_project(root, talvo, limit, with_c, keep, order_talvo):
    name, scratch, tree, mods, commands, database, order, before, files = prepare_project(
        root, limit, with_c, order_talvo, "rewrite-project-", False)
    shutil.rmtree(mods, ignore_errors=True)
    os.makedirs(mods)
    cmd = [talvo, "rewrite", "--everything", "-i", "--compile-commands", database, tree]
    try:
        run = subprocess.run(cmd, cwd=tree, capture_output=True, text=True, errors="replace",
                             timeout=6 * 3600)
        out = run.stdout + run.stderr
        error = "" if run.returncode in (0, 1) else "exit %d" % run.returncode
    except subprocess.TimeoutExpired:
        out, error = "", "timeout"
    with open(os.path.join(scratch, "rewrite.log"), "w") as log:
        log.write(out)
    rewritten, refused = parse_rewrite_output(out, files)
    after = compile_in_order(order, commands, mods)
    rows = []
    for path in order:
        rows.append({"file": path, "before": before[path], "rewritten": path in rewritten,
                     "refused": refused.get(path, []), "after": after[path], "error": error,
                     "language": "C" if path.endswith(C_SUFFIXES) else "Fortran"})
    if keep:
        print("%s: scratch tree kept in %s" % (name, scratch), file=sys.stderr)
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return name, rows, error


OFFERED = re.compile(r"rewrite --check-id (\S+) --variant (\S+) --in-place"
                     r"(?: --explicit-privatization (\S+))? (\S+):(\d+):(\d+)(?:\s|$)")


def offered_fixes(talvo, database, tree):
    """The loop AutoFixes `checks --verbose` offers: (check, variant,
    privatized names or None, file, line, column)."""
    cmd = [talvo, "checks", "--verbose", "--no-ellipsis", "--compile-commands", database]
    run = subprocess.run(cmd, cwd=tree, capture_output=True, text=True, errors="replace",
                         timeout=6 * 3600)
    offers = set()
    for line in run.stdout.splitlines():
        m = OFFERED.search(line)
        if m:
            offers.add((m.group(1), m.group(2), m.group(3), os.path.realpath(m.group(4)),
                        int(m.group(5)), int(m.group(6))))
    return sorted(offers, key=lambda o: (o[0], o[1], o[2] or "", o[3], o[4], o[5]))


def apply_variant(talvo, database, tree, path, check, variant, loops):
    """Rewrites the file with one check's variant on the given loops; the
    refusal reasons and whether the file changed."""
    outs = []
    if loops[0][0] is None:
        cmds = [[talvo, "rewrite", "--check-id", check, "--variant", variant, "--all", "-i",
                 "--compile-commands", database, path]]
    else:
        # Explicit privatization names its variables per loop: one loop at a
        # time, the last first, so that the positions above stay.
        cmds = [[talvo, "rewrite", "--check-id", check, "--variant", variant,
                 "--explicit-privatization", names, "-i", "--compile-commands", database,
                 "%s:%d:%d" % (path, line, col)]
                for names, line, col in sorted(loops, key=lambda l: (-l[1], -l[2]))]
    with open(path, "rb") as f:
        original = f.read()
    for cmd in cmds:
        try:
            run = subprocess.run(cmd, cwd=tree, capture_output=True, text=True,
                                 errors="replace", timeout=600)
            outs.append(run.stdout + run.stderr)
        except subprocess.TimeoutExpired:
            outs.append("timeout")
    with open(path, "rb") as f:
        changed = f.read() != original
    refused = [reason_of(l.replace("cannot generate the AutoFix: ", "No rewrite: "))
               for out in outs for l in out.splitlines()
               if "No rewrite: " in l or "cannot generate the AutoFix: " in l]
    return changed, refused, original


def split_databases(database, tree, scratch, depth):
    """The database cut into one database per folder at the given depth
    under the tree (src/NWints at depth 2): the database of each file."""
    with open(database) as f:
        entries = json.load(f)
    parts = collections.defaultdict(list)
    for e in entries:
        rel = os.path.relpath(os.path.realpath(e["file"]), os.path.realpath(tree))
        parts[os.sep.join(rel.split(os.sep)[:depth])].append(e)
    folder = os.path.join(scratch, "databases")
    os.makedirs(folder, exist_ok=True)
    of = {}
    for i, key in enumerate(sorted(parts)):
        part = os.path.join(folder, "part-%d.json" % i)
        with open(part, "w") as out:
            json.dump(parts[key], out, indent=1)
        for e in parts[key]:
            of[os.path.realpath(e["file"])] = part
    return of


def check_project_variants(root, talvo, limit, with_c, keep, order_talvo, jobs, only_files=None,
                           split=0):
    name, scratch, tree, mods, commands, database, order, before, _ = prepare_project(
        root, limit, with_c, order_talvo, "rewrite-variants-", True)
    # A large project can be proved folder by folder: every rewrite reads
    # its whole database first, which for some thousand files costs seconds.
    database_of = split_databases(database, tree, scratch, split) if split else \
        {p: database for p in commands}
    parts = sorted(set(database_of.values()))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        offers = [o for found in pool.map(lambda d: offered_fixes(talvo, d, tree), parts)
                  for o in found]
    groups = collections.defaultdict(list)  # (file, check, variant) -> loops
    only = re.compile(only_files) if only_files else None
    for check, variant, names, path, line, col in offers:
        if path in commands and (not only or only.search(path)):
            groups[(path, check, variant)].append((names, line, col))
    # Each variant is compiled against the modules of the original sources,
    # writing the modules it makes to a folder of its own.
    rows = {p: {"file": p, "before": before[p], "rewritten": False, "refused": [],
                "after": before[p], "error": "", "variants": 0, "broken": [],
                "language": "C" if p.endswith(C_SUFFIXES) else "Fortran"} for p in order}

    def one(key):
        path, check, variant = key
        # Files are rewritten one group at a time per file: groups of one
        # file run in sequence on the same worker.
        results = []
        for (p, c, v) in [k for k in sorted(groups) if k[0] == path]:
            changed, refused, original = apply_variant(talvo, database_of[p], tree, p, c, v,
                                                       groups[(p, c, v)])
            ok = None
            if changed:
                own = tempfile.mkdtemp(prefix="mods-", dir=scratch)
                cmd = [w if w != mods else own for w in commands[p]]
                cmd = cmd[:cmd.index("-J") + 2] + ["-I", mods] + cmd[cmd.index("-J") + 2:] \
                    if "-J" in cmd else cmd
                try:
                    ok = subprocess.run(cmd, cwd=os.path.dirname(p), capture_output=True,
                                        timeout=300).returncode == 0
                except subprocess.TimeoutExpired:
                    ok = False
                if before[p] and not ok and keep:
                    with open(p + ".%s.%s.broken" % (c, v.replace(",", "+")), "wb") as f:
                        f.write(open(p, "rb").read())
                shutil.rmtree(own, ignore_errors=True)
                with open(p, "wb") as f:
                    f.write(original)
            results.append((c, v, changed, refused, ok))
        return path, results

    paths = sorted({k[0] for k in groups})
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for path, results in pool.map(lambda p: one((p, None, None)), paths):
            row = rows[path]
            for c, v, changed, refused, ok in results:
                row["refused"].extend(refused)
                if changed:
                    row["rewritten"] = True
                    row["variants"] += 1
                    if not ok:
                        row["broken"].append("%s %s" % (c, v))
            if row["broken"] and row["before"]:
                row["after"] = False
    if keep:
        print("%s: scratch tree kept in %s" % (name, scratch), file=sys.stderr)
    else:
        shutil.rmtree(scratch, ignore_errors=True)
    return name, [rows[p] for p in order], "", len(offers)


def main_modules(args, talvo):
    tables = []
    broken = 0
    for root in args.roots:
        offers = None
        if args.variants:
            name, rows, error, offers = check_project_variants(
                root, talvo, args.per_corpus, args.c, args.keep,
                os.path.abspath(args.order_talvo or talvo), args.jobs, args.only,
                args.split_depth)
            print("%s: %d loop AutoFixes offered, %d variant rewrites compiled, %d of them "
                  "fail" % (name, offers, sum(r["variants"] for r in rows),
                            sum(len(r["broken"]) for r in rows)))
        else:
            name, rows, error = check_project(root, talvo, args.per_corpus, args.c, args.keep,
                                              os.path.abspath(args.order_talvo or talvo))
        if error:
            print("%s: rewrite run failed: %s" % (name, error))
        reasons = collections.Counter()
        for language in ("Fortran", "C"):
            part = [r for r in rows if r["language"] == language]
            if not part:
                continue
            for row in part:
                reasons.update(set(row["refused"]))
                if not args.quiet:
                    print("%s\t%s\tbefore=%s\tafter=%s\t%s%s" % (
                        row["file"], "rewritten" if row["rewritten"] else "unchanged",
                        "ok" if row["before"] else "fails", "ok" if row["after"] else "fails",
                        "; ".join(sorted(set(row["refused"]))),
                        ("\tbroken by: " + ", ".join(row["broken"])) if row.get("broken")
                        else ""))
            stopped = [r for r in part if r["before"] and not r["after"]]
            broken += len(stopped)
            for r in stopped:
                print("STOPS COMPILING: %s" % r["file"])
            tables.append(("%s (%s)" % (name, language), len(part),
                           sum(r["before"] for r in part), sum(r["rewritten"] for r in part),
                           sum(bool(r["refused"]) for r in part), len(stopped), reasons))
    print()
    print("| project | files | compile before (module order) | rewritten | with refusals | "
          "stop compiling |")
    print("|---|---|---|---|---|---|")
    total = collections.Counter()
    for name, files, before, rewritten, refused, stopped, reasons in tables:
        print("| %s | %d | %d | %d | %d | %d |" % (name, files, before, rewritten, refused,
                                                  stopped))
        total.update(reasons)
    print()
    print("| refusal reason (names elided) | files |")
    print("|---|---|")
    for reason, count in total.most_common(40):
        print("| %s | %d |" % (reason, count))
    return 1 if broken else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("roots", nargs="+", help="corpus folders")
    parser.add_argument("--talvo", default="build/bin/talvo")
    parser.add_argument("--per-corpus", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--quiet", action="store_true", help="print the tables only")
    parser.add_argument("--modules", action="store_true",
                        help="each folder is a project compiled in module order")
    parser.add_argument("--c", action="store_true", help="with --modules, C sources too")
    parser.add_argument("--order-talvo",
                        help="with --modules, the talvo that gives the module order (one "
                        "that prints it), when the one measured does not")
    parser.add_argument("--only", help="with --variants, rewrite only the files whose path "
                        "matches this regular expression (all are compiled before)")
    parser.add_argument("--variants", action="store_true",
                        help="with --modules, every offered loop AutoFix variant instead of "
                        "--everything")
    parser.add_argument("--split-depth", type=int, default=0,
                        help="with --variants, offer and rewrite each folder at this depth "
                        "under the project (2: src/NWints) over a database of its own; the "
                        "files are still compiled as one project")
    parser.add_argument("--include", action="append", default=[],
                        help="a folder on every include path, after the source's own")
    parser.add_argument("--files", help="a list of the sources to check (paths under the "
                        "corpus folder, one a line) instead of the spread")
    parser.add_argument("--keep", action="store_true",
                        help="with --modules, keep the scratch trees")
    args = parser.parse_args()
    talvo = os.path.abspath(args.talvo)
    if args.modules:
        return main_modules(args, talvo)

    tables = []
    broken = 0
    for root in args.roots:
        name = os.path.basename(root.rstrip("/")).split("-")[0]
        if args.files:
            with open(args.files) as listed:
                files = [os.path.join(root, l.strip()) for l in listed if l.strip()]
        else:
            files = sources(root, args.per_corpus)
        includes = [os.path.abspath(i) for i in args.include]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            rows = list(pool.map(lambda s: check(s, talvo, includes), files))
        reasons = collections.Counter()
        for row in rows:
            reasons.update(set(row["refused"]))
            if not args.quiet:
                status = "rewritten" if row["rewritten"] else "unchanged"
                print("%s\t%s\tbefore=%s\tafter=%s\t%s%s" % (
                    os.path.relpath(row["file"], root), status,
                    "ok" if row["before"] else "fails", "ok" if row["after"] else "fails",
                    "; ".join(sorted(set(row["refused"]))), row["error"]))
        stopped = [r for r in rows if r["before"] and not r["after"]]
        broken += len(stopped)
        for r in stopped:
            print("STOPS COMPILING: %s" % r["file"])
        tables.append((name, len(rows), sum(r["before"] for r in rows),
                       sum(r["rewritten"] for r in rows),
                       sum(bool(r["refused"]) for r in rows),
                       sum(bool(r["after"]) for r in rows if r["rewritten"]),
                       len(stopped), reasons))

    print()
    print("| corpus | files | compile before | rewritten | with refusals | rewritten and "
          "compile after | stop compiling |")
    print("|---|---|---|---|---|---|---|")
    total = collections.Counter()
    for name, files, before, rewritten, refused, after, stopped, reasons in tables:
        print("| %s | %d | %d | %d | %d | %d | %d |" % (name, files, before, rewritten, refused,
                                                       after, stopped))
        total.update(reasons)
    print()
    print("| refusal reason (names elided) | files |")
    print("|---|---|")
    for reason, count in total.most_common():
        print("| %s | %d |" % (reason, count))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
