# Checks a JSON checks report: it parses, its keys and their order, the
# fixed values of the test-friendly mode, and its last byte.
import json
import sys

path, command, cwd = sys.argv[1:4]
text = open(path, encoding="utf-8").read()
assert text.endswith("}"), "the document must end with its closing brace"
assert text.split("\n")[1].startswith(" \"") and not text.split("\n")[1].startswith("  "), \
    "one blank of indentation per level"
report = json.loads(text)
assert list(report) == ["Checks", "TalvoExecutionInfo"], list(report)
assert isinstance(report["Checks"], list)
info = report["TalvoExecutionInfo"]
assert list(info) == ["Version", "TimestampEpochSeconds", "TimestampUTC",
                      "Command", "Cwd", "CompileCommandPath",
                      "AnalysisDurationMs"], list(info)
assert info["Version"] == "XXXX.Y.Z"
assert info["TimestampEpochSeconds"] == 0
assert info["TimestampUTC"] == "1970-01-01T00:00:00Z"
assert info["AnalysisDurationMs"] == 0
assert info["Command"] == command, info["Command"]
assert info["Cwd"] == cwd, info["Cwd"]
assert info["CompileCommandPath"].endswith("compile_commands.json")
for check in report["Checks"]:
    assert list(check) == ["Check", "Level", "Location", "Title",
                           "RelatedCodeList", "Suggestion", "Auto-fix",
                           "Documentation"], list(check)
