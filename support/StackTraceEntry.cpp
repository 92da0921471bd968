/*
 * Gives LLVM's crash dump a line for the phase and item at work. The base class links an entry
 * into the thread's list on construction and unlinks it on destruction, so entries must end in the
 * reverse order of their creation, as locals do. LLVM calls print while the dump is written.
 */
#include "support/StackTraceEntry.h"

#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace zq {

StringRef getStackTraceEntryKindText(StackTraceEntryKind Kind) {
  switch (Kind) {
  case StackTraceEntryKind::Invocation:
    return "Invocation";
  case StackTraceEntryKind::SourceVisitation:
    return "Source visitation";
  case StackTraceEntryKind::Analysis:
    return "Analysis";
  case StackTraceEntryKind::Frontend:
    return "Frontend";
  case StackTraceEntryKind::NormalizePass:
    return "Normalize pass";
  case StackTraceEntryKind::NormalizingNode:
    return "Normalizing node";
  case StackTraceEntryKind::NormalizingFunction:
    return "Normalizing function";
  case StackTraceEntryKind::BuildingKirAt:
    return "Building Kir at";
  case StackTraceEntryKind::ComputingOptimizationStrategies:
    return "Computing optimization strategies for section at";
  case StackTraceEntryKind::GeneratingBackendActions:
    return "Generating backend actions";
  case StackTraceEntryKind::DetectingProjectCheck:
    return "Detecting Project Check";
  case StackTraceEntryKind::DetectingCheck:
    return "Detecting Check";
  case StackTraceEntryKind::ReportingCheck:
    return "Reporting Check";
  case StackTraceEntryKind::ApplyingAutoFix:
    return "Applying auto-fix";
  case StackTraceEntryKind::GeneratingCodeAt:
    return "Generating code at";
  case StackTraceEntryKind::RewritingToNewFile:
    return "Rewriting to a new file";
  case StackTraceEntryKind::RewritingFileInPlace:
    return "Rewriting file in place";
  case StackTraceEntryKind::BreakpointReached:
    return "Breakpoint reached";
  }
  // Reached only by a value outside the enumeration. Having no default case lets the compiler warn
  // when a new kind lacks its text.
  return "";
}

// The item is the entry's own copy, so it is still there to print if the caller's text is gone.
void TalvoStackTraceEntry::print(raw_ostream &OS) const {
  OS << getStackTraceEntryKindText(kind) << ": " << item << '\n';
}

} // namespace zq
