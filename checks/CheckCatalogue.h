// What the tool itself knows of every check: title, ratings, priority and
// level, scope, AutoFix availability and the order of checks in reports.
#ifndef TALVO_CHECKS_CHECKCATALOGUE_H
#define TALVO_CHECKS_CHECKCATALOGUE_H

#include "zq/Common.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>

namespace talvo {

/// How probable it is that applying the fix pays off.
enum class Likelihood : uint32_t { None = 0, Unlikely = 1, Probable = 2, Likely = 3 };

/// The effort of implementing the fix; a higher number is cheaper.
enum class RemediationCost : uint32_t { None = 0, High = 1, Medium = 2, Low = 3 };

/// The benefit of the fix, or the severity of a quality issue.
enum class CheckSeverity : uint32_t { None = 0, Low = 1, Medium = 2, High = 3 };

/// L1 (highest priority) to L4.
enum class CheckLevel : uint32_t { L1 = 1, L2 = 2, L3 = 3, L4 = 4 };

enum class CheckScope : uint8_t { Unknown = 0, File = 1, Function = 2, Loop = 3 };

/// The highest check identifier the catalogue knows.
constexpr ZQCheckID LastCheckID = 87;

llvm::StringRef getCheckTitle(ZQCheckID Id);
/// The source languages of a check as the listing prints them ("C, Fortran").
llvm::StringRef getCheckLanguages(ZQCheckID Id);
Likelihood getCheckLikelihood(ZQCheckID Id);
RemediationCost getCheckRemediationCost(ZQCheckID Id);
CheckSeverity getCheckSeverity(ZQCheckID Id);

/// Likelihood x remediation cost x severity (the number after "P").
unsigned getCheckPriority(ZQCheckID Id);
/// The level that a priority falls into.
CheckLevel getPriorityLevel(unsigned Priority);
CheckLevel getCheckLevel(ZQCheckID Id);
llvm::StringRef getCheckLevelName(CheckLevel Level);

llvm::StringRef getLikelihoodName(Likelihood Value);
llvm::StringRef getRemediationCostName(RemediationCost Value);
llvm::StringRef getCheckSeverityName(CheckSeverity Value);

CheckScope getCheckScope(ZQCheckID Id);
llvm::StringRef getCheckScopeName(ZQCheckID Id);

bool hasAutoFix(ZQCheckID Id);

/// True when the check carries one of the tags modern, security, correctness
/// or portability; such checks form the quality half of the reports.
bool isQualityCheck(ZQCheckID Id);

/// The report order: higher priority first, then more findings, then the
/// lower identifier. A strict weak ordering over (check, count) pairs.
bool compareChecksByPriority(ZQCheckID A, ZQCheckID B, unsigned CountA,
                             unsigned CountB);

} // namespace talvo

#endif
