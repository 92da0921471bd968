// Crash-report stack entries: the phase and the item the current thread is
// working on, listed in LLVM's stack dump when the tool crashes.
#ifndef TALVO_SUPPORT_STACKTRACEENTRY_H
#define TALVO_SUPPORT_STACKTRACEENTRY_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/PrettyStackTrace.h"

#include <cstdint>
#include <string>

namespace zq {

enum class StackTraceEntryKind : uint32_t {
  Invocation = 0,
  SourceVisitation = 1,
  Analysis = 2,
  Frontend = 3,
  NormalizePass = 4,
  NormalizingNode = 5,
  NormalizingFunction = 6,
  BuildingKirAt = 7,
  ComputingOptimizationStrategies = 8,
  GeneratingBackendActions = 9,
  DetectingProjectCheck = 10,
  DetectingCheck = 11,
  ReportingCheck = 12,
  ApplyingAutoFix = 13,
  GeneratingCodeAt = 14,
  RewritingToNewFile = 15,
  RewritingFileInPlace = 16,
  BreakpointReached = 17,
};

/// The phase text of a kind, such as "Applying auto-fix".
llvm::StringRef getStackTraceEntryKindText(StackTraceEntryKind Kind);

/// Lives on the stack around a phase; while it lives, a crash report lists
/// "PHASE: ITEM".
class TalvoStackTraceEntry : public llvm::PrettyStackTraceEntry {
public:
  TalvoStackTraceEntry(StackTraceEntryKind Kind, llvm::StringRef Item)
      : kind(Kind), item(Item) {}
  ~TalvoStackTraceEntry() override = default;

  void print(llvm::raw_ostream &OS) const override;

private:
  StackTraceEntryKind kind;
  std::string item;
};

} // namespace zq

#endif
