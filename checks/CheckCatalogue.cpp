/*
 * Answers questions about a check from a constant table with one row per identifier, so a lookup
 * is an index and not a search. The rating, text and ordering functions go through entry, which
 * ends the process on an unknown identifier; the scope, AutoFix and quality queries accept such
 * identifiers and still give an answer. Whether a check concerns quality is not in the table but
 * comes from the library's tags.
 */
#include "checks/CheckCatalogue.h"

#include "checks/CheckTags.h"

#include "zq/Checks.h"

#include "llvm/Support/raw_ostream.h"

#include <array>
#include <cstdlib>

using namespace llvm;

namespace talvo {
namespace {

struct CatalogueEntry {
  const char *Title;
  const char *Languages;
  Likelihood Likely;
  RemediationCost Cost;
  CheckSeverity Severity;
  // Stored in the row; nothing here derives it from the three ratings above or checks it against
  // them.
  unsigned Priority;
  CheckScope Scope;
};

// One row per check identifier, starting at 1.
constexpr CatalogueEntry Catalogue[] = {
#include "checks/CatalogueRows.inc"
};
// The range checks below rely on this match: a new check needs both its row and a higher
// LastCheckID, or the build stops.
static_assert(std::size(Catalogue) == LastCheckID);

constexpr ZQCheckID AutoFixChecks[] = {7,  8,  35, 44, 45, 46, 47,
                                       48, 49, 50, 51, 55, 58};

constexpr CheckTag QualityTags[] = {tags::Modern, tags::Security,
                                    tags::Correctness, tags::Portability};

/// Asking the catalogue about a check it does not know is a programming
/// error: stop at once, before any wrong text reaches a report.
[[noreturn]] void failInternal(StringRef Code) {
  errs() << "Error code: " << Code << '\n';
  std::abort();
}

// Valid identifiers run from 1 to LastCheckID and the rows from 0, so check 1 is Catalogue[0] and
// check 87 is Catalogue[86]. Code names the question that was asked, and is printed before the
// abort.
const CatalogueEntry &entry(ZQCheckID Id, StringRef Code) {
  if (Id == 0 || Id > LastCheckID)
    failInternal(Code);
  return Catalogue[Id - 1];
}

} // namespace

StringRef getCheckTitle(ZQCheckID Id) { return entry(Id, "CAT-TITLE").Title; }

StringRef getCheckLanguages(ZQCheckID Id) {
  return entry(Id, "CAT-LANGUAGES").Languages;
}

Likelihood getCheckLikelihood(ZQCheckID Id) {
  return entry(Id, "CAT-LIKELIHOOD").Likely;
}

RemediationCost getCheckRemediationCost(ZQCheckID Id) {
  return entry(Id, "CAT-COST").Cost;
}

CheckSeverity getCheckSeverity(ZQCheckID Id) {
  return entry(Id, "CAT-SEVERITY").Severity;
}

unsigned getCheckPriority(ZQCheckID Id) {
  return entry(Id, "CAT-PRIORITY").Priority;
}

// The cases are all the products that three ratings from 1 to 3 can give: 3 x 3 x 2 = 18 is L1, 2
// x 2 x 2 = 8 is L2 and 1 x 2 x 2 = 4 is L3. A rating of None makes the product 0, which falls to
// L4.
CheckLevel getPriorityLevel(unsigned Priority) {
  switch (Priority) {
  case 12:
  case 18:
  case 27:
    return CheckLevel::L1;
  case 6:
  case 8:
  case 9:
    return CheckLevel::L2;
  case 1:
  case 2:
  case 3:
  case 4:
    return CheckLevel::L3;
  default:
    return CheckLevel::L4;
  }
}

CheckLevel getCheckLevel(ZQCheckID Id) {
  return getPriorityLevel(entry(Id, "CAT-LEVEL").Priority);
}

StringRef getCheckLevelName(CheckLevel Level) {
  switch (Level) {
  case CheckLevel::L1:
    return "L1";
  case CheckLevel::L2:
    return "L2";
  case CheckLevel::L3:
    return "L3";
  case CheckLevel::L4:
    return "L4";
  }
  return "";
}

// None prints as empty text, and a value outside the enumeration takes the name of the highest
// one; the next two functions work the same way.
StringRef getLikelihoodName(Likelihood Value) {
  switch (Value) {
  case Likelihood::None:
    return "";
  case Likelihood::Unlikely:
    return "Unlikely";
  case Likelihood::Probable:
    return "Probable";
  default:
    return "Likely";
  }
}

StringRef getRemediationCostName(RemediationCost Value) {
  switch (Value) {
  case RemediationCost::None:
    return "";
  case RemediationCost::High:
    return "High";
  case RemediationCost::Medium:
    return "Medium";
  default:
    return "Low";
  }
}

StringRef getCheckSeverityName(CheckSeverity Value) {
  switch (Value) {
  case CheckSeverity::None:
    return "";
  case CheckSeverity::Low:
    return "Low";
  case CheckSeverity::Medium:
    return "Medium";
  default:
    return "High";
  }
}

// Gives Unknown for an identifier outside the table where entry would abort, and getCheckScopeName
// relies on that.
CheckScope getCheckScope(ZQCheckID Id) {
  if (Id == 0 || Id > LastCheckID)
    return CheckScope::Unknown;
  return Catalogue[Id - 1].Scope;
}

StringRef getCheckScopeName(ZQCheckID Id) {
  switch (getCheckScope(Id)) {
  case CheckScope::Unknown:
    return "Unknown";
  case CheckScope::File:
    return "File";
  case CheckScope::Function:
    return "Function";
  default:
    return "Loop";
  }
}

bool hasAutoFix(ZQCheckID Id) {
  for (ZQCheckID Fixable : AutoFixChecks)
    if (Fixable == Id)
      return true;
  return false;
}

bool isQualityCheck(ZQCheckID Id) {
  // The library's tags of a check never change, and reports ask this for
  // every check they list: the answers are worked out once.
  static const std::array<bool, LastCheckID + 1> Quality = [] {
    // Slot 0 stays false, so an identifier is its own index.
    std::array<bool, LastCheckID + 1> Out{};
    for (ZQCheckID Check = 1; Check <= LastCheckID; ++Check)
      for (CheckTag Tag : QualityTags)
        Out[Check] = Out[Check] || libzq_CheckID_isTaggedWith(Check, Tag);
    return Out;
  }();
  // Identifiers above the table are not cached; the library is asked again on each call.
  if (Id <= LastCheckID)
    return Quality[Id];
  for (CheckTag Tag : QualityTags)
    if (libzq_CheckID_isTaggedWith(Id, Tag))
      return true;
  return false;
}

// With priorities 12 and 8 the first check leads whatever the counts; with 12 and 12 and counts 3
// and 5 the second does. Two equal pairs give false, as sorting requires.
bool compareChecksByPriority(ZQCheckID A, ZQCheckID B, unsigned CountA,
                             unsigned CountB) {
  unsigned PriorityA = entry(A, "CAT-ORDER").Priority;
  unsigned PriorityB = entry(B, "CAT-ORDER").Priority;
  if (PriorityA != PriorityB)
    return PriorityA > PriorityB;
  if (CountA != CountB)
    return CountA > CountB;
  return A < B;
}

} // namespace talvo
