// Functions that use global variables instead of taking them as arguments
// (1), on the model: C functions at the unit stage, Fortran procedures at
// the source stage (where main programs are told apart).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/fortran/FortranIntrinsics.h"
#include "frontend/fortran/ModuleScanner.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace zq {

namespace {

// The stretches of each file that the bodies of a unit's functions cover,
// merged: whether a declaration lies inside a function is one search, not a
// look at every function of the unit.
class FunctionBodies {
public:
  explicit FunctionBodies(const TranslationUnit &Unit) {
    std::map<FilePathRef, std::vector<std::pair<uint64_t, uint64_t>>> All;
    for (const auto &F : Unit.Functions) {
      const ScopeNode &B = *F->Body;
      if (B.Begin.FileOffset <= B.End.FileOffset)
        All[B.Begin.FilePath].push_back({B.Begin.FileOffset, B.End.FileOffset});
    }
    for (auto &[Path, Ranges] : All) {
      std::sort(Ranges.begin(), Ranges.end());
      std::vector<std::pair<uint64_t, uint64_t>> &Merged = ByFile[Path];
      for (const auto &R : Ranges)
        if (!Merged.empty() && R.first <= Merged.back().second)
          Merged.back().second = std::max(Merged.back().second, R.second);
        else
          Merged.push_back(R);
    }
  }

  bool hold(const ZQOpaquePosition &Where) const {
    auto File = ByFile.find(Where.FilePath);
    if (File == ByFile.end())
      return false;
    const auto &Ranges = File->second;
    // The last stretch that begins at or before Where.
    auto It = std::upper_bound(Ranges.begin(), Ranges.end(), Where.FileOffset,
                               [](uint64_t O, const auto &R) { return O < R.first; });
    return It != Ranges.begin() && Where.FileOffset <= std::prev(It)->second;
  }

private:
  std::map<FilePathRef, std::vector<std::pair<uint64_t, uint64_t>>> ByFile;
};

bool hasWord(const std::string &Text, std::string_view Word) {
  for (size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1)) {
    auto Ident = [](char Ch) { return std::isalnum(static_cast<unsigned char>(Ch)) || Ch == '_'; };
    bool Start = At == 0 || !Ident(Text[At - 1]);
    bool End = At + Word.size() == Text.size() || !Ident(Text[At + Word.size()]);
    if (Start && End)
      return true;
  }
  return false;
}

// A C global of the project: declared outside every function, in the file
// or one of the project's own headers (not a system header's `stderr`), and
// not const-qualified.
bool projectGlobalC(const TranslationUnit &Unit, const FunctionBodies &Bodies, const VarInfo &V) {
  if (!V.IsGlobal || !V.Declaration.Valid || !V.Declaration.FilePath || Bodies.hold(V.Declaration))
    return false;
  const std::string &File = *V.Declaration.FilePath;
  if (File != Unit.Path && std::find(Unit.Includes.begin(), Unit.Includes.end(), File) == Unit.Includes.end())
    return false;
  return V.Type && V.Type->Valid && !hasWord(V.Type->Spelling, "const");
}

// How a function uses one global: its first use and whether it reads or
// changes it.
struct GlobalUse {
  const Use *First = nullptr;
  bool Reads = false, Writes = false;
};

// The global variables of a function in order of first use.
std::vector<std::pair<const VarInfo *, GlobalUse>>
globalsOf(const ZQOpaqueFunction &F, const std::function<bool(const VarInfo &)> &Global) {
  std::vector<std::pair<const VarInfo *, GlobalUse>> Out;
  std::map<const VarInfo *, size_t> Index;
  for (const Use *U : F.Body->allUses()) {
    if (!U->Var || !Global(*U->Var))
      continue;
    auto [It, New] = Index.try_emplace(U->Var.get(), Out.size());
    if (New)
      Out.push_back({U->Var.get(), GlobalUse{U}});
    GlobalUse &G = Out[It->second].second;
    G.Reads |= U->Kind != UseKind::Write;
    G.Writes |= U->Kind != UseKind::Read || U->Escapes;
  }
  return Out;
}

std::string quotedList(const std::vector<std::string> &Names) {
  std::string Out;
  for (size_t I = 0; I < Names.size(); ++I)
    Out += (I == 0 ? "" : I + 1 == Names.size() ? " and " : ", ") + ("'" + Names[I] + "'");
  return Out;
}

void report(const ZQOpaqueFunction &F, const std::string &Name,
            const std::vector<std::pair<const VarInfo *, GlobalUse>> &Globals, CheckCollector &Out,
            ZQOpaqueCheckAutoFixContext X) {
  if (Globals.empty())
    return;
  std::vector<std::string> Names;
  ZQOpaqueCheckRelatedCode Related;
  Related.Subtitle = "Global variables used in '" + Name + "', at their first use";
  for (const auto &[V, G] : Globals) {
    Names.push_back(V->Name);
    const char *How = G.Reads && G.Writes ? "read and written" : G.Writes ? "written" : "read";
    Related.Items.push_back({G.First->Where, V->Name + " (" + How + ")"});
  }
  ZQOpaqueCheck &C = Out.functionCheck(CheckGlobalVariables, Globals.front().second.First->Where);
  bool One = Names.size() == 1;
  C.Suggestion = "Pass " + quotedList(Names) + " to '" + Name + "' as " +
                 (One ? "an argument instead of using it as a global variable"
                      : "arguments instead of using them as global variables");
  C.mutableRelated().push_back(std::move(Related));
  C.Context = std::move(X);
}

class GlobalVariableChecks final : public CheckDetector {
public:
  void unit(const TranslationUnit &Unit, CheckCollector &Out) const override {
    FunctionBodies Bodies(Unit);
    for (const auto &F : Unit.Functions) {
      // C only (C++ members and namespaces need another rule); `main` owns
      // the program's state.
      if (F->Lang != LangC || F->Name == "main")
        continue;
      ZQOpaqueCheckAutoFixContext X;
      X.ProcedureName = F->Name;
      X.Procedure = F->Position;
      report(*F, F->Name, globalsOf(*F, [&](const VarInfo &V) { return projectGlobalC(Unit, Bodies, V); }),
             Out, std::move(X));
    }
  }

  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    FunctionBodies Bodies(Source.Unit);
    for (const auto &U : R.units()) {
      if (!U->isProcedure())
        continue;
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      ZQOpaqueCheckAutoFixContext X;
      R.setProcedure(X, *U);
      report(*F, U->Name, fortranGlobals(Source.Unit, Bodies, *F, intrinsicNames(R, *U)), Out,
             std::move(X));
    }
  }

private:
  // Module variables: those of a module of the file (declared outside every
  // procedure), and names that implicit none leaves to a module of another
  // file, when some use reads or writes them directly (a name only passed
  // as an argument may be a module procedure).
  // The names a unit takes from the compiler's modules (iso_fortran_env,
  // iso_c_binding, ...), whose variables are named constants: those of
  // `only` lists of the unit and its hosts; nullopt when a `use` without
  // `only` may bring any name.
  static std::optional<std::set<std::string>> intrinsicNames(const FortranReader &R,
                                                             const FortranUnit &U) {
    std::set<std::string> Out;
    for (const FortranUnit *H = &U; H; H = H->Host)
      for (SyntaxNode S : H->Nodes) {
        if (!is(S, "use_statement"))
          continue;
        SyntaxNode Module = childOfType(S, "module_name");
        bool Intrinsic = false;
        for (const SyntaxChild &K : childrenOf(S))
          Intrinsic = Intrinsic || lowerName(R.text(K.Node)) == "intrinsic";
        if (isNull(Module) || !(Intrinsic || isIntrinsicModule(R.lower(Module))))
          continue;
        SyntaxNode Only = childOfType(S, "included_items");
        if (isNull(Only))
          return std::nullopt;
        for (SyntaxNode N : namedChildren(Only)) {
          if (is(N, "use_alias"))
            N = childOfType(N, "local_name");
          if (!isNull(N))
            Out.insert(R.lower(N));
        }
      }
    return Out;
  }

  static std::vector<std::pair<const VarInfo *, GlobalUse>>
  fortranGlobals(const TranslationUnit &Unit, const FunctionBodies &Bodies,
                 const ZQOpaqueFunction &F, const std::optional<std::set<std::string>> &Intrinsic) {
    std::set<const VarInfo *> Direct, Elements;
    for (const Use *U : F.Body->allUses())
      if (U->Var) {
        if (!U->Escapes)
          Direct.insert(U->Var.get());
        if (U->IsElement)
          Elements.insert(U->Var.get());
      }
    return globalsOf(F, [&](const VarInfo &V) {
      if (!V.IsGlobal || !V.Declaration.Valid || !V.Type)
        return false;
      if (!V.Type->Valid)
        // From a module of another file: a function reference looks like an
        // element, a procedure name like an argument; the compiler's modules
        // hold named constants, which another module may pass on.
        return Direct.count(&V) && !Elements.count(&V) && Intrinsic &&
               !Intrinsic->count(lowerName(V.Name)) &&
               !isIntrinsicModuleConstant(lowerName(V.Name));
      return !Bodies.hold(V.Declaration);
    });
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeGlobalVariableChecks() {
  return std::make_unique<GlobalVariableChecks>();
}

} // namespace zq
