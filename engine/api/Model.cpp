// Variables, identifiers, types, functions and scopes across the C interface.
#include "api/Strings.h"
#include "model/Function.h"
#include "model/Scope.h"
#include "model/Variable.h"
#include "zq/zq.h"

#include <cstring>

namespace {

// The language travels with the name because libzq_Identifier_compareWith needs both to decide
// whether two spellings match. Each call allocates a handle, which the caller releases with
// libzq_Identifier_dispose.
ZQOpaqueIdentifer *newIdentifier(const std::string &Name, zq::Language Lang) {
  return new ZQOpaqueIdentifer{Name, Lang};
}

// Keeps a null node from becoming a handle around nothing, so a getter built on this reports "no
// scope" as a plain null pointer. Any other result is a new handle for libzq_Scope_dispose.
ZQOpaqueScope *newScope(const zq::ScopeRef &Node) {
  return Node ? new ZQOpaqueScope{Node} : nullptr;
}

} // namespace

extern "C" {

unsigned libzq_VariableList_size(ZQOpaqueVariableList *l) {
  return l ? static_cast<unsigned>(l->Items.size()) : 0;
}

// Allocates a handle on every call, so asking twice for the same index gives two handles, and each
// needs its own libzq_Variable_dispose. An index at or past the size gives null.
ZQOpaqueVariable *libzq_VariableList_get(ZQOpaqueVariableList *l, unsigned i) {
  if (!l || i >= l->Items.size())
    return nullptr;
  return new ZQOpaqueVariable{l->Items[i]};
}

void libzq_VariableList_dispose(ZQOpaqueVariableList *l) { delete l; }

ZQOpaqueIdentifer *libzq_Variable_getName(ZQOpaqueVariable *v) {
  return v && v->Info ? newIdentifier(v->Info->Name, v->Info->Lang) : nullptr;
}

ZQOpaqueType *libzq_Variable_getType(ZQOpaqueVariable *v) {
  return v && v->Info ? new ZQOpaqueType{v->Info->Type} : nullptr;
}

void libzq_Variable_dispose(ZQOpaqueVariable *v) { delete v; }

ZQOpaqueString *libzq_Identifier_getName(ZQOpaqueIdentifer *id) {
  return id ? zq::newString(id->Name) : nullptr;
}

// Returns 0 for a name that differs and also for a null argument, so a 0 alone does not show that
// two names were compared.
int libzq_Identifier_compareWith(ZQOpaqueIdentifer *id, const char *name) {
  if (!id || !name)
    return 0;
  return zq::sameName(id->Lang, id->Name, name) ? 1 : 0;
}

void libzq_Identifier_dispose(ZQOpaqueIdentifer *id) { delete id; }

int libzq_Type_isValid(ZQOpaqueType *t) { return t && t->Info && t->Info->Valid ? 1 : 0; }

// A null handle and a type without information both report KindOther, so the result can be used
// without a null test first.
int libzq_Type_getDatalayoutKind(ZQOpaqueType *t) {
  return t && t->Info ? t->Info->Kind : zq::KindOther;
}

void libzq_Type_dispose(ZQOpaqueType *t) { delete t; }

ZQOpaqueIdentifer *libzq_DataMember_getName(ZQOpaqueDataMember *m) {
  return m ? newIdentifier(m->Name, m->Lang) : nullptr;
}

ZQOpaqueType *libzq_DataMember_getType(ZQOpaqueDataMember *m) {
  return m ? new ZQOpaqueType{m->Type} : nullptr;
}

void libzq_DataMember_dispose(ZQOpaqueDataMember *m) { delete m; }

ZQOpaqueIdentifer *libzq_Function_getName(ZQOpaqueFunction *f) {
  return f ? newIdentifier(f->Name, f->Lang) : nullptr;
}

ZQOpaquePosition *libzq_Function_getPosition(ZQOpaqueFunction *f) {
  return f ? zq::newPosition(f->Position) : nullptr;
}

// The text belongs to the path string that the function's position refers to: the caller must not
// free it, nor use it once that string is gone.
const char *libzq_Function_getFilePath(ZQOpaqueFunction *f) {
  if (!f || !f->Position.FilePath)
    return nullptr;
  return f->Position.FilePath->c_str();
}

ZQOpaqueScope *libzq_Function_getScope(ZQOpaqueFunction *f) {
  return f ? newScope(f->Body) : nullptr;
}

// Has three results: -1 for a null function, 0 for not compiled and 1 for compiled. A bare truth
// test in C would take -1 for success.
int libzq_Function_isSuccessfullyCompiled(ZQOpaqueFunction *f) {
  if (!f)
    return -1;
  return f->Compiled ? 1 : 0;
}

// Takes the reference behind Owner when there is one and falls back to Node otherwise. The clone
// is a handle of its own, so disposing of the original does not dispose of it.
ZQOpaqueScope *libzq_Scope_clone(ZQOpaqueScope *s) {
  return s ? newScope(s->Owner ? *s->Owner : s->Node) : nullptr;
}

void libzq_Scope_dispose(ZQOpaqueScope *s) { delete s; }

ZQOpaquePosition *libzq_Scope_getBeginPosition(ZQOpaqueScope *s) {
  return s && s->Node ? zq::newPosition(s->Node->Begin) : nullptr;
}

ZQOpaquePosition *libzq_Scope_getEndPosition(ZQOpaqueScope *s) {
  return s && s->Node ? zq::newPosition(s->Node->End) : nullptr;
}

// An empty function name counts as no name and gives null, rather than an identifier with empty
// text.
ZQOpaqueIdentifer *libzq_Scope_getFunctionName(ZQOpaqueScope *s) {
  if (!s || !s->Node || s->Node->FunctionName.empty())
    return nullptr;
  return newIdentifier(s->Node->FunctionName, s->Node->Lang);
}

int libzq_Scope_isLoopScope(ZQOpaqueScope *s) { return s && s->Node && s->Node->IsLoop ? 1 : 0; }

int libzq_Scope_getSupportLevel(ZQOpaqueScope *s, ZQOpaqueMessageList **messages) {
  // Cleared before any return, so the caller finds null, not an old pointer, after a null scope,
  // full support or a failure.
  if (messages)
    *messages = nullptr;
  if (!s || !s->Node)
    return ZQScopeSupport_None;
  // Without a list to fill, whether there is any unsupported feature is
  // enough.
  if (!messages)
    return s->Node->hasUnsupported() ? ZQScopeSupport_SourceAndGSA : ZQScopeSupport_Full;
  // Exceptions must not cross into C callers. If building the list throws, the assignment to
  // *messages has not happened, so it is still null when None is returned.
  try {
    std::vector<ZQOpaqueMessage> Unsupported = s->Node->allUnsupported();
    if (Unsupported.empty())
      return ZQScopeSupport_Full;
    if (messages)
      *messages = zq::newMessageList(std::move(Unsupported));
    return ZQScopeSupport_SourceAndGSA;
  } catch (...) {
    return ZQScopeSupport_None;
  }
}

// A null handle or a scope that is not a loop gives -1, which is distinct from the 0 of a
// sequential loop.
int libzq_Scope_isParallelized(ZQOpaqueScope *s) {
  if (!s || !s->Node || !s->Node->IsLoop)
    return -1;
  return s->Node->Parallelized ? 1 : 0;
}

// Returns -1 for anything but a loop, 0 when the technology does not fit and 1 when it does. The
// tests that hold for every technology come first. For a plain loop nested in a parallelized one,
// ZQTechnology_OmpSimd gives 1 and a technology outside the four vectorization ones gives 0.
int libzq_Scope_isCurrentParallelizationCompatibleWithTechnology(ZQOpaqueScope *s,
                                                                 int technology) {
  if (!s || !s->Node || !s->Node->IsLoop)
    return -1;
  // A loop that already carries a directive takes no other: the AutoFix
  // inserts its directive above the loop's own, and a second loop directive
  // (of the same technology or not) is one compilers reject.
  if (s->Node->Parallelized)
    return 0;
  // Nor does a loop that the directive of a loop around it takes in
  // ("collapse(2)", "tile(8, 8)"), whatever the technology.
  if (s->Node->takenInByEnclosingDirective())
    return 0;
  // Inside a loop that already runs in parallel only vectorisation fits.
  bool Vectorization = technology == ZQTechnology_OmpSimd ||
                       technology == ZQTechnology_ClangLoopVectorize ||
                       technology == ZQTechnology_GnuIvdep || technology == ZQTechnology_IntelIvdep;
  // The climb starts at the parent and passes through scopes that are not loops, so a parallel
  // loop several levels up still counts. It ends where lock() yields null, and P keeps the current
  // node alive while its parent is fetched.
  if (!Vectorization)
    for (zq::ScopeRef P = s->Node->Parent.lock(); P; P = P->Parent.lock())
      if (P->IsLoop && P->Parallelized)
        return 0;
  return 1;
}

// A depth of 0 stands for a null handle or a scope that is not a loop; no error code is returned.
int libzq_LoopScope_getLoopDepth(ZQOpaqueScope *loop) {
  if (!loop || !loop->Node || !loop->Node->IsLoop)
    return 0;
  return static_cast<int>(loop->Node->Depth);
}

} // extern "C"
