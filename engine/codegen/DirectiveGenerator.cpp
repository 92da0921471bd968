// Directive insertion above loops.
#include "codegen/DirectiveGenerator.h"
#include "codegen/LoopInterchange.h"

#include "codegen/FortranDirectiveLines.h"

#include "model/MessageId.h"
#include "model/FileText.h"
#include "model/SourceLanguage.h"
#include "zq/zq.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace zq {

namespace {


// A clause text "name(list)" split into its name and list; reductions keep
// their operator in the name ("reduction(+").
std::pair<std::string, std::string> splitClause(const std::string &Clause) {
  size_t Open = Clause.find('(');
  if (Open == std::string::npos || Clause.back() != ')')
    return {Clause, ""};
  std::string Name = Clause.substr(0, Open);
  std::string List = Clause.substr(Open + 1, Clause.size() - Open - 2);
  if (Name == "reduction" || Name == "map") {
    size_t Colon = List.find(':');
    if (Colon != std::string::npos) {
      Name += "(" + List.substr(0, Colon + 1);
      List = List.substr(Colon + 1);
      List.erase(0, List.find_first_not_of(' '));
    }
  }
  return {Name, List};
}

// Clauses of one kind joined: private(a) private(b) -> private(a, b).
std::string mergeClauses(const std::vector<std::string> &Clauses, bool KeepShared) {
  std::vector<std::string> Order;
  std::map<std::string, std::vector<std::string>> Lists;
  for (const std::string &C : Clauses) {
    auto [Name, List] = splitClause(C);
    if (Name == "shared" && !KeepShared)
      continue;
    if (!Lists.count(Name))
      Order.push_back(Name);
    auto &L = Lists[Name];
    if (std::find(L.begin(), L.end(), List) == L.end())
      L.push_back(List);
  }
  std::string Out;
  for (const std::string &Name : Order) {
    std::string Joined;
    for (const std::string &Item : Lists[Name])
      Joined += (Joined.empty() ? "" : ", ") + Item;
    bool Open = Name.find('(') != std::string::npos;
    Out += " " + Name + (Open ? " " : "(") + Joined + ")";
  }
  return Out;
}

class Generator {
public:
  explicit Generator(const ZQOpaqueCodeGenConfig &C) : C(C) {}

  std::unique_ptr<ZQOpaqueCodeGenerator> run() {
    auto G = std::make_unique<ZQOpaqueCodeGenerator>();
    Out = G.get();
    const ScopeNode &L = *C.Loop;
    Out->Path = L.Begin.FilePath.value_or("");
    if (L.Lang == LangFortran) {
      fortran();
      return G;
    }
    std::optional<std::string> Directive = directive();
    if (!Directive || declined())
      return G;
    const std::string *Text = sourceText();
    if (!Text || L.Begin.FileOffset > Text->size() || L.Begin.Column == 0) {
      fail("cannot read '" + Out->Path + "'");
      return G;
    }
    uint64_t LineStart = L.Begin.FileOffset - (L.Begin.Column - 1);
    std::string Indent = Text->substr(LineStart, L.Begin.Column - 1);
    if (Indent.find_first_not_of(" \t") != std::string::npos) {
      fail("the loop does not begin its line");
      return G;
    }
    std::string Insert;
    if (C.Comments)
      Insert += Indent + "// Talvo: inserted by AutoFix\n";
    std::istringstream Lines(*Directive);
    for (std::string Line; std::getline(Lines, Line);)
      Insert += Indent + Line + "\n";
    Out->Edits.push_back({LineStart, 0, Insert});
    atomicUpdates(*Text);
    return G;
  }

private:
  // A Fortran directive: its sentinel, the opening lines' text and the end
  // directives that close the constructs after the loop.
  struct FortranDirective {
    std::string Sentinel;
    std::vector<std::string> Open, Close;
  };

  // "do concurrent" already says its iterations are independent; the
  // OpenMP loop constructs do not take it.
  bool doConcurrent(const std::string &Text) const {
    const ScopeNode &L = *C.Loop;
    uint64_t End = Text.find('\n', L.Begin.FileOffset);
    std::string Line = Text.substr(L.Begin.FileOffset, End == std::string::npos
                                                           ? std::string::npos
                                                           : End - L.Begin.FileOffset);
    for (char &Ch : Line)
      Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
    Line.erase(std::remove_if(Line.begin(), Line.end(), [](char Ch) { return Ch == ' ' || Ch == '\t'; }),
               Line.end());
    return Line.find("doconcurrent") != std::string::npos;
  }

  std::optional<FortranDirective> fortranDirective() {
    bool Candidate = C.Insight.AutoParallelizable;
    bool Simd = C.Insight.Candidates & ZQCandidate_Simd;
    switch (C.Kind) {
    case ZQAutoFix_OmpParallelLoop:
    case ZQAutoFix_OmpPrivatizedParallelLoop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 2;
      return FortranDirective{
          "!$omp",
          {"parallel do" +
           clauses(ZQClause_OmpMultithreading, C.Kind == ZQAutoFix_OmpPrivatizedParallelLoop)},
          {"end parallel do"}};
    case ZQAutoFix_OmpParallelTaskloop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 7;
      return FortranDirective{"!$omp",
                              {"parallel", "single", "taskloop" + clauses(ZQClause_OmpMultithreading, false)},
                              {"end taskloop", "end single", "end parallel"}};
    case ZQAutoFix_OmpTargetParallelLoop: {
      if (!Candidate)
        break;
      Out->MinimumVersion = 6;
      std::string Construct = C.Teams ? "target teams distribute parallel do" : "target parallel do";
      return FortranDirective{"!$omp", {Construct + clauses(ZQClause_OmpOffload, false)},
                              {"end " + Construct}};
    }
    case ZQAutoFix_OmpSimd:
      if (!Simd)
        break;
      Out->MinimumVersion = 6;
      return FortranDirective{"!$omp", {"simd" + clauses(ZQClause_OmpMultithreading, false)},
                              {"end simd"}};
    case ZQAutoFix_AccParallelLoop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 9;
      return FortranDirective{"!$acc", {"parallel loop" + clauses(ZQClause_Acc, false)},
                              {"end parallel loop"}};
    case ZQAutoFix_GnuIvdep:
    case ZQAutoFix_IntelIvdep:
      if (!Simd)
        break;
      Out->MinimumVersion = C.Kind == ZQAutoFix_GnuIvdep ? 13 : 15;
      return FortranDirective{C.Kind == ZQAutoFix_GnuIvdep ? "!GCC$" : "!DIR$", {"ivdep"}, {}};
    default:
      fail("this kind of AutoFix is not available for Fortran loops");
      return std::nullopt;
    }
    fail("the loop cannot take this directive");
    return std::nullopt;
  }

  // The loop header "do [,] v = lo, hi[, step]" rewritten as
  // "do concurrent (v = lo:hi[:step])": the standard's own statement that
  // the iterations are independent, which compilers run in parallel.
  void doConcurrent() {
    const ScopeNode &L = *C.Loop;
    if (!C.Insight.AutoParallelizable) {
      fail("the loop cannot take this directive");
      return;
    }
    for (const ZQOpaqueUsedVariable *U : outsideVariables())
      if (U->Compute == ZQComputePattern_Reduction || U->Compute == ZQComputePattern_Sparse) {
        fail("the loop reduces into '" + U->Var->Name +
             "', which do concurrent cannot express without a reduce locality");
        return;
      }
    const std::string *Text = sourceText();
    if (!Text || L.Begin.FileOffset >= Text->size()) {
      fail("cannot read '" + Out->Path + "'");
      return;
    }
    uint64_t End = Text->find('\n', L.Begin.FileOffset);
    if (End == std::string::npos)
      End = Text->size();
    std::string Header = Text->substr(L.Begin.FileOffset, End - L.Begin.FileOffset);
    auto Concurrent = concurrentHeader(Header);
    if (!Concurrent) {
      fail("the loop header is not of the form 'do variable = first, last[, step]'");
      return;
    }
    Out->Edits.push_back({L.Begin.FileOffset, Concurrent->second, Concurrent->first});
  }

  // The new header and the length of the old one it replaces (up to a
  // trailing comment); empty for labelled, continued or unusual headers.
  static std::optional<std::pair<std::string, uint64_t>> concurrentHeader(const std::string &Line) {
    size_t Stop = Line.find('!');
    std::string Code = Line.substr(0, Stop);
    if (Code.find('&') != std::string::npos || Code.find(';') != std::string::npos)
      return std::nullopt;
    size_t Last = Code.find_last_not_of(" \t\r");
    if (Last == std::string::npos)
      return std::nullopt;
    Code.resize(Last + 1);
    auto Lower = [](std::string T) {
      for (char &Ch : T)
        Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
      return T;
    };
    if (Lower(Code.substr(0, 2)) != "do")
      return std::nullopt;
    size_t Pos = Code.find_first_not_of(" \t", 2);
    if (Pos != std::string::npos && Code[Pos] == ',')
      Pos = Code.find_first_not_of(" \t", Pos + 1);
    size_t Eq = Code.find('=', Pos);
    if (Pos == std::string::npos || Eq == std::string::npos)
      return std::nullopt;
    std::string Var = Code.substr(Pos, Eq - Pos);
    Var.erase(Var.find_last_not_of(" \t") + 1);
    if (Var.empty() || !std::isalpha(static_cast<unsigned char>(Var[0])) ||
        !std::all_of(Var.begin(), Var.end(), [](char Ch) {
          return std::isalnum(static_cast<unsigned char>(Ch)) || Ch == '_';
        }))
      return std::nullopt;
    // The bounds: split at the commas outside parentheses.
    std::vector<std::string> Parts(1);
    int Depth = 0;
    for (char Ch : Code.substr(Eq + 1)) {
      if (Ch == '(' || Ch == '[')
        ++Depth;
      else if (Ch == ')' || Ch == ']')
        --Depth;
      if (Ch == ',' && Depth == 0) {
        Parts.emplace_back();
        continue;
      }
      Parts.back() += Ch;
    }
    if (Parts.size() < 2 || Parts.size() > 3 || Depth != 0)
      return std::nullopt;
    std::string Triplet;
    for (std::string &P : Parts) {
      P.erase(0, P.find_first_not_of(" \t"));
      P.erase(P.find_last_not_of(" \t") + 1);
      if (P.empty() || P.find(':') != std::string::npos)
        return std::nullopt;
      Triplet += (Triplet.empty() ? "" : ":") + P;
    }
    return std::make_pair(Code.substr(0, 2) + " concurrent (" + Var + " = " + Triplet + ")",
                          static_cast<uint64_t>(Code.size()));
  }

  // Directives on the lines before the loop, end directives on the lines
  // after it.
  void fortran() {
    const ScopeNode &L = *C.Loop;
    if (C.Kind == ZQAutoFix_NativeParallel) {
      doConcurrent();
      return;
    }
    std::optional<FortranDirective> D = fortranDirective();
    if (!D || declined())
      return;
    const std::string *Text = sourceText();
    if (!Text || L.Begin.FileOffset > Text->size() || L.Begin.Column == 0 ||
        L.End.FileOffset >= Text->size()) {
      fail("cannot read '" + Out->Path + "'");
      return;
    }
    if (C.Kind != ZQAutoFix_GnuIvdep && C.Kind != ZQAutoFix_IntelIvdep && doConcurrent(*Text)) {
      fail("a do concurrent loop takes no OpenMP or OpenACC loop directive");
      return;
    }
    bool Fixed = isFixedFormFortran(Out->Path);
    uint64_t LineStart = L.Begin.FileOffset - (L.Begin.Column - 1);
    std::string Indent = Text->substr(LineStart, L.Begin.Column - 1);
    if (Indent.find_first_not_of(" \t") != std::string::npos) {
      fail("the loop does not begin its line");
      return;
    }
    // The loop's last line must hold nothing after it but a comment.
    uint64_t AfterEnd = L.End.FileOffset + 1;
    uint64_t LineEnd = Text->find('\n', AfterEnd);
    if (LineEnd == std::string::npos)
      LineEnd = Text->size();
    std::string Rest = Text->substr(AfterEnd, LineEnd - AfterEnd);
    size_t Code = Rest.find_first_not_of(" \t\r");
    if (Code != std::string::npos && Rest[Code] != '!') {
      fail("the loop does not end its line");
      return;
    }
    std::string Insert;
    if (C.Comments)
      Insert += (Fixed ? "" : Indent) + "! Talvo: inserted by AutoFix\n";
    for (const std::string &Line : D->Open)
      Insert += fortranDirectiveLines(D->Sentinel, Line, Indent, Fixed);
    Out->Edits.push_back({LineStart, 0, Insert});
    if (!D->Close.empty()) {
      std::string Closing = LineEnd == Text->size() ? "\n" : "";
      for (const std::string &Line : D->Close)
        Closing += fortranDirectiveLines(D->Sentinel, Line, Indent, Fixed);
      Out->Edits.push_back({LineEnd == Text->size() ? LineEnd : LineEnd + 1, 0, Closing});
    }
    atomicUpdates(*Text);
  }

  // A reduction that no clause can name (a member of a structure) would
  // race without one: no directive then.
  bool declined() {
    if (!Unmappable.empty()) {
      Out->MinimumVersion = 0;
      fail("the length of the array parameter '" + Unmappable +
           "' is unknown, and a data-mapping clause needs it");
      return true;
    }
    if (Unreducible.empty())
      return false;
    Out->MinimumVersion = 0;
    fail("the reduction of '" + Unreducible +
         "' is over a member of a structure, which no reduction clause can name; reduce "
         "into a scalar variable first");
    return true;
  }

  void fail(const std::string &Why) {
    ZQOpaqueMessage M = makeMessage(SeverityWarning, MessageCodeGeneration,
                                    "cannot generate the AutoFix: " + Why, C.Loop->Begin);
    Out->Messages.push_back(std::move(M));
  }

  // Variables declared outside the loop: only they can take clauses.
  std::vector<const ZQOpaqueUsedVariable *> outsideVariables() const {
    std::set<const VarInfo *> Inside;
    for (const VarInfo *V : C.Loop->allDeclared())
      Inside.insert(V);
    std::vector<const ZQOpaqueUsedVariable *> Out;
    for (const ZQOpaqueUsedVariable &U : C.Variables)
      if (!Inside.count(U.Var.get()))
        Out.push_back(&U);
    return Out;
  }

  bool sparse() const {
    return std::any_of(C.Variables.begin(), C.Variables.end(),
                       [](const ZQOpaqueUsedVariable &U) { return U.Compute == ZQComputePattern_Sparse; });
  }

  std::string clauses(int Which, bool KeepShared) {
    std::vector<std::string> All;
    for (const ZQOpaqueUsedVariable *U : outsideVariables()) {
      // Sparse reductions are made safe with atomic updates instead.
      if (U->Compute == ZQComputePattern_Sparse) {
        All.push_back(Which == ZQClause_OmpMultithreading ? "shared(" + U->Var->Name + ")"
                      : Which == ZQClause_Acc             ? "copy(" + U->Var->Name + ")"
                                                          : "map(tofrom: " + U->Var->Name + ")");
        if (Which != ZQClause_OmpMultithreading)
          Out->IncompleteActions |= ZQIncomplete_ArrayRanges;
        continue;
      }
      const std::string &Clause = U->Clauses[Which];
      if (Clause.empty() && U->Compute == ZQComputePattern_Reduction && Unreducible.empty())
        Unreducible = U->Var->Name;
      if (Clause.empty())
        continue;
      if (Which != ZQClause_OmpMultithreading && U->Var->Type->Kind != KindScalar &&
          !U->Footprint) {
        Out->IncompleteActions |= ZQIncomplete_ArrayRanges;
        // A C array parameter is a pointer: compilers map it only with a
        // length, which the analysis could not find.
        bool ArrayParameter = U->Var->IsParameter && U->Var->Lang != LangFortran &&
                              (U->Var->Type->Kind == KindArray || U->Var->Type->Kind == KindDynarray);
        if (ArrayParameter && Unmappable.empty())
          Unmappable = U->Var->Name;
      }
      if (Clause.rfind("reduction(", 0) == 0 && Clause.find('[') != std::string::npos)
        ElementReduction = U->Var->Name;
      All.push_back(Clause);
    }
    for (const std::string &Name : C.ExplicitPrivate)
      All.push_back("private(" + Name + ")");
    return mergeClauses(All, KeepShared);
  }

  std::optional<std::string> directive() {
    bool Candidate = C.Insight.AutoParallelizable;
    switch (C.Kind) {
    case ZQAutoFix_OmpParallelLoop:
    case ZQAutoFix_OmpPrivatizedParallelLoop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 2;
      return "#pragma omp parallel for" +
             clauses(ZQClause_OmpMultithreading, C.Kind == ZQAutoFix_OmpPrivatizedParallelLoop);
    case ZQAutoFix_OmpParallelTaskloop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 7;
      return "#pragma omp parallel\n#pragma omp single\n#pragma omp taskloop" +
             clauses(ZQClause_OmpMultithreading, false);
    case ZQAutoFix_OmpTargetParallelLoop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 6;
      return std::string(C.Teams ? "#pragma omp target teams distribute parallel for"
                                 : "#pragma omp target parallel for") +
             clauses(ZQClause_OmpOffload, false);
    case ZQAutoFix_OmpSimd: {
      if (!(C.Insight.Candidates & ZQCandidate_Simd))
        break;
      Out->MinimumVersion = 6;
      std::string Simd = "#pragma omp simd" + clauses(ZQClause_OmpMultithreading, false);
      // Compilers get reductions over array sections under simd wrong
      // (gcc 12 loses the updates): accumulate into a scalar instead.
      if (!ElementReduction.empty()) {
        Out->MinimumVersion = 0;
        fail("the loop reduces into an element of '" + ElementReduction +
             "', which a simd reduction does not take; accumulate into a scalar variable "
             "first");
        return std::nullopt;
      }
      return Simd;
    }
    case ZQAutoFix_AccParallelLoop:
      if (!Candidate)
        break;
      Out->MinimumVersion = 9;
      return "#pragma acc parallel loop" + clauses(ZQClause_Acc, false);
    case ZQAutoFix_ClangLoopVectorize:
    case ZQAutoFix_GnuIvdep:
    case ZQAutoFix_IntelIvdep:
      if (!(C.Insight.Candidates & ZQCandidate_Simd))
        break;
      Out->MinimumVersion = C.Kind == ZQAutoFix_ClangLoopVectorize ? 16
                            : C.Kind == ZQAutoFix_GnuIvdep         ? 13
                                                                   : 15;
      return C.Kind == ZQAutoFix_ClangLoopVectorize ? "#pragma clang loop vectorize(enable)"
             : C.Kind == ZQAutoFix_GnuIvdep         ? "#pragma GCC ivdep"
                                                    : "#pragma ivdep";
    default:
      fail("this kind of AutoFix is not available for C and C++ loops");
      return std::nullopt;
    }
    fail("the loop cannot take this directive");
    return std::nullopt;
  }

  // A sparse reduction under a parallel loop: each update of the array
  // becomes an atomic update.
  void atomicUpdates(const std::string &Text) {
    if (!sparse() || C.Kind == ZQAutoFix_OmpSimd || C.Kind >= ZQAutoFix_ClangLoopVectorize)
      return;
    bool Fortran = C.Loop->Lang == LangFortran;
    bool Fixed = Fortran && isFixedFormFortran(Out->Path);
    std::string Pragma = C.Kind == ZQAutoFix_AccParallelLoop
                             ? (Fortran ? "!$acc atomic update" : "#pragma acc atomic update")
                             : (Fortran ? "!$omp atomic update" : "#pragma omp atomic update");
    for (const ZQOpaqueUsedVariable &U : C.Variables) {
      if (U.Compute != ZQComputePattern_Sparse)
        continue;
      for (const ZQOpaqueUsedVariableUse &Use : U.Uses) {
        if (Use.Usage != ZQAccessKind_ReadWrite || Use.Where.Column == 0)
          continue;
        uint64_t LineStart = Use.Where.FileOffset - (Use.Where.Column - 1);
        std::string Indent = Text.substr(LineStart, Use.Where.Column - 1);
        if (Indent.find_first_not_of(" \t") != std::string::npos) {
          fail("an update of '" + U.Var->Name + "' does not begin its line");
          Out->Edits.clear();
          return;
        }
        Out->Edits.push_back({LineStart, 0, (Fixed ? "" : Indent) + Pragma + "\n"});
      }
    }
  }

  // The text of the loop's file, shared with the caller when it has it:
  // never copied per loop.
  const std::string *sourceText() {
    if (C.SourceText)
      return C.SourceText.get();
    if (!ReadText)
      ReadText = readFileText(Out->Path);
    return ReadText ? &*ReadText : nullptr;
  }

  const ZQOpaqueCodeGenConfig &C;
  ZQOpaqueCodeGenerator *Out = nullptr;
  std::optional<std::string> ReadText;
  std::string Unreducible; // a reduction variable without a clause
  std::string Unmappable;  // an array parameter without a section
  std::string ElementReduction; // a reduction into an array element
};

} // namespace

std::unique_ptr<ZQOpaqueCodeGenConfig> makeCodeGenConfig(const ZQOpaqueAnalysis &A, int Kind) {
  auto C = std::make_unique<ZQOpaqueCodeGenConfig>();
  C->Kind = Kind;
  C->Loop = A.Insight.Loop;
  C->Insight = A.Insight;
  if (!A.Sections.empty())
    C->Variables = A.Sections.front().Variables;
  return C;
}

std::unique_ptr<ZQOpaqueCodeGenerator> generateCode(const ZQOpaqueCodeGenConfig &Config) {
  if (Config.Kind == ZQAutoFix_LoopInterchange)
    return generateLoopInterchange(Config);
  return Generator(Config).run();
}

const char *describeIncompleteAction(int Bit) {
  switch (Bit) {
  case ZQIncomplete_LiteralArguments:
    return "check that the procedure is not called with literal values";
  case ZQIncomplete_ArrayRanges:
    return "optimize data transfers of arrays: specify the array ranges to transfer";
  default:
    return nullptr;
  }
}

} // namespace zq
