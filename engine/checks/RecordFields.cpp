/*
 * Works out which fields of a record variable a set of uses touches, and reads from a loop's
 * directive how that variable reaches the device. fieldsReached resolves each use through fieldOf;
 * its list then feeds fieldNames for message text and fieldsRelated for related code. The lists
 * and the clause returned hold pointers into the variable's type, the uses and the directive, so
 * these must outlive them.
 */
#include "checks/RecordFields.h"
#include "checks/AnnotatedLoop.h"
#include "checks/ArraySection.h"

#include <algorithm>
#include <map>

namespace zq {

const FieldInfo *fieldOf(const VarInfo &V, const std::string &Name) {
  if (!V.Type)
    return nullptr;
  for (const FieldInfo &F : V.Type->Fields)
    if (sameName(V.Lang, F.Name, Name))
      return &F;
  return nullptr;
}

std::optional<std::vector<FieldUse>> fieldsReached(const VarInfo &V,
                                                   const std::vector<const Use *> &Uses) {
  std::map<const FieldInfo *, const Use *> First;
  for (const Use *U : Uses) {
    // Variables are matched by address, so another variable of the same name is skipped.
    if (U->Var.get() != &V)
      continue;
    // One use without a member, or one that escapes, may touch any field, so it voids the whole
    // answer instead of leaving a partial list.
    const FieldInfo *F = U->Member.empty() || U->Escapes ? nullptr : fieldOf(V, U->Member);
    if (!F)
      return std::nullopt;
    // Keeps the entry already there: uses of y, x, y give two fields, with y at its earlier use.
    First.try_emplace(F, U);
  }
  if (First.empty())
    return std::nullopt;
  std::vector<FieldUse> Out(First.begin(), First.end());
  // Field addresses follow the declaration order.
  std::sort(Out.begin(), Out.end());
  return Out;
}

std::string fieldNames(const std::vector<FieldUse> &Fields) {
  std::string Out;
  for (const auto &[F, U] : Fields)
    Out += (Out.empty() ? "'" : ", '") + F->Name + "'";
  return Out;
}

ZQOpaqueCheckRelatedCode fieldsRelated(const std::string &Subtitle,
                                       const std::vector<FieldUse> &Fields) {
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = Subtitle;
  for (const auto &[F, U] : Fields)
    R.Items.push_back({U->Where, F->Name});
  return R;
}

const Clause *wholeCopy(const AnnotatedLoop &A, const VarInfo &V) {
  for (const Clause &C : A.Directive.Clauses) {
    // firstprivate is accepted besides the data clauses because it too copies the whole object.
    if (!dataClause(C.Name) && C.Name != "firstprivate")
      continue;
    for (const ClauseItem &I : C.Items)
      if (I.Section.empty() && sameName(V.Lang, I.Name, V.Name))
        return &C;
  }
  return nullptr;
}

bool deviceAddress(const AnnotatedLoop &A, const VarInfo &V) {
  return A.Directive.listing(V.Name, V.Lang,
                             {"is_device_ptr", "has_device_addr", "use_device_ptr",
                              "use_device_addr", "deviceptr", "use_device"}) != nullptr;
}

bool defaultPresent(const AnnotatedLoop &A) {
  for (const Clause *C : A.Directive.clauses("default"))
    if (C->Argument == "present")
      return true;
  return false;
}

const char *recordWord(Language Lang) {
  return Lang == LangFortran ? "derived-type object" : "structure";
}

} // namespace zq
