// Loop analyses, analysed sections and used variables across the C interface.
#include "api/Strings.h"
#include "checks/LoopOpportunity.h"
#include "model/Analysis.h"
#include "zq/zq.h"

#include <algorithm>

extern "C" {

// Marks the variable called varName as temporary for the analysis to come. Returns 1 when the name
// is found, even if it was already listed, and 0 for a null argument, an unknown name or an
// exception. The first match wins, and uses are searched before declarations, so a name shared by
// several variables marks only one of them.
int libzq_AnalysisConfig_addTemporaryVar(ZQOpaqueAnalysisConfig *c, const char *varName) {
  if (!c || !c->Loop || !varName)
    return 0;
  // C callers cannot handle a C++ exception, so a failure such as running out of memory while the
  // list grows becomes a plain 0.
  try {
    // Any variable the loop uses or declares can be declared temporary.
    for (const zq::Use *U : c->Loop->allUses()) {
      const zq::VarInfo *V = U->Var.get();
      if (zq::sameName(V->Lang, V->Name, varName)) {
        if (std::find(c->Temporaries.begin(), c->Temporaries.end(), V) == c->Temporaries.end())
          c->Temporaries.push_back(V);
        return 1;
      }
    }
    // Reached only when no use matched, which leaves variables that are declared in the loop but
    // have no use under that name.
    for (const zq::VarInfo *V : c->Loop->allDeclared())
      if (zq::sameName(V->Lang, V->Name, varName)) {
        c->Temporaries.push_back(V);
        return 1;
      }
    return 0;
  } catch (...) {
    return 0;
  }
}

// The result points at the insight the analysis refers to, not at a copy made for the caller.
ZQOpaqueScopeInsight *libzq_Analysis_getScopeInsight(ZQOpaqueAnalysis *a) {
  return a ? &a->insight() : nullptr;
}

ZQOpaqueMessageList *libzq_Analysis_getMessages(ZQOpaqueAnalysis *a) {
  return zq::newMessageList(a ? a->messages() : std::vector<ZQOpaqueMessage>());
}

int libzq_ScopeInsight_isAutoParallelizable(ZQOpaqueScopeInsight *i, int what) {
  return i && i->AutoParallelizable ? 1 : 0;
}

// code is a bit mask and every bit in it must be set in Candidates: with Candidates 1, code 3
// gives 1 & 3 = 1, not 3, so the answer is 0. A zero code is refused first because the mask test
// would accept it for any insight. The length test needs a loop and is skipped without one.
int libzq_ScopeInsight_isCandidateToAutoParallelize(ZQOpaqueScopeInsight *i, int code) {
  if (!i || code == 0 || (i->Loop && zq::tooShortFor(*i->Loop, code)))
    return 0;
  return (i->Candidates & code) == code ? 1 : 0;
}

// Each call allocates a new handle, so two handles for the same loop have different addresses and
// cannot be compared as pointers.
ZQOpaqueScope *libzq_ScopeInsight_getScope(ZQOpaqueScopeInsight *i) {
  return i && i->Loop ? new ZQOpaqueScope{i->Loop} : nullptr;
}

int libzq_ScopeInsight_getSIMDAttributes(ZQOpaqueScopeInsight *i) {
  return i ? i->SimdAttributes : 0;
}

unsigned libzq_AnalyzedSection_getUsedVariableCount(ZQOpaqueAnalyzedSection *s) {
  return s ? static_cast<unsigned>(s->Variables.size()) : 0;
}

// The pointer leads into the section's own vector and holds only while that vector is neither
// resized nor destroyed.
ZQOpaqueUsedVariable *libzq_AnalyzedSection_getUsedVariable(ZQOpaqueAnalyzedSection *s,
                                                            unsigned i) {
  if (!s || i >= s->Variables.size())
    return nullptr;
  return &s->Variables[i];
}

int libzq_AnalyzedSection_containsUnresolvedDependencies(ZQOpaqueAnalyzedSection *s) {
  return s && s->Unresolved ? 1 : 0;
}

ZQOpaqueScope *libzq_AnalyzedSection_getLoopScope(ZQOpaqueAnalyzedSection *s) {
  return s && s->Loop ? new ZQOpaqueScope{s->Loop} : nullptr;
}

int libzq_AnalyzedSection_isOpsCountComputationExact(ZQOpaqueAnalyzedSection *s) {
  return s && s->Exact ? 1 : 0;
}

unsigned libzq_AnalyzedSection_getFLOPS(ZQOpaqueAnalyzedSection *s) { return s ? s->Ops.Flops : 0; }

unsigned libzq_AnalyzedSection_getMemFLOPS(ZQOpaqueAnalyzedSection *s) {
  return s ? s->Ops.MemOps : 0;
}

unsigned libzq_AnalyzedSection_getOtherOps(ZQOpaqueAnalyzedSection *s) {
  return s ? s->Ops.OtherOps : 0;
}

ZQOpaqueVariable *libzq_UsedVariable_getVariable(ZQOpaqueUsedVariable *u) {
  return u ? new ZQOpaqueVariable{u->Var} : nullptr;
}

// A null variable yields an empty list, not null. The list is new but its items point into
// u->Uses, so it must not be read after the used variable is gone.
ZQOpaqueUsedVariableUseList *libzq_UsedVariable_getUses(ZQOpaqueUsedVariable *u) {
  auto *L = new ZQOpaqueUsedVariableUseList;
  if (u)
    for (const ZQOpaqueUsedVariableUse &Use : u->Uses)
      L->Items.push_back(&Use);
  return L;
}

int libzq_UsedVariable_getUsageKind(ZQOpaqueUsedVariable *u) { return u ? u->Usage : 0; }

int libzq_UsedVariable_getParallelPatternKind(ZQOpaqueUsedVariable *u) {
  return u ? u->Compute : ZQComputePattern_NotApplicable;
}

int libzq_UsedVariable_getAccessPatternKind(ZQOpaqueUsedVariable *u) {
  return u ? u->Memory : ZQMemoryPattern_NotApplicable;
}

// Three-valued: -1 means no variable was given, so a caller must compare with 1 instead of testing
// for nonzero.
int libzq_UsedVariable_isTemporary(ZQOpaqueUsedVariable *u) {
  if (!u)
    return -1;
  return u->Temporary ? 1 : 0;
}

// kind indexes Clauses directly, hence the range check from 0 to 2. An empty clause is reported as
// null, not as an empty string.
ZQOpaqueString *libzq_UsedVariable_getClause(ZQOpaqueUsedVariable *u, int kind) {
  if (!u || kind < 0 || kind > 2 || u->Clauses[kind].empty())
    return nullptr;
  return zq::newString(u->Clauses[kind]);
}

ZQOpaqueMemoryFootprint *libzq_UsedVariable_getMemoryFootprint(ZQOpaqueUsedVariable *u) {
  return u && u->Footprint ? &*u->Footprint : nullptr;
}

unsigned libzq_UsedVariableUseList_size(ZQOpaqueUsedVariableUseList *l) {
  return l ? static_cast<unsigned>(l->Items.size()) : 0;
}

ZQOpaqueUsedVariableUse *libzq_UsedVariableUseList_get(ZQOpaqueUsedVariableUseList *l,
                                                       unsigned i) {
  if (!l || i >= l->Items.size())
    return nullptr;
  // The list stores const pointers while the C handles are non-const; the cast only bridges the
  // two.
  return const_cast<ZQOpaqueUsedVariableUse *>(l->Items[i]);
}

// Frees the list alone; the uses it points at stay with their variable.
void libzq_UsedVariableUseList_dispose(ZQOpaqueUsedVariableUseList *l) { delete l; }

ZQOpaqueDataMember *libzq_UsedVariableUse_getDataMember(ZQOpaqueUsedVariableUse *u) {
  if (!u)
    return nullptr;
  // An element of a plain array is a member of the array itself: its
  // accesses and footprint are reported under the array's name and type.
  if (u->Member.empty()) {
    // With no member name and no memory access, or no variable, there is nothing to name, so the
    // result is null.
    if (!u->Access || !u->Var)
      return nullptr;
    return new ZQOpaqueDataMember{u->Var->Name, u->Var->Lang, u->Var->Type};
  }
  // The member's own type is not modelled; it is reported as unknown.
  auto Type = std::make_shared<zq::TypeInfo>();
  Type->Valid = false;
  return new ZQOpaqueDataMember{u->Member, zq::LangC, Type};
}

ZQOpaquePosition *libzq_UsedVariableUse_getPosition(ZQOpaqueUsedVariableUse *u) {
  return u ? zq::newPosition(u->Where) : nullptr;
}

int libzq_UsedVariableUse_getUsageKind(ZQOpaqueUsedVariableUse *u) { return u ? u->Usage : 0; }

// Returns a copy that the caller releases with libzq_MemoryAccess_dispose, unlike the footprint
// below, which is a pointer into the use itself.
ZQOpaqueMemoryAccess *libzq_UsedVariableUse_getMemoryAccess(ZQOpaqueUsedVariableUse *u) {
  return u && u->Access ? new ZQOpaqueMemoryAccess(*u->Access) : nullptr;
}

ZQOpaqueMemoryFootprint *libzq_UsedVariableUse_getMemoryFootprint(ZQOpaqueUsedVariableUse *u) {
  return u && u->Footprint ? &*u->Footprint : nullptr;
}

int libzq_MemoryAccess_getAccessType(ZQOpaqueMemoryAccess *m) {
  return m ? m->Type : ZQAccessPattern_NotApplicable;
}

ZQOpaqueString *libzq_MemoryAccess_getAccessDetails(ZQOpaqueMemoryAccess *m) {
  return m && !m->Details.empty() ? zq::newString(m->Details) : nullptr;
}

void libzq_MemoryAccess_dispose(ZQOpaqueMemoryAccess *m) { delete m; }

ZQOpaqueString *libzq_MemoryFootprint_getAsStr(ZQOpaqueMemoryFootprint *f) {
  return f ? zq::newString(f->Text) : nullptr;
}

} // extern "C"
