// Debug lines and statistics of visits.
#include "visit/VisitLog.h"

#include "api/DebugSwitches.h"

#include <cstdio>
#include <iterator>

namespace zq {

// The type string goes unchecked to the debug switches, which alone decide whether it is enabled.
bool debugging(const char *Type) { return getDebugSwitches().isDebugEnabled(Type); }

// Prints without asking debugging() first, so the check belongs to the caller. The text is an
// argument of "%s", so percent signs in it come out literally, and printing ends at an embedded
// null character.
void debugLine(const char *Type, const std::string &Text) {
  std::FILE *Out = getDebugSwitches().DebugToStdout ? stdout : stderr;
  std::fprintf(Out, "[libzq:%s] %s\n", Type, Text.c_str());
}

void printStats(const VisitStats &S) {
  if (!getDebugSwitches().Stats)
    return;
  std::FILE *Out = getDebugSwitches().DebugToStdout ? stdout : stderr;
  std::fprintf(Out,
               "[libzq:stats] events=%lu invocations=%u parsed=%u replayed=%u functions=%u "
               "loops=%u\n",
               S.Events, S.Invocations, S.Parsed, S.Replayed, S.Functions, S.Loops);
}

const char *eventName(int Kind) {
  // A kind's number is its index here, so the order must match the numbering: 9 gives "Invocation"
  // and 24, the last, "FileParse".
  static constexpr const char *Names[] = {
      "None",           "Scope",           "Function",          "AnalysisConfig",
      "Analysis",       "AnalyzedSection", "UsedVariable",      "Check",
      "Directive",      "Invocation",      "InputFile",         "FileAnalysisStart",
      "ModuleConfig",   "SkippedInvocation", "ModuleReport",    "Module",
      "ModuleResult",   "Dependency",      "DependencyModule",  "DependencyResult",
      "SaveFailure",    "Prescan",         "PrescanTargetEnd",  "PrescanTargetStart",
      "FileParse"};
  // Numbers outside the table, such as -1 or 25, give "?" instead of reading past it.
  return Kind >= 0 && Kind < static_cast<int>(std::size(Names)) ? Names[Kind] : "?";
}

} // namespace zq
