#!/usr/bin/env python3
"""Counts the findings of two `talvo checks --json` runs per check and lists
the defect findings (ZQD*) of the second that the first did not have, and
those it dropped, one line each: check, place, suggestion.

  compare.py BEFORE.json AFTER.json [PREFIX...]
"""
import collections
import json
import sys


def load(path):
    with open(path) as f:
        return json.load(f)["Checks"]


def key(c):
    return (c["Check"], c["Location"], c.get("Suggestion", ""))


def main():
    before, after = load(sys.argv[1]), load(sys.argv[2])
    prefixes = tuple(sys.argv[3:]) or ("ZQD", "ZQR050", "ZQR051", "ZQR052", "ZQR053", "ZQR054",
                                       "ZQR055", "ZQR020", "ZQR021")
    cb = collections.Counter(c["Check"] for c in before)
    ca = collections.Counter(c["Check"] for c in after)
    for check in sorted(set(cb) | set(ca)):
        if check.startswith(prefixes):
            print(f"{check:8} {cb[check]:6} -> {ca[check]:6}")
    print(f"{'all':8} {sum(cb.values()):6} -> {sum(ca.values()):6}")
    kb, ka = {key(c) for c in before}, {key(c) for c in after}
    for label, only in (("gone", kb - ka), ("new", ka - kb)):
        for check, where, text in sorted(only):
            if check.startswith("ZQD"):
                print(f"{label}: {check} {where} {text[:160]}")


if __name__ == "__main__":
    main()
