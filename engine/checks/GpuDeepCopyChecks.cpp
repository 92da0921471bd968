// Offloaded loops that dereference a pointer member of a structure the
// directive copies whole (76): the copy is shallow, so the member still
// holds a host address on the GPU.
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/RecordFields.h"
#include "model/NameChars.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace zq {

namespace {

// Whether a directive text names a member of that name: "s.p[0:n]",
// "s->p", "s % p" (Fortran texts are in lower case already).
bool namesMember(std::string_view Directive, const std::string &Member) {
  for (size_t At = Directive.find(Member); At != std::string_view::npos;
       At = Directive.find(Member, At + 1)) {
    size_t End = At + Member.size();
    if (End < Directive.size() && isNameChar(Directive[End]))
      continue;
    size_t B = At;
    while (B > 0 && Directive[B - 1] == ' ')
      --B;
    if (B > 0 && (Directive[B - 1] == '.' || Directive[B - 1] == '%' ||
                  (B > 1 && Directive[B - 1] == '>' && Directive[B - 2] == '-')))
      return true;
  }
  return false;
}

// Runtime calls that give a member a device address of its own.
bool allocatesOnDevice(std::string_view Text) {
  for (const char *Call : {"omp_target_alloc", "omp_target_associate_ptr", "omp_get_mapped_ptr",
                           "acc_malloc", "acc_deviceptr", "acc_map_data", "acc_attach",
                           "cudaMalloc", "hipMalloc"})
    if (Text.find(Call) != std::string_view::npos)
      return true;
  return false;
}

// What the file does for the members of its structures: a member some
// directive maps, attaches or updates by name, a user-defined mapper,
// memory the host and the GPU share, device memory the program allocates
// itself.
struct FileMappings {
  std::vector<std::string> Directives;
  bool DeepCopies = false;

  FileMappings(std::string_view Text, Language Lang)
      : Directives(directivesIn(Text, 0, Text.size(), Lang)),
        DeepCopies(allocatesOnDevice(Text)) {
    for (const std::string &D : Directives)
      DeepCopies = DeepCopies || D.find("mapper") != std::string::npos ||
                   D.find("unified_shared_memory") != std::string::npos ||
                   D.find("unified_address") != std::string::npos;
  }

  bool mapsMember(const std::string &Member) const {
    return DeepCopies || std::any_of(Directives.begin(), Directives.end(),
                                     [&](const std::string &D) { return namesMember(D, Member); });
  }
};

// The members whose pointed-to data a copy of the structure leaves on the
// host. C: pointer members. Fortran: pointer components, and with OpenACC
// allocatable components too (OpenMP maps those with their object).
bool shallow(const FieldInfo &F, Language Lang, bool OpenACC) {
  if (Lang != LangFortran)
    return F.Pointer;
  return F.Array && (F.Pointer || (OpenACC && F.Allocatable));
}

std::string memberText(const VarInfo &V, const std::string &Member) {
  return V.Name + (V.Lang == LangFortran ? "%" : ".") + Member;
}

// Related code: each use of the member as written ("s.v[i] (read)").
ZQOpaqueCheckRelatedCode memberUses(const std::string &Member, const std::vector<const Use *> &Uses) {
  ZQOpaqueCheckRelatedCode R = usesRelated("Uses of '" + Member + "' in the loop", Uses);
  for (size_t I = 0; I < Uses.size(); ++I) {
    bool Fortran = Uses[I]->Var->Lang == LangFortran;
    std::string Subscripts;
    for (const AffineForm &S : Uses[I]->Subscripts)
      Subscripts += (Fortran ? (Subscripts.empty() ? "(" : ", ") : "[") + S.Text + (Fortran ? "" : "]");
    if (Fortran && !Subscripts.empty())
      Subscripts += ")";
    std::string &Title = *R.Items[I].Title;
    Title = Member + Subscripts + Title.substr(Uses[I]->Var->Name.size());
  }
  return R;
}

std::shared_ptr<ZQOpaqueCheck> missingDeepCopy(const AnnotatedLoop &A, const VarInfo &V,
                                               const FieldInfo &F,
                                               const std::vector<const Use *> &Uses) {
  bool Fortran = V.Lang == LangFortran, OpenACC = A.Directive.Words.front() == "acc";
  bool Written = std::any_of(Uses.begin(), Uses.end(),
                             [](const Use *U) { return U->Kind != UseKind::Read; });
  std::string Member = memberText(V, F.Name);
  std::string Data = Fortran ? Member : Member + "[start:length]";
  std::string Fix = OpenACC ? std::string(Written ? "copy(" : "copyin(") + Data + ")"
                            : std::string(Written ? "map(tofrom: " : "map(to: ") + Data + ")";
  const Clause *C = wholeCopy(A, V);
  std::string How = C ? "'" + C->Name + "(" + C->Argument + ")' copies" : "The directive copies";
  std::string Kind = Fortran ? (F.Pointer ? "pointer component" : "allocatable component")
                             : "pointer member";
  auto K = newLoopCheck(CheckMissingDeepCopy, A.Directive.Where);
  K->Suggestion = How + " the " + recordWord(V.Lang) + " '" + V.Name + "'" +
                  (C ? "" : " implicitly") + " but not the data of its " + Kind + " '" +
                  F.Name + "', which the loop uses: on the GPU '" + Member +
                  "' still refers to host memory. Copy the data as well, as in '" + Fix + "'";
  K->mutableRelated().push_back(A.directiveRelated());
  K->mutableRelated().push_back(memberUses(Member, Uses));
  return K;
}

// Whether a structure the directive copies without naming it can have
// been mapped nowhere else: a local of the function, or a C structure
// parameter (a copy made by the call), that no call receives and whose
// address is not taken. A global, a Fortran dummy or a C++ parameter (it
// may be a reference) or an object handed to a call may have been mapped
// with its members before (an `enter data` in another file), and then the
// loop finds it present.
bool mappedOnlyHere(const ScopeNode &Loop, const VarInfo &V) {
  if (V.IsGlobal || (V.IsParameter && V.Lang != LangC))
    return false;
  const ScopeNode *Body = &Loop;
  while (Body->IsLoop) {
    std::shared_ptr<ScopeNode> Up = Body->Parent.lock();
    if (!Up)
      return false;
    Body = Up.get();
  }
  for (const Use *U : Body->allUses())
    if (U->Var.get() == &V && U->Escapes)
      return false;
  return true;
}

class GpuDeepCopyChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.offloaded() || defaultPresent(*A))
      return;
    bool OpenACC = A->Directive.Words.front() == "acc";
    // The dereferences of each shallow member, by variable and member.
    std::map<std::pair<const VarInfo *, const FieldInfo *>, std::vector<const Use *>> Derefs;
    for (const Use *U : Loop.allUses()) {
      const VarInfo &V = *U->Var;
      if (U->Member.empty() || !U->IsElement || !V.Type || V.Type->Kind != KindDerived ||
          A->declaredInside(V))
        continue;
      const FieldInfo *F = fieldOf(V, U->Member);
      const Clause *C = F ? wholeCopy(*A, V) : nullptr;
      if (F && shallow(*F, V.Lang, OpenACC) && !deviceAddress(*A, V) &&
          !(C && C->Name == "present") && (C || mappedOnlyHere(Loop, V)))
        Derefs[{&V, F}].push_back(U);
    }
    if (Derefs.empty())
      return;
    std::shared_ptr<const std::string> Text = Texts.text(*Loop.Begin.FilePath);
    if (!Text)
      return;
    FileMappings Mappings(*Text, Loop.Lang);
    // In source order of the first dereference.
    std::vector<std::pair<const VarInfo *, const FieldInfo *>> Order;
    for (const auto &[Key, Uses] : Derefs)
      Order.push_back(Key);
    std::sort(Order.begin(), Order.end(), [&](const auto &L, const auto &R) {
      return Derefs[L].front()->Order < Derefs[R].front()->Order;
    });
    for (const auto &Key : Order)
      if (!Mappings.mapsMember(Key.second->Name))
        Out.push_back(missingDeepCopy(*A, *Key.first, *Key.second, Derefs[Key]));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeGpuDeepCopyChecks() {
  return std::make_unique<GpuDeepCopyChecks>();
}

} // namespace zq
