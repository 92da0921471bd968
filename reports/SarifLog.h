// The checks of a run as one SARIF 2.1.0 log.
#ifndef TALVO_REPORTS_SARIFLOG_H
#define TALVO_REPORTS_SARIFLOG_H

#include "results/CheckRecord.h"
#include "support/Duration.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

/// How the run went, for the log's invocation object.
struct SarifExecutionOutcome {
  /// False when the run reported errors or some files failed.
  bool successful = true;
  /// One error notification each (such as the files that failed).
  llvm::SmallVector<std::string, 2> errors;
};

/// Writes the whole log as one line without a line end. RuleIds are the
/// distinct checks in order of first occurrence; Records are in report
/// order.
void writeSarifLog(llvm::raw_ostream &OS, llvm::StringRef CommandLine,
                   const TimeSpan &Span, llvm::ArrayRef<ZQCheckID> RuleIds,
                   llvm::ArrayRef<CheckRecord> Records,
                   const SarifExecutionOutcome &Outcome);

/// The time point in UTC as "2024-05-01T12:00:00Z", whole seconds.
std::string formatSarifTime(TimeSpan::TimePoint Time);

/// The value of "rank": 100 for L1, 75 for L2, 50 for L3, 25 for L4.
int getSarifRank(ZQCheckID Id);

/// The URI of the SARIF 2.1.0 schema written as "$schema".
inline constexpr llvm::StringLiteral SarifSchemaUri =
    "https://json.schemastore.org/sarif-2.1.0.json";

} // namespace talvo

#endif
