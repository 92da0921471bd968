#!/usr/bin/env python3
"""Formats a folder of real Fortran and checks that nothing is broken.

For every Fortran file under the given folders the script reports whether
`talvo format` formatted it or refused it (and why), whether the text
changed, whether a second run leaves the first run's output as it is, and
whether the compiled meaning stayed the same: gfortran's -fdump-tree-original
of the original and of the formatted file must be equal once source line
numbers are masked, FORMAT specifications (assigned ones too) are compared
without blanks and a literal split into concatenated pieces is compared
whole.
Files gfortran does not compile on their own (missing modules or include
files) get no meaning verdict from the object code. A preprocessed file
(.F, .F90, ...) is also compared as gfortran's preprocessor writes it
(`gfortran -cpp -E` with the --include folders and --define macros),
without line markers, blanks, line ends, continuation marks and letter
case: the verdict for files that do not compile. The headers a file
includes by a quoted name from its own folder (and folders below it) are
copied beside it, where the formatter reads the macros they define.

usage: bench/format-corpus.py --talvo build/bin/talvo
           [--style STYLE | --style-file FILE]
           [--per-folder N] [--jobs N] [--report out.csv]
           [--include DIR]... [--define NAME[=VALUE]]...
           [--build-modules] [--form fixed|free]
           [--on-error MODE] [--files LIST]
           FOLDER...

With --on-error the formatter runs with that option (force: files with
syntax errors are formatted too); with --files only the files LIST names
(one path a line, under the folders) are checked, for instance the ones an
earlier run's report gives as refused.

The per-file results go to --report (CSV) and a summary table to standard
output. Work happens in a temporary folder; the inputs are only read.
"""
import argparse
import collections
import csv
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

FIXED_SUFFIXES = {".f", ".F", ".for", ".FOR", ".ftn", ".FTN", ".f77", ".F77"}
FREE_SUFFIXES = {".f90", ".F90", ".f95", ".F95", ".f03", ".F03", ".f08",
                 ".F08"}
PREPROCESSED = {".F", ".FOR", ".FTN", ".F77", ".F90", ".F95", ".F03", ".F08"}


def is_kept_out(folder_name):
    name = folder_name.lower()
    return "lapack" in name or "blas" in name


def collect(folders, per_folder):
    files = []
    for folder in folders:
        found = []
        for root, dirs, names in os.walk(folder):
            # A Debian source tree keeps the unpatched files of its patches
            # under .pc: copies, not more code.
            # Copies of the reference linear-algebra libraries bundled in
            # other packages are left out, as bench/rewrite-corpus.py does.
            dirs[:] = [d for d in dirs if d != ".pc" and not is_kept_out(d)]
            for name in names:
                suffix = os.path.splitext(name)[1]
                if suffix in FIXED_SUFFIXES or suffix in FREE_SUFFIXES:
                    path = os.path.join(root, name)
                    if os.path.isfile(path) and not os.path.islink(path):
                        found.append(path)
        # A stable sample that does not follow the folder layout.
        found.sort(key=lambda p: hashlib.sha1(p.encode()).hexdigest())
        if per_folder:
            found = found[:per_folder]
        files.extend(sorted(found))
    return files


def gfortran_command(name, source_dir, fixed_line_length, includes=(),
                     defines=()):
    suffix = os.path.splitext(name)[1]
    command = ["gfortran", "-c", "-w", "-std=legacy",
               "-fallow-argument-mismatch", "-fallow-invalid-boz",
               "-fdump-tree-original", "-I", source_dir,
               "-I", os.path.dirname(source_dir), "-o", "out.o"]
    for folder in includes:
        command += ["-I", folder]
    if suffix in FIXED_SUFFIXES:
        command.append("-ffixed-form")
        if fixed_line_length:
            command.append(f"-ffixed-line-length-{fixed_line_length}")
    else:
        command += ["-ffree-form", "-ffree-line-length-none"]
    if suffix in PREPROCESSED:
        # __LINE__ is a source line number too.
        command += ["-cpp", "-D__LINE__=0"]
        command += ["-D" + define for define in defines]
    command.append(name)
    return command


def strip_comment(line):
    """The line without its "!" comment outside quotes."""
    quote = None
    for index, char in enumerate(line):
        if quote:
            if char == quote:
                quote = None
        elif char in "'\"":
            quote = char
        elif char == "!":
            return line[:index]
    return line


DIRECTIVE_SENTINEL = re.compile(r"^\s*!\$(omp|acc)?\s*", re.I)
END_STATEMENT = re.compile(
    r"^end(program|subroutine|function|module|submodule|blockdata|type|"
    r"interface|procedure)?[a-z0-9_]*$")
RELATIONAL = {".eq.": "==", ".ne.": "/=", ".lt.": "<", ".le.": "<=",
              ".gt.": ">", ".ge.": ">="}


def fortran_statements(text, fixed):
    """The statements of preprocessed Fortran as formatting may not change
    them: comments dropped (directive lines kept without their sentinel),
    continuation lines joined, blanks and letter case, "::", "kind=", the
    names after END and the split of literals into concatenated pieces
    taken away, and relational operators spelled one way."""
    statements = []
    pending = ""
    for line in text.splitlines():
        if line.lstrip().startswith("#"):
            continue
        if fixed:
            if line[:1] in ("c", "C", "*", "!"):
                line = "!" + line[1:]
            elif len(line) > 5 and line[5] not in " 0" and \
                    "\t" not in line[:5]:
                pending += line[6:]
                continue
            if statements or pending:
                statements.append(pending)
            pending = ""
        directive = DIRECTIVE_SENTINEL.match(line)
        if directive:
            line = "!$" + line[directive.end():]
            code = "!$" + strip_comment(line[2:])
        else:
            code = strip_comment(line)
        if fixed:
            pending = code
            continue
        code = code.strip()
        if not code:
            continue
        if pending and code.startswith("&"):
            code = code[1:]
        if code.startswith("!$") and pending:
            code = code[2:].lstrip().lstrip("&")
        if code.endswith("&"):
            pending += code[:-1]
            continue
        statements.append(pending + code)
        pending = ""
    statements.append(pending)
    result = []
    for statement in statements:
        for piece in statement.split(";"):
            piece = re.sub(r"\s+", "", piece).lower()
            piece = piece.replace("::", "").replace("kind=", "")
            piece = piece.replace("'//'", "").replace('"//"', "")
            for old, new in RELATIONAL.items():
                piece = piece.replace(old, new)
            if END_STATEMENT.match(piece):
                piece = "end"
            if piece:
                result.append(piece)
    return "\n".join(result)


def preprocessed_text(folder, name, source_dir, fixed_line_length,
                      includes=(), defines=()):
    """The statements gfortran's preprocessor makes of folder/name
    (fortran_statements). None when it fails."""
    command = gfortran_command(name, source_dir, fixed_line_length,
                               includes, defines)
    command = [c for c in command
               if c not in ("-c", "-fdump-tree-original")]
    # The preprocessed text goes to standard output without "-o".
    at = command.index("-o")
    del command[at:at + 2]
    command.insert(1, "-E")
    try:
        result = subprocess.run(command, cwd=folder, capture_output=True,
                                timeout=300)
    except subprocess.TimeoutExpired:
        return None
    if result.returncode != 0:
        return None
    text = result.stdout.decode(errors="replace")
    return fortran_statements(text, os.path.splitext(name)[1]
                              in FIXED_SUFFIXES)


LINE_NUMBER = re.compile(r"(\.line = |At line |line )\d+")
FORMAT_TEXT = re.compile(r'(format = &?)"((?:[^"\\]|\\.)*)"')
FORMAT_LENGTH = re.compile(r"format_len = \d+")
STRING_SIZE = re.compile(r"\[\d+\]\{lb: 1 sz: 1\}")
# gfortran 12 marks an INTENT(OUT) actual argument dead before the call
# ("x = {CLOBBER};") for a module variable declared without "::" and not for
# one declared with it: a hint to the optimizer, not meaning.
CLOBBER = re.compile(r"^[ \t]*[\w.]+ = \{CLOBBER\};\n", re.M)


# A FORMAT statement whose label an ASSIGN statement gives a variable: the
# length, then the text.
ASSIGNED_FORMAT = re.compile(
    r'^(\s*\S+ = )\d+;\n(\s*\S+ = \(void \*\) )"((?:[^"\\]|\\.)*)";$',
    re.M)
TEMPORARY = r"(?:\(character\(kind=1\)\[1:\] \*\) )?&(str\.\d+)"
LITERAL = r'&"((?:[^"\\]|\\.)*)"\[1\]\{lb: 1 sz: 1\}'
OPERAND = rf"(?:{TEMPORARY}|{LITERAL}|[^,]+)"
CONCAT = re.compile(
    rf"^\s*_gfortran_concat_string \(\d+, {TEMPORARY}, \d+, ({OPERAND}), "
    rf"\d+, ({OPERAND})\);\n", re.M)
GCC_TEMPORARY = re.compile(r"\b([A-Za-z_]\w*)\.(\d+)\b")


def fold_concatenations(text):
    """A literal the formatter split to fit the line limit is concatenated
    from its pieces: the chain of concatenations is compared as the list of
    its operands with neighbouring literals joined, and gcc's temporaries
    are numbered by first use."""
    pieces = {}

    def operand(source):
        match = re.fullmatch(TEMPORARY, source)
        if match and match.group(1) in pieces:
            return pieces[match.group(1)]
        match = re.fullmatch(LITERAL, source)
        if match:
            return [("literal", match.group(1))]
        return [("other", source)]

    def fold(match):
        joined = []
        for kind, value in operand(match.group(2)) + operand(match.group(5)):
            if kind == "literal" and joined and joined[-1][0] == "literal":
                joined[-1] = ("literal", joined[-1][1] + value)
            else:
                joined.append((kind, value))
        pieces[match.group(1)] = joined
        return ""

    text = CONCAT.sub(fold, text)
    if pieces:
        def spelled(match):
            name = match.group(1)
            if name not in pieces:
                return match.group(0)
            return "concat[" + " // ".join(
                '"%s"' % v if k == "literal" else v
                for k, v in pieces[name]) + "]"
        text = re.sub(TEMPORARY, spelled, text)
        text = re.sub(r"^\s*character\(kind=1\) (str\.\d+)\[\d+\];\n",
                      lambda m: "" if m.group(1) in pieces else m.group(0),
                      text, flags=re.M)
    numbers = collections.defaultdict(dict)

    def renumber(match):
        seen = numbers[match.group(1)]
        seen.setdefault(match.group(2), len(seen))
        return "%s.%d" % (match.group(1), seen[match.group(2)])
    return GCC_TEMPORARY.sub(renumber, text)


# gfortran numbers anonymous types in the order it makes them, and every
# FORMAT is a character literal with a type of its length: blanks added to a
# FORMAT renumber the types made after it.
ANONYMOUS_TYPE = re.compile(r"<T[0-9a-f]+>")


def normalize_dump(text):
    text = LINE_NUMBER.sub(lambda m: m.group(1) + "N", text)
    text = ANONYMOUS_TYPE.sub("<T>", text)
    text = CLOBBER.sub("", text)
    text = FORMAT_TEXT.sub(
        lambda m: m.group(1) + '"' + m.group(2).replace(" ", "") + '"', text)
    text = FORMAT_LENGTH.sub("format_len = N", text)
    text = ASSIGNED_FORMAT.sub(
        lambda m: m.group(1) + "N;\n" + m.group(2) + '"' +
        m.group(3).replace(" ", "") + '";', text)
    return fold_concatenations(text)


def compile_dump(folder, name, source_dir, fixed_line_length, includes=(),
                 defines=()):
    """The normalized tree dump of folder/name, or None when it does not
    compile."""
    for old in os.listdir(folder):
        if ".original" in old:
            os.remove(os.path.join(folder, old))
    try:
        result = subprocess.run(
            gfortran_command(name, source_dir, fixed_line_length, includes,
                             defines),
            cwd=folder, capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        return None
    if result.returncode != 0:
        return None
    dumps = sorted(f for f in os.listdir(folder) if f.endswith(".original"))
    if not dumps:
        return None
    with open(os.path.join(folder, dumps[-1]), errors="replace") as f:
        return normalize_dump(f.read())


def run_talvo(talvo, style, path, on_error=None):
    command = [talvo, "format", "--verbose"]
    if style:
        command.append("--style=" + style)
    if on_error:
        command += ["--on-error", on_error]
    command.append(path)
    try:
        result = subprocess.run(command, capture_output=True, timeout=300,
                                cwd=os.path.dirname(path))
    except subprocess.TimeoutExpired:
        return False, "time-out"
    if result.returncode == 0:
        return True, ""
    lines = result.stderr.decode(errors="replace").splitlines()
    for marker in (": error: ", "Syntax error"):
        for number, line in enumerate(lines):
            if marker in line:
                if marker == "Syntax error" and number + 1 < len(lines):
                    # The quoted source line names the construct.
                    line += " | " + lines[number + 1].split("|", 1)[-1].strip()
                return False, line.split(": ", 1)[-1]
    return False, lines[-1] if lines else f"status {result.returncode}"


def refusal_class(message):
    text = re.sub(r" \| .*", "", message)
    text = re.sub(r"'[^']*'", "'…'", text)
    text = re.sub(r"^(warning: |error: )?\S+:\d+:\d+: ", "", text)
    text = re.sub(r"\d+", "N", text)
    return text[:120]


QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def copy_quoted_includes(path, folder):
    """Copies the headers that path includes by a quoted name from its own
    folder or one below it into folder, and those they include in turn."""
    source_dir = os.path.dirname(os.path.abspath(path))
    pending = [path]
    seen = set()
    while pending and len(seen) < 64:
        current = pending.pop()
        try:
            with open(current, errors="replace") as f:
                text = f.read(1 << 20)
        except OSError:
            continue
        for name in QUOTED_INCLUDE.findall(text):
            relative = os.path.normpath(name)
            if relative.startswith("..") or os.path.isabs(relative):
                continue
            header = os.path.join(source_dir, relative)
            if relative in seen or not os.path.isfile(header):
                continue
            seen.add(relative)
            target = os.path.join(folder, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if not os.path.exists(target):
                shutil.copyfile(header, target)
            pending.append(header)


def check_file(args, path):
    name = os.path.basename(path)
    row = {"file": path, "formatted": "no", "refused": "", "changed": "",
           "idempotent": "", "compiles": "", "meaning": "",
           "preprocessed": ""}
    with tempfile.TemporaryDirectory(dir=args.work) as work:
        folders = {k: os.path.join(work, k) for k in ("orig", "once", "twice")}
        for folder in folders.values():
            os.mkdir(folder)
        for folder in folders.values():
            copy_quoted_includes(path, folder)
            shutil.copyfile(path, os.path.join(folder, name))
        ok, message = run_talvo(args.talvo, args.style,
                                os.path.join(folders["once"], name),
                                args.on_error)
        if not ok:
            row["refused"] = message
        else:
            row["formatted"] = "yes"
            with open(path, "rb") as f:
                original = f.read()
            with open(os.path.join(folders["once"], name), "rb") as f:
                once = f.read()
            row["changed"] = "yes" if once != original else "no"
            shutil.copyfile(os.path.join(folders["once"], name),
                            os.path.join(folders["twice"], name))
            ok, message = run_talvo(args.talvo, args.style,
                                    os.path.join(folders["twice"], name),
                                    args.on_error)
            if not ok:
                row["idempotent"] = "no (second run refused: %s)" % message
            else:
                with open(os.path.join(folders["twice"], name), "rb") as f:
                    twice = f.read()
                row["idempotent"] = "yes" if twice == once else "no"
        if args.no_compile:
            return row
        source_dir = os.path.dirname(os.path.abspath(path))
        if os.path.splitext(name)[1] in PREPROCESSED:
            # The preprocessor's output is compared for every preprocessed
            # file, also where the file does not compile on its own.
            text_before = preprocessed_text(
                folders["orig"], name, source_dir, args.fixed_line_length,
                args.include, args.define)
            if text_before is None:
                row["preprocessed"] = "original fails"
            elif row["formatted"] != "yes":
                row["preprocessed"] = "original preprocesses"
            elif row["formatted"] == "yes":
                text_after = preprocessed_text(
                    folders["once"], name, source_dir,
                    args.fixed_line_length, args.include, args.define)
                row["preprocessed"] = (
                    "formatted fails" if text_after is None else
                    "same" if text_after == text_before else "differs")
                if row["preprocessed"] == "differs" and args.keep_diffs:
                    target = os.path.join(
                        args.keep_diffs,
                        hashlib.sha1(path.encode()).hexdigest()[:10])
                    os.makedirs(target, exist_ok=True)
                    shutil.copyfile(path, os.path.join(target, "orig-" + name))
                    shutil.copyfile(os.path.join(folders["once"], name),
                                    os.path.join(target, name))
                    for label, text in (("before", text_before),
                                        ("after", text_after)):
                        with open(os.path.join(target, label + ".cpp.txt"),
                                  "w") as f:
                            f.write(text)
        before = compile_dump(folders["orig"], name, source_dir,
                              args.fixed_line_length, args.include,
                              args.define)
        if before is None:
            row["compiles"] = "original does not"
            return row
        if row["formatted"] != "yes":
            row["compiles"] = "original does"
            return row
        after = compile_dump(folders["once"], name, source_dir,
                             args.fixed_line_length, args.include,
                             args.define)
        if after is None:
            row["compiles"] = "formatted does not"
            return row
        row["compiles"] = "yes"
        row["meaning"] = "unchanged" if before == after else "changed"
        if before != after and args.keep_diffs:
            target = os.path.join(args.keep_diffs,
                                  hashlib.sha1(path.encode()).hexdigest()[:10])
            os.makedirs(target, exist_ok=True)
            shutil.copyfile(path, os.path.join(target, "orig-" + name))
            shutil.copyfile(os.path.join(folders["once"], name),
                            os.path.join(target, name))
            with open(os.path.join(target, "before.txt"), "w") as f:
                f.write(before)
            with open(os.path.join(target, "after.txt"), "w") as f:
                f.write(after)
    return row


def build_modules(args, folder):
    """Compiles the Fortran files of the given folders, in rounds until no
    more compile, for the module files that other files use: a file that
    uses a module of its project then gets a meaning verdict too."""
    pending = collect(args.folders, 0)

    def compiles(path):
        # The compiler runs in the module folder: the path must not depend
        # on the folder the script was started in.
        path = os.path.abspath(path)
        command = gfortran_command(path, os.path.dirname(path),
                                   args.fixed_line_length,
                                   args.include + [folder], args.define)
        command = [c for c in command if c != "-fdump-tree-original"]
        command[command.index("-o") + 1] = os.devnull
        command[1:1] = ["-J", folder]
        try:
            return subprocess.run(command, cwd=folder, capture_output=True,
                                  timeout=300).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    with ThreadPoolExecutor(args.jobs) as pool:
        while pending:
            done = list(pool.map(compiles, pending))
            if not any(done):
                break
            pending = [p for p, ok in zip(pending, done) if not ok]


def form_of(path):
    suffix = os.path.splitext(path)[1]
    return "fixed" if suffix in FIXED_SUFFIXES else "free"


def summarize(rows, folders):
    def corpus_of(path):
        for folder in folders:
            if path.startswith(folder.rstrip("/") + "/"):
                return os.path.basename(folder.rstrip("/"))
        return "?"

    groups = collections.OrderedDict()
    for row in rows:
        key = f"{corpus_of(row['file'])} ({form_of(row['file'])})"
        groups.setdefault(key, []).append(row)
    for form in ("fixed", "free"):
        groups[f"all {form} form"] = [r for r in rows
                                      if form_of(r["file"]) == form]
    groups["all"] = rows
    header = ("| corpus | files | formatted | refused | refused, gfortran "
              "compiles | refused, preprocessor reads | changed | "
              "idempotent | meaning checked | meaning "
              "changed | stops compiling | preprocessed text checked | "
              "preprocessed text differs |")
    print(header)
    print("|---" * (header.count("|") - 1) + "|")
    for key, group in groups.items():
        formatted = [r for r in group if r["formatted"] == "yes"]
        refused = [r for r in group if r["formatted"] != "yes"]
        print("| %s | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d "
              "| %d |"
              % (key, len(group), len(formatted), len(refused),
                 sum(r["compiles"] == "original does" for r in refused),
                 sum(r["preprocessed"] == "original preprocesses"
                     for r in refused),
                 sum(r["changed"] == "yes" for r in formatted),
                 sum(r["idempotent"] == "yes" for r in formatted),
                 sum(r["meaning"] != "" for r in group),
                 sum(r["meaning"] == "changed" for r in group),
                 sum(r["compiles"] == "formatted does not" for r in group),
                 sum(r["preprocessed"] in ("same", "differs", "formatted fails")
                     for r in group),
                 sum(r["preprocessed"] in ("differs", "formatted fails")
                     for r in group)))
    classes = collections.Counter(refusal_class(r["refused"]) for r in rows
                                  if r["refused"])
    if classes:
        print("\nRefusals by class:")
        for text, count in classes.most_common():
            print(f"{count:6d}  {text}")
    bad = [r for r in rows if r["formatted"] == "yes" and
           (r["idempotent"] != "yes" or r["meaning"] == "changed" or
            r["compiles"] == "formatted does not" or
            r["preprocessed"] in ("differs", "formatted fails"))]
    if bad:
        print("\nFiles to look at:")
        for r in bad:
            print(f"  {r['file']}: idempotent={r['idempotent']} "
                  f"compiles={r['compiles']} meaning={r['meaning']} "
                  f"preprocessed={r['preprocessed']}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--talvo", required=True)
    parser.add_argument("--style", default="")
    parser.add_argument("--style-file", help="a file that holds the style "
                        "(for long lists of MacroIdentifiers)")
    parser.add_argument("--per-folder", type=int, default=0,
                        help="at most this many files of each folder")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--report", help="per-file results as CSV")
    parser.add_argument("--work", default=None, help="temporary folder")
    parser.add_argument("--keep-diffs", help="folder for changed dumps")
    parser.add_argument("--no-compile", action="store_true")
    parser.add_argument("--include", action="append", default=[],
                        help="a folder gfortran also searches for include "
                        "files and modules (repeatable)")
    parser.add_argument("--define", action="append", default=[],
                        help="a macro definition (NAME or NAME=VALUE) for "
                        "the preprocessed files (repeatable)")
    parser.add_argument("--fixed-line-length", type=int, default=0,
                        help="gfortran's fixed line length (default 72)")
    parser.add_argument("--form", choices=("fixed", "free"),
                        help="only the files of this source form (a style "
                        "with a column limit for the other would change it)")
    parser.add_argument("--build-modules", action="store_true",
                        help="first compile the folders' files for the "
                        "module files that others use")
    parser.add_argument("--on-error", help="the formatter's --on-error mode")
    parser.add_argument("--files", help="check only the files this list "
                        "names, one path a line")
    args = parser.parse_args()
    args.talvo = os.path.abspath(args.talvo)
    if args.style_file:
        with open(args.style_file) as f:
            args.style = f.read().strip()
    args.include = [os.path.abspath(folder) for folder in args.include]
    files = collect(args.folders, args.per_folder)
    if args.form:
        files = [path for path in files if form_of(path) == args.form]
    if args.files:
        with open(args.files) as f:
            wanted = {os.path.abspath(line.strip()) for line in f
                      if line.strip()}
        files = [path for path in files if os.path.abspath(path) in wanted]
    if not files:
        print("no Fortran files under " + " ".join(args.folders),
              file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(dir=args.work) as modules:
        if args.build_modules and not args.no_compile:
            build_modules(args, modules)
            args.include.append(modules)
        with ThreadPoolExecutor(args.jobs) as pool:
            rows = list(pool.map(lambda p: check_file(args, p), files))
    if args.report:
        with open(args.report, "w", newline="") as f:
            writer = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
            writer.writeheader()
            writer.writerows(rows)
    summarize(rows, args.folders)
    return 0


if __name__ == "__main__":
    sys.exit(main())
