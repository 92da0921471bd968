// The checks of a run as one SARIF 2.1.0 log.
#ifndef TALVO_REPORTS_SARIFLOG_H
#define TALVO_REPORTS_SARIFLOG_H

#include "results/CheckRecord.h"
#include "support/Duration.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

/// How the run went, for the log's invocation object.
struct SarifExecutionOutcome {
  /// False when the run reported errors or some files failed.
  bool successful = true;
  /// One error notification each (such as the files that failed).
  llvm::SmallVector<std::string, 2> errors;
};

/// What the log needs to know of the project besides the findings.
struct SarifProject {
  /// The absolute directory of the compilation database, when one is used.
  std::string databaseDirectory;
  /// The absolute paths of the analysed sources.
  std::vector<std::string> sources;
  /// Rules of security checks carry a "security-severity" (--sast).
  bool securitySeverity = false;
};

/// Writes the whole log as one line without a line end. RuleIds are the
/// distinct checks in order of first occurrence; Records are in report
/// order. Locations are relative to the project root: the common directory
/// of the database's folder and the sources, but never above the
/// version-controlled tree that holds every source; without either, the
/// common directory of the reported files.
void writeSarifLog(llvm::raw_ostream &OS, llvm::StringRef CommandLine,
                   const TimeSpan &Span, llvm::ArrayRef<ZQCheckID> RuleIds,
                   llvm::ArrayRef<CheckRecord> Records,
                   const SarifExecutionOutcome &Outcome,
                   const SarifProject &Project = {});
/// The same over records held elsewhere, in report order.
void writeSarifLog(llvm::raw_ostream &OS, llvm::StringRef CommandLine,
                   const TimeSpan &Span, llvm::ArrayRef<ZQCheckID> RuleIds,
                   llvm::ArrayRef<const CheckRecord *> Records,
                   const SarifExecutionOutcome &Outcome,
                   const SarifProject &Project = {});

/// The project root of a log: the common directory of the database's folder
/// and the sources, or the root of the version-controlled tree that holds
/// every source when that directory lies above it; nothing when there are
/// neither.
std::optional<std::string> findSarifProjectRoot(const SarifProject &Project);

/// The value of "security-severity" for a check's severity: "8.0" for high,
/// "5.5" for medium, "3.0" for low; empty for a check without a severity.
llvm::StringRef getSecuritySeverity(ZQCheckID Id);

/// The names under which code-scanning services file a check: its
/// categories, then "external/cwe/cwe-N", "external/cert/..." and
/// "external/iso-24772-8/..." for the weaknesses and rules it covers.
std::vector<std::string> getSarifRuleTags(ZQCheckID Id);

/// The time point in UTC as "2024-05-01T12:00:00Z", whole seconds.
std::string formatSarifTime(TimeSpan::TimePoint Time);

/// The value of "rank": 100 for L1, 75 for L2, 50 for L3, 25 for L4.
int getSarifRank(ZQCheckID Id);

/// The URI of the SARIF 2.1.0 schema written as "$schema".
inline constexpr llvm::StringLiteral SarifSchemaUri =
    "https://json.schemastore.org/sarif-2.1.0.json";

} // namespace talvo

#endif
