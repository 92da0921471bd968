#!/usr/bin/env python3
"""Summarises the code-scanning fields of SARIF logs for FileCheck.

Usage: sarif-fields.py <log> <log under --sast>
       sarif-fields.py --fingerprints <log>
"""
import json
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["runs"][0]


def fingerprints(run):
    for result in run["results"]:
        location = result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
        print(result["ruleId"], location,
              result["partialFingerprints"]["talvoFingerprint/v1"])


def summary(run, sast):
    bases = run["originalUriBaseIds"]
    for name, base in bases.items():
        print("base", name, base["uri"])
    for uri in sorted({r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
                       for r in run["results"]}):
        print("location", uri)
    rules = run["tool"]["driver"]["rules"]
    complete = [r for r in rules if r["shortDescription"]["text"] and
                r["fullDescription"]["text"] and r["help"]["text"] and
                r["help"]["markdown"]]
    print("rules with short description, full description and help:",
          "all" if len(complete) == len(rules) else len(complete))
    print("rules with a CWE tag:",
          sum(any(t.startswith("external/cwe/cwe-") for t in r["properties"]["tags"])
              for r in rules))
    print("security-severity without --sast:",
          sum("security-severity" in r["properties"] for r in rules))
    print("security-severity with --sast:",
          sum("security-severity" in r["properties"]
              for r in sast["tool"]["driver"]["rules"]))
    with_fingerprint = sum(bool(r.get("partialFingerprints")) for r in run["results"])
    print("results with a fingerprint:",
          "all" if with_fingerprint == len(run["results"]) else with_fingerprint)
    root = list(bases.values())[0]["uri"][len("file://"):]
    texts = [r["message"]["text"] for r in run["results"]]
    print("messages with an absolute path of the project:",
          sum(root in t for t in texts))
    print("executionSuccessful", run["invocations"][0]["executionSuccessful"])


if sys.argv[1] == "--fingerprints":
    fingerprints(load(sys.argv[2]))
else:
    summary(load(sys.argv[1]), load(sys.argv[2]))
