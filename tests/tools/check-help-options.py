#!/usr/bin/env python3
"""Fails when an option that `talvo <command> --help` lists is missing from
the command's page of the manual.

Every spelling of every option under "Command options:" and "Common
options:" (`-p` and `--compile-commands`, `--colors` for `--colors=...`)
must be written in backticks on docs/<command>.md; the options of
`talvo --help` must be on docs/common-options.md, which also holds every
common option of every command. Prints each missing option and exits 1
when any is missing.

Usage: check-help-options.py <talvo> <docs dir>
"""
import os
import re
import subprocess
import sys

COMMANDS = ["checks", "screening", "technical-debt", "roi", "report",
            "rewrite", "diagnose", "dev", "format"]


def help_options(talvo, command):
    """(section, spellings) of each option the help lists."""
    args = [talvo] + ([command] if command else []) + ["--help", "--colors=never"]
    text = subprocess.run(args, stdout=subprocess.PIPE, text=True, check=True).stdout
    options, section = [], None
    for line in text.splitlines():
        if line.startswith("Command options:"):
            section = "command"
        elif line.startswith("Common options:"):
            section = "common"
        elif section and re.match(r"^  [ -]{2}\s*-", line):
            names = re.findall(r"(?:^|, )\s*(--?[A-Za-z][\w+-]*)", line.strip())
            options.append((section, names))
    return options


def written(page):
    with open(page, encoding="utf-8") as f:
        return set(re.findall(r"`(--?[A-Za-z][\w+-]*)", f.read()))


def main():
    talvo, docs = sys.argv[1], sys.argv[2]
    common_page = os.path.join(docs, "common-options.md")
    common = written(common_page)
    missing, count = [], 0
    for command in COMMANDS + [None]:
        page = os.path.join(docs, (command or "common-options") + ".md")
        names_on_page = written(page) if os.path.exists(page) else set()
        options = help_options(talvo, command)
        if not options:
            missing.append("talvo %s --help lists no option" % (command or ""))
        for section, names in options:
            for name in names:
                count += 1
                if name not in names_on_page:
                    missing.append("%s: %s" % (os.path.relpath(page, docs), name))
                if section == "common" and name not in common:
                    missing.append("common-options.md: %s" % name)
    for line in sorted(set(missing)):
        print("missing from docs/" + line)
    print("%d options of %d commands, %d missing" %
          (count, len(COMMANDS), len(set(missing))))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
