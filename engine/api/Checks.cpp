// Check identifiers, check tags and the checks-visit configuration.
#include "api/Checks.h"

#include "checks/CheckIdentity.h"
#include "checks/CheckTagging.h"

#include <algorithm>

using namespace zq;

namespace zq {

// An empty File is tested first and makes the scope cover everything, so FirstLine and LastLine
// have no effect without a file. Path must be spelled exactly as File is, because nothing is
// normalized here.
bool SuppressionScope::covers(std::string_view Path, unsigned Line) const {
  if (File.empty())
    return true;
  if (Path != File)
    return false;
  return (FirstLine == 0 || Line >= FirstLine) &&
         (LastLine == 0 || Line <= LastLine);
}

} // namespace zq

// Rebuilds both representations together, since contains() trusts the bits alone for small
// identifiers. The order and any duplicates survive in Ids.
void ZQOpaqueCheckIDList::assign(const ZQCheckID *Begin, const ZQCheckID *End) {
  Ids.assign(Begin, End);
  // Without the reset, identifiers from an earlier assign would still be reported by contains().
  Members.reset();
  for (ZQCheckID Id : Ids)
    if (Id < Members.size())
      Members.set(Id);
}


bool ZQOpaqueChecksVisitConfig::isSuppressed(ZQCheckID Id,
                                             std::string_view Path,
                                             unsigned Line) const {
  // The identifier is tested first because it is usually a single bit lookup, which spares the
  // path comparison for rules about other checks. A rule without a Scope applies everywhere.
  auto Covers = [&](const ZQOpaqueCheckIDList &Rule) {
    return Rule.contains(Id) && (!Rule.Scope || Rule.Scope->covers(Path, Line));
  };
  return std::any_of(Suppressions.begin(), Suppressions.end(), Covers) &&
         std::none_of(Exemptions.begin(), Exemptions.end(), Covers);
}

namespace {

// The caller owns the new list and frees it with libzq_CheckTagList_dispose.
ZQOpaqueCheckTagList *newTagList(std::vector<CheckTag> Tags) {
  return new ZQOpaqueCheckTagList{std::move(Tags)};
}

} // namespace

extern "C" {

ZQOpaqueChecksVisitConfig *libzq_ChecksVisitConfig_create(void) {
  return new ZQOpaqueChecksVisitConfig();
}

void libzq_ChecksVisitConfig_dispose(ZQOpaqueChecksVisitConfig *c) { delete c; }

// The configuration stores a copy, scope included, so the caller still owns the list and may
// dispose of it right after the call. Empty lists are dropped, as they could never match.
void libzq_ChecksVisitConfig_suppress(ZQOpaqueChecksVisitConfig *c,
                                      ZQOpaqueCheckIDList *ids) {
  if (c && ids && !ids->ids().empty())
    c->Suppressions.push_back(*ids);
}

void libzq_ChecksVisitConfig_doNotSuppress(ZQOpaqueChecksVisitConfig *c,
                                           ZQOpaqueCheckIDList *ids) {
  if (c && ids && !ids->ids().empty())
    c->Exemptions.push_back(*ids);
}

// A null array gives an empty list whatever the count; otherwise the array must hold at least
// count identifiers.
ZQOpaqueCheckIDList *libzq_CheckIDList_create(const ZQCheckID *ids,
                                              unsigned count) {
  auto *List = new ZQOpaqueCheckIDList();
  if (ids)
    List->assign(ids, ids + count);
  return List;
}

unsigned libzq_CheckIDList_size(ZQOpaqueCheckIDList *l) {
  return l ? static_cast<unsigned>(l->ids().size()) : 0;
}

// An index out of range gives 0, the same value a null text gives in libzq_CheckID_fromStr.
ZQCheckID libzq_CheckIDList_get(ZQOpaqueCheckIDList *l, unsigned i) {
  return (l && i < l->ids().size()) ? l->ids()[i] : 0;
}

void libzq_CheckIDList_dispose(ZQOpaqueCheckIDList *l) { delete l; }

ZQCheckID libzq_CheckID_fromStr(const char *text) {
  return text ? parseCheckTextId(text) : 0;
}

const char *libzq_CheckID_getTextID(ZQCheckID id) { return getCheckTextId(id); }

ZQOpaqueCheckTagList *libzq_CheckID_getCWEs(ZQCheckID id) {
  return newTagList(getCheckTagsUnder(id, tag::CWE));
}

ZQOpaqueCheckTagList *libzq_CheckID_getCategories(ZQCheckID id) {
  return newTagList(getCheckTagsUnder(id, tag::Category));
}

int libzq_CheckID_isTaggedWith(ZQCheckID id, CheckTag tag) {
  return isCheckTaggedWith(id, tag) ? 1 : 0;
}

// This and the next two functions compare the one class that getCheckClass gives, so at most one
// of them answers 1 for an identifier.
int libzq_CheckID_isDefect(ZQCheckID id) {
  return getCheckClass(id) == CheckClass::Defect;
}

int libzq_CheckID_isRecommendation(ZQCheckID id) {
  return getCheckClass(id) == CheckClass::Recommendation;
}

int libzq_CheckID_isRemark(ZQCheckID id) {
  return getCheckClass(id) == CheckClass::Remark;
}

int libzq_CheckTag_isTagAncestorOfOrEqual(CheckTag ancestor, CheckTag tag) {
  return isTagAncestorOfOrEqual(ancestor, tag) ? 1 : 0;
}

unsigned libzq_CheckTagList_size(ZQOpaqueCheckTagList *l) {
  return l ? static_cast<unsigned>(l->Tags.size()) : 0;
}

CheckTag libzq_CheckTagList_get(ZQOpaqueCheckTagList *l, unsigned i) {
  return (l && i < l->Tags.size()) ? l->Tags[i] : 0;
}

void libzq_CheckTagList_dispose(ZQOpaqueCheckTagList *l) { delete l; }

} // extern "C"
