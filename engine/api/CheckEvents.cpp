// Checks, their related code, legacy constructs and AutoFix context across
// the C interface.
#include "api/Strings.h"
#include "codegen/DirectiveGenerator.h"
#include "codegen/FortranModernisation.h"
#include "model/Check.h"
#include "model/Invocation.h"
#include "zq/zq.h"

#include <algorithm>
#include <array>

namespace {

// Absent text comes back as null, while text that is present but empty still yields a string
// object, so callers can tell the two apart.
ZQOpaqueString *optionalString(const std::optional<std::string> &S) {
  return S ? zq::newString(*S) : nullptr;
}

// Checks whose fix changes floating-point results: they hold only when the
// user accepts that (fast and relaxed precision).
bool changesFloatingPointResults(ZQCheckID Id) {
  // The array size must change together with the list. With a size larger than the number of
  // entries, the tail would be filled with zeros and identifier 0 would count as one of these
  // checks.
  static constexpr std::array<ZQCheckID, 9> Ids = {29, 30, 39, 40, 41, 42, 45, 48, 50};
  return std::find(Ids.begin(), Ids.end(), Id) != Ids.end();
}

// Kind 0 asks for the check's own AutoFix: the first it offers.
int requestedKind(const ZQOpaqueCheck &C, int Kind) {
  // With AutoFixKinds {2, 5}, kind 0 becomes 2 and kind 5 stays 5. A kind the check does not offer
  // also passes through unchanged, and 0 stays 0 when the check offers none, so callers still have
  // to look the result up.
  return Kind == ZQAutoFix_Unknown && !C.AutoFixKinds.empty() ? C.AutoFixKinds.front() : Kind;
}

} // namespace

extern "C" {

ZQCheckID libzq_Check_getID(ZQOpaqueCheck *c) { return c ? c->Id : 0; }

// A null check gives a fresh empty list instead of null, unlike most accessors here, so a caller
// can go straight on to iterate.
ZQOpaquePositionList *libzq_Check_getPositions(ZQOpaqueCheck *c) {
  if (!c)
    return zq::newPositionList(std::vector<ZQOpaquePosition>());
  return c->Positions.lend();
}

ZQOpaqueString *libzq_Check_getSuggestion(ZQOpaqueCheck *c) {
  return c ? optionalString(c->Suggestion) : nullptr;
}

unsigned libzq_Check_getNumRelatedCodes(ZQOpaqueCheck *c) {
  return c ? static_cast<unsigned>(c->related().size()) : 0;
}

// The result points at the check's own element, not at a copy, so it must not be used once the
// check is gone. An index past the end gives null.
ZQOpaqueCheckRelatedCode *libzq_Check_getIthRelatedCode(ZQOpaqueCheck *c, unsigned i) {
  return c && i < c->related().size() ? &c->mutableRelated()[i] : nullptr;
}

// Answers 1 only when two separate tests pass: the check offers the kind, and the given file is
// among those the fix can change.
int libzq_Check_isAutoFixable(ZQOpaqueCheck *c, const char *inputPath, int autoFixKind) {
  if (!c || !inputPath)
    return 0;
  autoFixKind = requestedKind(*c, autoFixKind);
  if (std::find(c->AutoFixKinds.begin(), c->AutoFixKinds.end(), autoFixKind) ==
      c->AutoFixKinds.end())
    return 0;
  // The comparison below is an exact string match, so the entries of FixableFiles must be in this
  // same normalized form. A relative input is resolved against "/", not against the working
  // directory.
  std::string Path = zq::normalizePath(inputPath, "/");
  return std::find(c->FixableFiles.begin(), c->FixableFiles.end(), Path) != c->FixableFiles.end()
             ? 1
             : 0;
}

// Null means that no refusal is recorded for the kind, which alone does not say that the fix is
// offered. libzq_Check_isAutoFixable answers that.
ZQOpaqueString *libzq_Check_getAutoFixRefusal(ZQOpaqueCheck *c, int autoFixKind) {
  if (!c)
    return nullptr;
  auto It = c->AutoFixRefusals.find(requestedKind(*c, autoFixKind));
  return It == c->AutoFixRefusals.end() ? nullptr : zq::newString(It->second);
}

ZQOpaqueCheckAutoFixContext *libzq_Check_getAutoFixContext(ZQOpaqueCheck *c) {
  return c ? &c->Context : nullptr;
}

// Two sources are tried in order. A check that carries its own Fixes is served from them and needs
// no loop analysis; otherwise the configuration is built from LoopAnalysis, and only for a kind
// the check offers. The caller owns the result and frees it with libzq_CodeGenConfig_dispose.
ZQOpaqueCodeGenConfig *libzq_Check_getAutoFix(ZQOpaqueCheck *c, int autoFixKind) {
  if (c && !c->Fixes.empty()) {
    try {
      // The kind goes on as the caller gave it, so makeFixConfig may receive 0. The catch is
      // needed because an exception must not cross the C interface.
      return zq::makeFixConfig(*c, autoFixKind).release();
    } catch (...) {
      return nullptr;
    }
  }
  if (!c || !c->LoopAnalysis)
    return nullptr;
  // Kind 0 has to be resolved before the search, since the search compares against the concrete
  // kinds the check offers.
  autoFixKind = requestedKind(*c, autoFixKind);
  if (std::find(c->AutoFixKinds.begin(), c->AutoFixKinds.end(), autoFixKind) ==
      c->AutoFixKinds.end())
    return nullptr;
  try {
    return zq::makeCodeGenConfig(*c->LoopAnalysis, autoFixKind).release();
  } catch (...) {
    return nullptr;
  }
}

// For example, check 39 gives 1 for the fast and relaxed levels and 0 for the others, while a
// check outside the list gives 1 for whatever level is passed, even an unknown number.
int libzq_Check_supportsFPPrecisionLevel(ZQOpaqueCheck *c, int level) {
  if (!c)
    return 0;
  if (changesFloatingPointResults(c->Id))
    return level == ZQFPPrecision_Fast || level == ZQFPPrecision_Relaxed ? 1 : 0;
  return 1;
}

unsigned libzq_Check_getNumLegacyConstructs(ZQOpaqueCheck *c) {
  return c ? static_cast<unsigned>(c->Legacy.size()) : 0;
}

ZQOpaqueCheckLegacyConstruct *libzq_Check_getIthLegacyConstruct(ZQOpaqueCheck *c, unsigned i) {
  return c && i < c->Legacy.size() ? &c->Legacy[i] : nullptr;
}

unsigned libzq_CheckRelatedCode_getNumCodeLines(ZQOpaqueCheckRelatedCode *b) {
  return b ? static_cast<unsigned>(b->Items.size()) : 0;
}

ZQOpaqueCheckRelatedCodeItem *libzq_CheckRelatedCode_getIthCodeLine(ZQOpaqueCheckRelatedCode *b,
                                                                    unsigned j) {
  return b && j < b->Items.size() ? &b->Items[j] : nullptr;
}

ZQOpaqueString *libzq_CheckRelatedCode_getSubtitle(ZQOpaqueCheckRelatedCode *b) {
  return b ? optionalString(b->Subtitle) : nullptr;
}

ZQOpaquePosition *libzq_CheckRelatedCodeItem_getPosition(ZQOpaqueCheckRelatedCodeItem *it) {
  return it ? zq::newPosition(it->Where) : nullptr;
}

ZQOpaqueString *libzq_CheckRelatedCodeItem_getTitle(ZQOpaqueCheckRelatedCodeItem *it) {
  return it ? optionalString(it->Title) : nullptr;
}

ZQOpaquePosition *libzq_CheckLegacyConstruct_getPosition(ZQOpaqueCheckLegacyConstruct *lc) {
  return lc ? zq::newPosition(lc->Where) : nullptr;
}

// A null construct gives -1, not the 0 that the counting functions use for null.
int libzq_CheckLegacyConstruct_getOffense(ZQOpaqueCheckLegacyConstruct *lc) {
  return lc ? lc->Offense : -1;
}

const char *libzq_LegacyFortranConstruct_getName(int offenseKind) {
  return zq::legacyConstructName(offenseKind);
}

int libzq_CheckAutoFixContext_containsScalarReduction(ZQOpaqueCheckAutoFixContext *x) {
  return x && x->ScalarReduction ? 1 : 0;
}

int libzq_CheckAutoFixContext_onlyPureDirectivesAllowed(ZQOpaqueCheckAutoFixContext *x) {
  return x && x->OnlyPureDirectives ? 1 : 0;
}

ZQOpaqueString *libzq_CheckAutoFixContext_getProcedureName(ZQOpaqueCheckAutoFixContext *x) {
  return x ? optionalString(x->ProcedureName) : nullptr;
}

ZQOpaquePosition *libzq_CheckAutoFixContext_getProcedurePosition(ZQOpaqueCheckAutoFixContext *x) {
  return x ? zq::newPosition(x->Procedure) : nullptr;
}

ZQOpaquePosition *libzq_CheckAutoFixContext_getVariablePosition(ZQOpaqueCheckAutoFixContext *x) {
  return x ? zq::newPosition(x->Variable) : nullptr;
}

ZQOpaquePosition *libzq_CheckAutoFixContext_getOuterLoopPosition(ZQOpaqueCheckAutoFixContext *x) {
  return x ? zq::newPosition(x->OuterLoop) : nullptr;
}

ZQOpaquePosition *libzq_CheckAutoFixContext_getInnerLoopPosition(ZQOpaqueCheckAutoFixContext *x) {
  return x ? zq::newPosition(x->InnerLoop) : nullptr;
}

// The result is a new list on each call, empty when the context is null, so callers need no null
// test before reading its size.
ZQOpaqueVariableList *
libzq_CheckAutoFixContext_getExplicitPrivatizationVars(ZQOpaqueCheckAutoFixContext *x) {
  auto *L = new ZQOpaqueVariableList;
  if (x)
    L->Items = x->ExplicitPrivatization;
  return L;
}

} // extern "C"
