/*
 * Decides which checks run, in two stages: the selection first admits a check as a candidate, then
 * excluded identifiers, architecture and level can each still reject it. The list of selected
 * checks is made by putting every identifier up to LastCheckID through the same test.
 */
#include "cli/CheckSelection.h"

#include "checks/CheckCatalogue.h"
#include "checks/CheckTags.h"

#include "zq/Checks.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLExtras.h"

namespace talvo {
namespace {

bool carriesAny(ZQCheckID Id, llvm::ArrayRef<CheckTag> Tags) {
  return llvm::any_of(
      Tags, [Id](CheckTag Tag) { return libzq_CheckID_isTaggedWith(Id, Tag); });
}

bool isCandidate(const CheckSelection &S, ZQCheckID Id) {
  bool InCategory = carriesAny(Id, S.categoryTags);
  auto ExplicitlyIncluded = [&] {
    return llvm::is_contained(S.checkIds, Id) || carriesAny(Id, S.securityTags);
  };
  if (!S.keepDefaultChecks)
    return InCategory || ExplicitlyIncluded();
  // An architecture filter admits every check here, even those excluded by default;
  // isCheckSelected then drops the ones without a matching tag.
  if (InCategory || !S.architectureTags.empty())
    return true;
  if (libzq_CheckID_isTaggedWith(Id, tags::ExcludedByDefault))
    return ExplicitlyIncluded();
  return true;
}

} // namespace

bool isCheckSelected(const CheckSelection *Selection,
                     std::optional<int32_t> MaximumLevel, ZQCheckID Id) {
  static const CheckSelection Empty;
  const CheckSelection &S = Selection ? *Selection : Empty;
  if (!isCandidate(S, Id))
    return false;
  // Exclusion wins over inclusion: an identifier in both checkIds and excludedIds is not selected.
  if (llvm::is_contained(S.excludedIds, Id))
    return false;
  if (!S.architectureTags.empty() && !carriesAny(Id, S.architectureTags))
    return false;
  return !MaximumLevel ||
         static_cast<int32_t>(getCheckLevel(Id)) <= *MaximumLevel;
}

std::vector<ZQCheckID>
collectSelectedCheckIds(const CheckSelection *Selection,
                        std::optional<int32_t> MaximumLevel) {
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    if (isCheckSelected(Selection, MaximumLevel, Id))
      Ids.push_back(Id);
  return Ids;
}

} // namespace talvo
