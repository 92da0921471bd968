// Directive insertion above loops.
#include "codegen/DirectiveGenerator.h"
#include "analysis/ValueAfterLoop.h"
#include "codegen/LoopInterchange.h"

#include "codegen/FortranDirectiveLines.h"
#include "frontend/fortran/FixedForm.h"

#include "model/MessageId.h"
#include "model/NameChars.h"
#include "model/FileText.h"
#include "model/FortranComment.h"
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
  if (Name == "reduction" || Name == "map" || Name == "in_reduction" || Name == "task_reduction") {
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

// Codes of the minimum software versions the library reports.
constexpr int OpenMP45 = 7, OpenMP50 = 8, OpenACC27 = 12;

// The variable a clause item names: "a" of "a", "a[0:n]" and "a(1:n)".
std::string sectionBase(const std::string &Item) {
  size_t End = Item.find_first_of("[( ");
  return Item.substr(0, End);
}

// The offset past a comment or blank run that starts at Pos.
size_t skipCBlanksAndComments(const std::string &Text, size_t Pos) {
  while (Pos < Text.size()) {
    if (std::isspace(static_cast<unsigned char>(Text[Pos]))) {
      ++Pos;
    } else if (Text.compare(Pos, 2, "//") == 0) {
      Pos = Text.find('\n', Pos);
    } else if (Text.compare(Pos, 2, "/*") == 0) {
      size_t End = Text.find("*/", Pos + 2);
      Pos = End == std::string::npos ? End : End + 2;
    } else {
      break;
    }
  }
  return std::min(Pos, Text.size());
}

// Where the body of the C "for" loop at For begins: after the parenthesis
// that closes its header.
std::optional<size_t> forBodyOffset(const std::string &Text, size_t For) {
  if (Text.compare(For, 3, "for") != 0)
    return std::nullopt;
  size_t Pos = skipCBlanksAndComments(Text, For + 3);
  if (Pos >= Text.size() || Text[Pos] != '(')
    return std::nullopt;
  int Depth = 0;
  for (; Pos < Text.size(); ++Pos) {
    char Ch = Text[Pos];
    if (Ch == '"' || Ch == '\'') {
      for (++Pos; Pos < Text.size() && Text[Pos] != Ch; ++Pos)
        if (Text[Pos] == '\\')
          ++Pos;
      continue;
    }
    if (Ch == '/' && (Text.compare(Pos, 2, "//") == 0 || Text.compare(Pos, 2, "/*") == 0)) {
      Pos = skipCBlanksAndComments(Text, Pos) - 1;
      continue;
    }
    Depth += Ch == '(' ? 1 : Ch == ')' ? -1 : 0;
    if (Depth == 0)
      break;
  }
  if (Pos >= Text.size())
    return std::nullopt;
  size_t Body = skipCBlanksAndComments(Text, Pos + 1);
  if (Body >= Text.size() || Text[Body] == '#')
    return std::nullopt;
  return Body;
}

// The line of Text that holds Offset, and where it begins.
std::pair<size_t, std::string> lineAt(const std::string &Text, size_t Offset) {
  size_t Begin = Text.rfind('\n', Offset == 0 ? 0 : Offset - 1);
  Begin = Begin == std::string::npos || Offset == 0 ? 0 : Begin + 1;
  size_t End = Text.find('\n', Offset);
  return {Begin, Text.substr(Begin, End == std::string::npos ? std::string::npos : End - Begin)};
}

std::string lowered(std::string T) {
  for (char &Ch : T)
    Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
  return T;
}

/// Where \p Name followed by "(" starts in \p Lowered (lower-case text) as
/// a whole name, not the end of a longer one; npos when it does not.
size_t findArrayReference(const std::string &Lowered, const std::string &Name) {
  std::string Reference = lowered(Name) + "(";
  size_t At = Lowered.find(Reference);
  while (At != std::string::npos && At > 0 &&
         (std::isalnum(static_cast<unsigned char>(Lowered[At - 1])) || Lowered[At - 1] == '_'))
    At = Lowered.find(Reference, At + 1);
  return At;
}

class Generator {
public:
  explicit Generator(const ZQOpaqueCodeGenConfig &C) : C(C) {}

  std::unique_ptr<ZQOpaqueCodeGenerator> run() {
    auto G = std::make_unique<ZQOpaqueCodeGenerator>();
    Out = G.get();
    const ScopeNode &L = *C.Loop;
    Out->Path = L.Begin.FilePath.value_or("");
    if (L.takenInByEnclosingDirective()) {
      fail("the loop is taken in by the collapse or tile clause of the directive of a loop "
           "around it");
      return G;
    }
    if (L.Lang == LangFortran) {
      fortran();
      return G;
    }
    if (C.Kind == ZQAutoFix_OmpParallelTasking) {
      tasking();
      return G;
    }
    std::optional<std::string> Directive = directive();
    if (!Directive || declined())
      return G;
    raiseVersionForClauses();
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
    if (std::optional<std::string> Counter = startReadsCounter(*Text)) {
      fail("the start value of the loop reads its counter '" + *Counter +
           "', which a loop under a directive may not");
      return G;
    }
    std::string Insert;
    if (C.Comments)
      Insert += Indent + "// Talvo: inserted by AutoFix\n";
    std::istringstream Lines(*Directive);
    for (std::string Line; std::getline(Lines, Line);)
      Insert += Indent + Line + "\n";
    Out->Edits.push_back({LineStart, 0, Insert});
    unwrapTest(*Text);
    atomicUpdates(*Text);
    return G;
  }

private:
  // The counter of a for loop, when the expression that starts it reads it
  // ("for (n = n - 2; n >= 0; n--)"): OpenMP and OpenACC take the start as
  // an expression the loop's iterations do not change, and compilers reject
  // one that refers to the counter.
  std::optional<std::string> startReadsCounter(const std::string &Text) const {
    const ScopeNode &L = *C.Loop;
    const VarInfo *Counter = L.Induction.get();
    size_t At = L.Begin.FileOffset;
    if (!Counter || Counter->Name.empty() || Text.compare(At, 3, "for") != 0)
      return std::nullopt;
    size_t Open = Text.find_first_not_of(" \t\r\n", At + 3);
    if (Open == std::string::npos || Text[Open] != '(')
      return std::nullopt;
    size_t Semicolon = Text.find(';', Open);
    if (Semicolon == std::string::npos)
      return std::nullopt;
    std::string_view Init(Text.data() + Open + 1, Semicolon - Open - 1);
    // The value assigned: what follows the first '=' that is no comparison.
    size_t Equals = Init.find('=');
    if (Equals == std::string_view::npos || Equals + 1 >= Init.size() || Init[Equals + 1] == '=')
      return std::nullopt;
    std::string_view Value = Init.substr(Equals + 1);
    auto word = [](char Ch) { return std::isalnum(static_cast<unsigned char>(Ch)) || Ch == '_'; };
    for (size_t P = Value.find(Counter->Name); P != std::string_view::npos;
         P = Value.find(Counter->Name, P + 1)) {
      size_t E = P + Counter->Name.size();
      if ((P == 0 || !word(Value[P - 1])) && (E == Value.size() || !word(Value[E])))
        return Counter->Name;
    }
    return std::nullopt;
  }

  // OpenMP takes the test of a for loop only as a comparison: compilers
  // reject "for (i = 0; (i < n); i++)" under a directive, which the
  // analysis reads as the same loop. The parentheses around the whole test
  // go.
  void unwrapTest(const std::string &Text) {
    const ScopeNode &L = *C.Loop;
    size_t At = L.Begin.FileOffset;
    if (Text.compare(At, 3, "for") != 0)
      return;
    size_t Open = Text.find_first_not_of(" \t\r\n", At + 3);
    if (Open == std::string::npos || Text[Open] != '(')
      return;
    // The test lies between the header's two semicolons.
    std::vector<size_t> Semicolons;
    for (size_t I = Open, Depth = 0; I < Text.size() && Semicolons.size() < 2; ++I) {
      char Ch = Text[I];
      if (Ch == '"' || Ch == '\'' || (Ch == '/' && I + 1 < Text.size() &&
                                        (Text[I + 1] == '*' || Text[I + 1] == '/')))
        return; // literals and comments in the header: left as written
      if (Ch == '(')
        ++Depth;
      else if (Ch == ')' && --Depth == 0)
        return;
      else if (Ch == ';' && Depth == 1)
        Semicolons.push_back(I);
    }
    if (Semicolons.size() != 2)
      return;
    auto blank = [&](size_t I) { return std::isspace(static_cast<unsigned char>(Text[I])); };
    size_t Begin = Semicolons[0] + 1, End = Semicolons[1];
    for (;;) {
      while (Begin < End && blank(Begin))
        ++Begin;
      while (End > Begin && blank(End - 1))
        --End;
      if (Begin == End || Text[Begin] != '(')
        return;
      size_t Close = Begin;
      for (size_t Depth = 0; Close < End; ++Close)
        if (Text[Close] == '(')
          ++Depth;
        else if (Text[Close] == ')' && --Depth == 0)
          break;
      if (Close != End - 1)
        return;
      Out->Edits.push_back({Begin, 1, ""});
      Out->Edits.push_back({Close, 1, ""});
      ++Begin;
      --End;
    }
  }

  // A Fortran directive: its sentinel, the opening lines' text and the end
  // directives that close the constructs after the loop.
  struct FortranDirective {
    std::string Sentinel;
    std::vector<std::string> Open, Close;
  };

  // The OpenMP block construct of a Fortran source that is open at offset
  // At ("critical" between "!$omp critical" and "!$omp end critical"), the
  // innermost; empty when none is. Only constructs that an end directive
  // closes count.
  static std::string enclosingOmpRegion(const std::string &Text, uint64_t At) {
    static const char *const Blocks[] = {"critical", "parallel", "single",   "master",
                                         "masked",   "task",     "taskgroup", "sections",
                                         "workshare", "target",  "teams",    "ordered"};
    std::vector<std::string> Open;
    for (size_t Line = 0; Line < At && Line < Text.size();) {
      size_t End = std::min(Text.find('\n', Line), Text.size());
      std::string L = lowered(Text.substr(Line, End - Line));
      size_t First = L.find_first_not_of(" \t");
      bool Sentinel = First != std::string::npos &&
                      (L.compare(First, 5, "!$omp") == 0 ||
                       (First == 0 && (L.compare(0, 5, "c$omp") == 0 || L.compare(0, 5, "*$omp") == 0)));
      Line = End + 1;
      if (!Sentinel || L.size() <= First + 5 || L[First + 5] == '&')
        continue;
      // The directive's words, each up to a parenthesis or comma.
      std::vector<std::string> Words;
      for (size_t I = First + 5; I < L.size();) {
        while (I < L.size() && !std::isalpha(static_cast<unsigned char>(L[I])) && L[I] != '!')
          ++I;
        if (I >= L.size() || L[I] == '!')
          break;
        size_t J = I;
        while (J < L.size() && (std::isalpha(static_cast<unsigned char>(L[J])) || L[J] == '_'))
          ++J;
        Words.push_back(L.substr(I, J - I));
        // Skip a parenthesised argument, "critical(name)".
        if (J < L.size() && L[J] == '(') {
          size_t Close = L.find(')', J);
          J = Close == std::string::npos ? L.size() : Close + 1;
        }
        I = J;
      }
      bool Closing = !Words.empty() && Words[0] == "end";
      if (Closing)
        Words.erase(Words.begin());
      if (Words.empty())
        continue;
      const std::string &Word = Words[0];
      std::string Next = Words.size() > 1 ? Words[1] : "";
      // "parallel do", "target teams distribute ..." and the like are loop
      // constructs that end with their loop, not blocks.
      static const char *const LoopWords[] = {"do",   "loop",     "distribute", "teams",
                                              "parallel", "simd", "sections",   "workshare",
                                              "taskloop", "for"};
      bool Block = std::find(std::begin(Blocks), std::end(Blocks), Word) != std::end(Blocks) &&
                   std::find(std::begin(LoopWords), std::end(LoopWords), Next) ==
                       std::end(LoopWords);
      if (!Block)
        continue;
      if (!Closing) {
        Open.push_back(Word);
      } else {
        auto It = std::find(Open.rbegin(), Open.rend(), Word);
        if (It != Open.rend())
          Open.erase(std::next(It).base(), Open.end());
      }
    }
    return Open.empty() ? std::string() : Open.back();
  }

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
    case ZQAutoFix_OmpParallelTaskloop: {
      if (!Candidate)
        break;
      Out->MinimumVersion = 7;
      std::string Taskloop = "taskloop" + clauses(ZQClause_OmpMultithreading, false);
      // gfortran crashes or loses updates on taskloop reductions over arrays.
      if (!ArrayReduction.empty()) {
        Out->MinimumVersion = 0;
        fail("the loop reduces into the array '" + ArrayReduction +
             "', which Fortran compilers do not reduce right on a taskloop; accumulate into "
             "a scalar variable first");
        return std::nullopt;
      }
      return FortranDirective{"!$omp", {"parallel", "single", Taskloop},
                              {"end taskloop", "end single", "end parallel"}};
    }
    case ZQAutoFix_OmpTargetParallelLoop: {
      if (!Candidate)
        break;
      Out->MinimumVersion = 6;
      std::string Construct = C.Teams ? "target teams distribute parallel do" : "target parallel do";
      return FortranDirective{"!$omp", {Construct + clauses(ZQClause_OmpOffload, false)},
                              {"end " + Construct}};
    }
    case ZQAutoFix_OmpSimd: {
      if (!Simd)
        break;
      Out->MinimumVersion = 6;
      std::string Simd = "simd" + clauses(ZQClause_OmpMultithreading, false);
      // A Fortran reduction names the whole array: every SIMD lane gets a
      // private copy of it on the stack, and inside a parallel loop the
      // threads would race on the shared array it combines into.
      if (!ArrayReduction.empty()) {
        Out->MinimumVersion = 0;
        fail("the loop reduces into the array '" + ArrayReduction +
             "', which a simd reduction would copy whole for every lane; accumulate into a "
             "scalar variable first");
        return std::nullopt;
      }
      return FortranDirective{"!$omp", {Simd}, {"end simd"}};
    }
    case ZQAutoFix_AccParallelLoop:
      if (!Candidate)
        break;
    {
      Out->MinimumVersion = 9;
      std::string Loop = "parallel loop" + clauses(ZQClause_Acc, false);
      // Reductions over whole arrays came with OpenACC 2.7, which Fortran
      // compilers do not take yet (gfortran rejects the clause).
      if (!ArrayReduction.empty()) {
        Out->MinimumVersion = 0;
        fail("the loop reduces into the array '" + ArrayReduction +
             "', which Fortran compilers do not take in an OpenACC reduction clause; "
             "accumulate into a scalar variable first");
        return std::nullopt;
      }
      return FortranDirective{"!$acc", {Loop}, {"end parallel loop"}};
    }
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
    // In fixed form a header may go on on a line with a mark in column 6.
    bool Fixed = isFixedFormFortran(Out->Path);
    if (Fixed && End < Text->size()) {
      size_t Next = End + 1;
      size_t NextEnd = std::min(Text->find('\n', Next), Text->size());
      if (isFixedFormContinuation(std::string_view(*Text).substr(Next, NextEnd - Next))) {
        fail("the loop header goes on on a continuation line");
        return;
      }
    }
    auto Concurrent = concurrentHeader(Header);
    if (!Concurrent) {
      fail("the loop header is not of the form 'do variable = first, last[, step]'");
      return;
    }
    if (Fixed && L.Begin.Column - 1 + Concurrent->first.size() > 72) {
      fail("the header 'do concurrent' would pass column 72");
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
    if (C.Kind == ZQAutoFix_OmpParallelTasking) {
      tasking();
      return;
    }
    std::optional<FortranDirective> D = fortranDirective();
    if (!D || declined())
      return;
    raiseVersionForClauses();
    const std::string *Text = sourceText();
    if (!Text || L.Begin.FileOffset > Text->size() || L.Begin.Column == 0 ||
        L.End.FileOffset >= Text->size()) {
      fail("cannot read '" + Out->Path + "'");
      return;
    }
    if (C.Kind == ZQAutoFix_AccParallelLoop) {
      std::string Region = enclosingOmpRegion(*Text, L.Begin.FileOffset);
      if (!Region.empty()) {
        fail("the loop lies inside the OpenMP '" + Region +
             "' construct, and compilers take no OpenACC construct inside an OpenMP one");
        Out->MinimumVersion = 0;
        return;
      }
    }
    if (doConcurrent(*Text)) {
      // The statement itself says that the iterations are independent, and
      // gfortran rejects an ivdep directive before it.
      fail(C.Kind == ZQAutoFix_GnuIvdep || C.Kind == ZQAutoFix_IntelIvdep
               ? "a do concurrent loop already declares its iterations independent and "
                 "takes no ivdep directive"
               : "a do concurrent loop takes no OpenMP or OpenACC loop directive");
      Out->MinimumVersion = 0;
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
    // Labelled loops that end on one statement ("do 10 j" / "do 10 i" /
    // "10 continue"): a line after it lies outside the loop around this one
    // too. A loop construct's end directive may be left out; the end of a
    // block construct may not.
    if (endsWithEnclosingLoop(L)) {
      if (D->Close.size() > 1) {
        fail("the loop shares its last statement with the loop around it, which leaves no "
             "place for the directives that close the construct");
        return;
      }
      D->Close.clear();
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

  // Whether the loop ends on the statement that ends the loop around it.
  static bool endsWithEnclosingLoop(const ScopeNode &L) {
    for (ScopeRef P = L.Parent.lock(); P; P = P->Parent.lock())
      if (P->IsLoop)
        return P->End.FilePath == L.End.FilePath && P->End.FileOffset == L.End.FileOffset;
    return false;
  }

  // The clauses of the task that runs one iteration and of the taskgroup
  // that combines its reductions; empty when tasks cannot run the loop.
  std::optional<std::pair<std::string, std::string>> taskClauses() {
    std::vector<std::string> Task, Group;
    const VarInfo *Index = C.Loop->Induction.get();
    if (Index)
      Task.push_back("firstprivate(" + Index->Name + ")");
    Out->MinimumVersion = 4;
    for (const ZQOpaqueUsedVariable *U : outsideVariables()) {
      if (U->Var.get() == Index)
        continue;
      const std::string &Name = U->Var->Name;
      // Sparse reductions are made safe with atomic updates.
      if (U->Compute == ZQComputePattern_Sparse) {
        Out->MinimumVersion = std::max(Out->MinimumVersion, 5);
        continue;
      }
      const std::string &Clause = U->Clauses[ZQClause_OmpMultithreading];
      if (Clause.rfind("private(", 0) == 0) {
        Task.push_back(Clause);
      } else if (Clause.rfind("lastprivate(", 0) == 0) {
        fail("'" + Name + "' keeps the value of the last iteration after the loop, which "
             "tasks do not give back");
        return std::nullopt;
      } else if (U->Compute == ZQComputePattern_Reduction) {
        if (Clause.rfind("reduction(", 0) != 0) {
          Unreducible = Name;
          declined();
          return std::nullopt;
        }
        if (readsBesideReduction(*U)) {
          ReadReduction = Name;
          declined();
          return std::nullopt;
        }
        if (U->Var->Type->Kind != KindScalar) {
          fail("the loop reduces into the array '" + Name +
               "', and tasks take reductions of scalar variables only");
          return std::nullopt;
        }
        Group.push_back("task_" + Clause);
        Task.push_back("in_" + Clause);
        Out->MinimumVersion = 8;
      }
    }
    return std::make_pair(mergeClauses(Task, false), mergeClauses(Group, false));
  }

  // One task per iteration: a single thread of a parallel region runs the
  // loop and creates the tasks, which the region's threads run; a
  // taskgroup combines the reductions. The region ends when every task has.
  void tasking() {
    const ScopeNode &L = *C.Loop;
    bool Fortran = L.Lang == LangFortran;
    if (!C.Insight.AutoParallelizable || !L.Countable) {
      fail("the loop cannot take this directive");
      return;
    }
    const std::string *Text = sourceText();
    if (!Text || L.Begin.FileOffset >= Text->size() || L.Begin.Column == 0 ||
        L.End.FileOffset >= Text->size()) {
      fail("cannot read '" + Out->Path + "'");
      return;
    }
    if (Fortran && doConcurrent(*Text)) {
      fail("a do concurrent loop takes no OpenMP or OpenACC loop directive");
      return;
    }
    auto Clauses = taskClauses();
    if (!Clauses) {
      Out->MinimumVersion = 0;
      return;
    }
    auto [Task, Group] = *Clauses;
    uint64_t LineStart = L.Begin.FileOffset - (L.Begin.Column - 1);
    std::string Indent = Text->substr(LineStart, L.Begin.Column - 1);
    if (Indent.find_first_not_of(" \t") != std::string::npos) {
      fail("the loop does not begin its line");
      return;
    }
    std::vector<std::string> Open = {"parallel", "single"}, Close = {"end single", "end parallel"};
    if (!Group.empty()) {
      Open.push_back("taskgroup" + Group);
      Close.insert(Close.begin(), "end taskgroup");
    }
    bool Ok = Fortran ? fortranTasks(*Text, Indent, Open, Close, Task)
                      : cTasks(*Text, Indent, Open, Task);
    if (!Ok) {
      Out->Edits.clear();
      Out->MinimumVersion = 0;
      return;
    }
    atomicUpdates(*Text);
    if (Out->Edits.empty())
      Out->MinimumVersion = 0;
  }

  bool cTasks(const std::string &Text, const std::string &Indent,
              const std::vector<std::string> &Open, const std::string &Task) {
    const ScopeNode &L = *C.Loop;
    std::optional<size_t> Body = forBodyOffset(Text, L.Begin.FileOffset);
    if (!Body || *Body > L.End.FileOffset) {
      fail("the loop is not a 'for' loop whose body tasks can run");
      return false;
    }
    uint64_t LineStart = L.Begin.FileOffset - (L.Begin.Column - 1);
    std::string Before = C.Comments ? Indent + "// Talvo: inserted by AutoFix\n" : "";
    for (const std::string &D : Open)
      Before += Indent + "#pragma omp " + D + "\n";
    Out->Edits.push_back({LineStart, 0, Before});
    auto [BodyLine, Line] = lineAt(Text, *Body);
    std::string BodyIndent = Text.substr(BodyLine, *Body - BodyLine);
    if (BodyLine > L.Begin.FileOffset && BodyIndent.find_first_not_of(" \t") == std::string::npos)
      Out->Edits.push_back({BodyLine, 0, BodyIndent + "#pragma omp task" + Task + "\n"});
    else
      Out->Edits.push_back({*Body, 0, "\n" + Indent + "#pragma omp task" + Task + "\n" + Indent});
    return true;
  }

  bool fortranTasks(const std::string &Text, const std::string &Indent,
                    const std::vector<std::string> &Open, const std::vector<std::string> &Close,
                    const std::string &Task) {
    const ScopeNode &L = *C.Loop;
    bool Fixed = isFixedFormFortran(Out->Path);
    auto [HeaderStart, Header] = lineAt(Text, L.Begin.FileOffset);
    auto [LastStart, Last] = lineAt(Text, L.End.FileOffset);
    uint64_t HeaderEnd = HeaderStart + Header.size();
    std::string Code = lowered(Header.substr(0, Header.find('!')));
    std::string LastCode = lowered(Last.substr(0, Last.find('!')));
    LastCode.erase(0, LastCode.find_first_not_of(" \t0123456789"));
    // The next line continues the header in fixed form when its sixth
    // column holds a mark.
    std::string Next = lineAt(Text, std::min<size_t>(HeaderEnd + 1, Text.size())).second;
    bool Continued = Code.find('&') != std::string::npos ||
                     (Fixed && Next.size() > 5 && Next[0] != 'c' && Next[0] != 'C' &&
                      Next[0] != '*' && Next[0] != '!' && Next[5] != ' ' && Next[5] != '0');
    if (HeaderEnd >= Text.size() || LastStart <= HeaderStart || Continued ||
        Code.find(';') != std::string::npos || LastCode.rfind("end", 0) != 0) {
      fail("the loop is not a 'do' ... 'end do' block whose body tasks can run");
      return false;
    }
    uint64_t AfterEnd = LastStart + Last.size();
    std::string Before = C.Comments ? (Fixed ? "" : Indent) + "! Talvo: inserted by AutoFix\n" : "";
    for (const std::string &D : Open)
      Before += fortranDirectiveLines("!$omp", D, Indent, Fixed);
    Out->Edits.push_back({HeaderStart, 0, Before});
    // The task directives take the indentation of the body.
    std::string Inner = Next.substr(0, Next.find_first_not_of(" \t"));
    if (Inner.size() <= Indent.size() || Inner.size() == Next.size())
      Inner = Indent;
    Out->Edits.push_back({HeaderEnd + 1, 0, fortranDirectiveLines("!$omp", "task" + Task, Inner, Fixed)});
    Out->Edits.push_back({LastStart, 0, fortranDirectiveLines("!$omp", "end task", Inner, Fixed)});
    std::string After = AfterEnd >= Text.size() ? "\n" : "";
    for (const std::string &D : Close)
      After += fortranDirectiveLines("!$omp", D, Indent, Fixed);
    Out->Edits.push_back({AfterEnd >= Text.size() ? Text.size() : AfterEnd + 1, 0, After});
    return true;
  }

  // A reduction that no clause can name (a member of a structure) would
  // race without one: no directive then.
  bool declined() {
    if (!LastValue.empty()) {
      Out->MinimumVersion = 0;
      fail("'" + LastValue + "' keeps the value of the last iteration after the loop, which "
           "OpenACC does not give back");
      return true;
    }
    if (!CompilerFault.empty()) {
      Out->MinimumVersion = 0;
      fail(CompilerFault);
      return true;
    }
    if (!GlobalReduction.empty()) {
      Out->MinimumVersion = 0;
      fail("the loop reduces into the global array '" + GlobalReduction +
           "', which has no storage on the device unless it is declared with 'declare "
           "target'");
      return true;
    }
    if (!PointerStore.empty()) {
      Out->MinimumVersion = 0;
      fail("the loop stores addresses into '" + PointerStore +
           "'; an address taken on a device with memory of its own does not point "
           "into the host's data");
      return true;
    }
    if (!Frozen.empty()) {
      Out->MinimumVersion = 0;
      fail("the extent of the array '" + Frozen +
           "' is not written in its declaration as the clause needs it; a number would "
           "fix the problem size");
      return true;
    }
    if (!ReadReduction.empty()) {
      Out->MinimumVersion = 0;
      fail("the loop reduces into one element of '" + ReadReduction +
           "' and reads other elements of it, which the private copies of a reduction "
           "clause would hide; accumulate into a scalar variable first");
      return true;
    }
    if (!Unmappable.empty()) {
      Out->MinimumVersion = 0;
      fail(C.Loop->Lang == LangFortran
               ? "the part of the assumed-size array '" + Unmappable +
                     "' that the loop touches is not known, and a data-mapping clause needs "
                     "its bounds (the whole array has no size to map)"
           : UnmappablePointer
               ? "the length of the data that '" + Unmappable +
                     "' points to is unknown, and a data-mapping clause needs it"
               : "the length of the array parameter '" + Unmappable +
                     "' is unknown, and a data-mapping clause needs it");
      return true;
    }
    if (!UnmappedBoundArray.empty()) {
      Out->MinimumVersion = 0;
      fail("the loop's bounds or a data-mapping clause read elements of the assumed-size "
           "array '" + UnmappedBoundArray +
           "', which the device would then need mapped, and the whole array has no size to "
           "map; read the elements into scalar variables first");
      return true;
    }
    if (!AssumedSizeReduction.empty()) {
      Out->MinimumVersion = 0;
      fail("the loop reduces into the assumed-size array '" + AssumedSizeReduction +
           "', which a reduction clause cannot name (the whole array has no size); "
           "accumulate into a scalar variable first");
      return true;
    }
    if (!PointerReduction.empty()) {
      Out->MinimumVersion = 0;
      fail("the loop reduces into the pointer '" + PointerReduction +
           "', which a reduction clause cannot name; accumulate into a scalar variable first");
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

  // A C array of pointers that the loop writes: on a device with memory of
  // its own, an address taken there does not point into the host's data
  // when it is copied back. (Writes through a pointer to pointers, such as
  // "a[k][j]" over "double **a", store no address and are not declined.)
  static bool storesAddresses(const ZQOpaqueUsedVariable &U) {
    const VarInfo &V = *U.Var;
    if (V.Lang == LangFortran || V.Type->Kind == KindScalar)
      return false;
    const std::string &Spelling = V.Type->Spelling;
    size_t Bracket = Spelling.find('[');
    bool PointerElements =
        Bracket != std::string::npos && Spelling.find('*') < Bracket;
    return PointerElements &&
           std::any_of(U.Uses.begin(), U.Uses.end(), [](const ZQOpaqueUsedVariableUse &Use) {
             return Use.Usage == ZQAccessKind_Write || Use.Usage == ZQAccessKind_ReadWrite;
           });
  }

  // A reduction into an element of an array that the loop also reads
  // elsewhere: no clause can privatise the element alone.
  static bool readsBesideReduction(const ZQOpaqueUsedVariable &U) {
    return U.Compute == ZQComputePattern_Reduction && U.Var->Type->Kind != KindScalar &&
           std::any_of(U.Uses.begin(), U.Uses.end(), [](const ZQOpaqueUsedVariableUse &Use) {
             return Use.Usage == ZQAccessKind_Read;
           });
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
        if (Which != ZQClause_OmpMultithreading) {
          Out->IncompleteActions |= ZQIncomplete_ArrayRanges;
          // Mapped whole: a C pointer or array parameter has no length a
          // compiler knows, and a Fortran assumed-size array has none either.
          const VarInfo &V = *U->Var;
          bool Unsized = V.Lang == LangFortran
                             ? assumedSize(V)
                             : V.IsParameter || V.Type->Kind == KindPointer ||
                                   V.Type->Kind == KindDynarray;
          if (Unsized && Unmappable.empty())
            Unmappable = V.Name;
        }
        continue;
      }
      if (Which != ZQClause_OmpMultithreading && PointerStore.empty() &&
          storesAddresses(*U))
        PointerStore = U->Var->Name;
      std::string Clause = U->Clauses[Which];
      // OpenACC has no lastprivate: the host's variable keeps the value it
      // had before the loop.
      if (Which == ZQClause_Acc && LastValue.empty() &&
          U->Clauses[ZQClause_OmpMultithreading].rfind("lastprivate(", 0) == 0 &&
          readAfterLoop(*C.Loop, *U->Var))
        LastValue = U->Var->Name;
      if (Clause.empty() && U->Compute == ZQComputePattern_Reduction && Unreducible.empty())
        Unreducible = U->Var->Name;
      if (readsBesideReduction(*U) && ReadReduction.empty())
        ReadReduction = U->Var->Name;
      if (Clause.empty())
        continue;
      if (Which != ZQClause_OmpMultithreading && U->Var->Type->Kind != KindScalar &&
          !U->Footprint) {
        Out->IncompleteActions |= ZQIncomplete_ArrayRanges;
        // A C array parameter is a pointer: compilers map it only with a
        // length, which the analysis could not find; a pointer alone maps
        // the address, not the data.
        bool ArrayParameter = U->Var->Lang != LangFortran &&
                              ((U->Var->IsParameter && (U->Var->Type->Kind == KindArray ||
                                                        U->Var->Type->Kind == KindDynarray)) ||
                               U->Var->Type->Kind == KindPointer);
        if (ArrayParameter && Unmappable.empty()) {
          Unmappable = U->Var->Name;
          UnmappablePointer = !U->Var->IsParameter;
        }
      }
      if (U->Var->Type->Kind != KindScalar) {
        std::optional<std::string> Spelled = U->Var->Lang == LangFortran
                                                 ? spellFortranExtents(Clause, *U->Var)
                                                 : spellExtents(Clause, *U->Var);
        if (!Spelled) {
          if (Frozen.empty())
            Frozen = U->Var->Name;
          continue;
        }
        Clause = *Spelled;
      }
      if (Which != ZQClause_OmpMultithreading && U->Var->Lang == LangFortran &&
          U->Var->Type->Kind != KindScalar && Clause.rfind("reduction(", 0) != 0)
        Clause = contiguousFortranSection(Clause, *U->Var);
      if (Which != ZQClause_OmpMultithreading && U->Var->Lang == LangFortran &&
          U->Var->Type->Kind != KindScalar && Unmappable.empty() && !boundedSection(Clause) &&
          assumedSize(*U->Var))
        Unmappable = U->Var->Name;
      if (Which == ZQClause_Acc && U->Var->Lang == LangFortran)
        Clause = accCharacterClause(Clause, *U);
      if (Which != ZQClause_OmpMultithreading && C.GnuFortran && CompilerFault.empty())
        CompilerFault = gnuFortranFault(Which, Clause, *U->Var);
      if (Clause.rfind("reduction(", 0) == 0) {
        // A reduction over a global C array on the device needs device
        // storage for the array itself, which only 'declare target' gives.
        if (Which == ZQClause_OmpOffload && U->Var->Lang != LangFortran && U->Var->IsGlobal &&
            U->Var->Type->Kind != KindScalar && GlobalReduction.empty())
          GlobalReduction = U->Var->Name;
        Reduction = true;
        if (U->Var->Type->Kind != KindScalar)
          ArrayReduction = U->Var->Name;
        if (U->Var->Lang == LangFortran && U->Var->Type->Kind != KindScalar &&
            AssumedSizeReduction.empty() && PointerReduction.empty()) {
          if (assumedSize(*U->Var))
            AssumedSizeReduction = U->Var->Name;
          else if (declaredPointer(*U->Var))
            PointerReduction = U->Var->Name;
        }
        if (Clause.find('[') != std::string::npos)
          ElementReduction = U->Var->Name;
      }
      All.push_back(Clause);
    }
    // Variables named for explicit privatization: a reduction variable is
    // already private to each thread through its reduction clause, and a
    // variable that is private, lastprivate or firstprivate keeps that
    // clause; OpenMP rejects a variable in two data-sharing clauses.
    for (const std::string &Name : C.ExplicitPrivate) {
      bool Scoped = std::any_of(All.begin(), All.end(), [&](const std::string &Clause) {
        auto [Kind, List] = splitClause(Clause);
        return Kind != "shared" && sectionBase(List) == Name;
      });
      if (!Scoped)
        All.push_back("private(" + Name + ")");
    }
    if (Which != ZQClause_OmpMultithreading && C.Loop->Lang == LangFortran &&
        UnmappedBoundArray.empty())
      UnmappedBoundArray = unmappedArrayInBounds(All);
    // Explicit privatization lists the shared variables too.
    return mergeClauses(All, KeepShared || !C.ExplicitPrivate.empty());
  }

  // A Fortran character variable whose length is not a constant, by its
  // type as written: "character(len=*)", "character(len=n)", "character*(*)",
  // "character(kind=1, len=n)". (A length after the name, "c*(*)", is not
  // in the type and is not seen.)
  static bool variableLengthCharacter(const VarInfo &V) {
    const std::string &T = V.Type->Spelling;
    if (V.Type->Kind != KindScalar || T.rfind("character", 0) != 0)
      return false;
    std::string Spec = T.substr(std::string("character").size());
    Spec.erase(std::remove(Spec.begin(), Spec.end(), ' '), Spec.end());
    std::string Length;
    if (!Spec.empty() && Spec[0] == '*') {
      Length = Spec.substr(1);
    } else if (!Spec.empty() && Spec[0] == '(' && Spec.back() == ')') {
      // "(n)", "(len=n)", "(len=n,kind=1)", "(kind=1,len=n)" or "(n,1)".
      std::string List = Spec.substr(1, Spec.size() - 2);
      for (size_t Start = 0, Item = 0; Start <= List.size(); ++Item) {
        size_t Comma = std::min(List.find(',', Start), List.size());
        std::string Part = List.substr(Start, Comma - Start);
        if (Part.rfind("len=", 0) == 0)
          Length = Part.substr(4);
        else if (Item == 0 && Part.find('=') == std::string::npos)
          Length = Part;
        Start = Comma + 1;
      }
    }
    if (Length.size() > 1 && Length.front() == '(' && Length.back() == ')')
      Length = Length.substr(1, Length.size() - 2);
    return !Length.empty() &&
           !std::all_of(Length.begin(), Length.end(),
                        [](char Ch) { return std::isdigit(static_cast<unsigned char>(Ch)); });
  }

  // An OpenACC clause for a Fortran character variable of variable length:
  // gfortran stops on one in "firstprivate", while "copyin" gives a loop
  // that only reads it the same value everywhere.
  std::string accCharacterClause(const std::string &Clause, const ZQOpaqueUsedVariable &U) const {
    if (Clause.rfind("firstprivate(", 0) != 0 || !variableLengthCharacter(*U.Var))
      return Clause;
    bool ReadOnly =
        std::all_of(U.Uses.begin(), U.Uses.end(),
                    [](const ZQOpaqueUsedVariableUse &Use) { return Use.Usage == ZQAccessKind_Read; });
    return ReadOnly ? "copyin(" + Clause.substr(std::string("firstprivate(").size()) : Clause;
  }

  // Why GNU Fortran would stop with an internal error on a data-scoping
  // clause of an offload directive, where it is known to: a member of a
  // structure in any data clause of an OpenACC compute construct, a member
  // of an optional argument in an OpenMP map clause, and a character
  // variable of variable length that stays firstprivate. Empty otherwise.
  std::string gnuFortranFault(int Which, const std::string &Clause, const VarInfo &V) const {
    if (V.Lang != LangFortran)
      return "";
    auto [Kind, List] = splitClause(Clause);
    std::string Base = sectionBase(List);
    bool Member = Base.find('%') != std::string::npos;
    bool Private = Kind.rfind("private", 0) == 0 || Kind.rfind("firstprivate", 0) == 0 ||
                   Kind.rfind("lastprivate", 0) == 0 || Kind.rfind("reduction", 0) == 0;
    if (Which == ZQClause_Acc && Member && !Private)
      return "gfortran stops with an internal compiler error on the member of a structure '" +
             Base + "' in a data clause of an OpenACC compute construct";
    if (Which == ZQClause_OmpOffload && Member && !Private && V.IsOptional)
      return "gfortran stops with an internal compiler error on '" + Base +
             "', a member of the optional argument '" + V.Name + "', in a map clause";
    if (Which == ZQClause_Acc && Kind.rfind("firstprivate", 0) == 0 && variableLengthCharacter(V))
      return "gfortran stops with an internal compiler error on the character variable '" +
             V.Name + "' of variable length in a firstprivate clause, and the loop writes it";
    return "";
  }

  // An assumed-size array whose elements the loop's bounds or a section's
  // bounds read, "do i = iw(k), n" or "a(1:iw(k))", while no clause maps
  // it: the device reads it too, and compilers refuse to map it implicitly
  // without its size. Empty when there is none.
  std::string unmappedArrayInBounds(const std::vector<std::string> &Clauses) const {
    std::set<std::string> Mapped;
    for (const std::string &Clause : Clauses) {
      auto [Kind, List] = splitClause(Clause);
      std::string Name = Kind.substr(0, Kind.find('('));
      if (Name == "map" || Name == "copy" || Name == "copyin" || Name == "copyout" ||
          Name == "create" || Name == "present")
        Mapped.insert(lowered(sectionBase(List)));
    }
    std::string Read = C.Loop->LowerText + " " + C.Loop->UpperText;
    for (const std::string &Clause : Clauses)
      Read += " " + Clause;
    Read = lowered(Read);
    for (size_t I = 0; I < Read.size();) {
      if (!isNameStart(Read[I]) || (I > 0 && (isNameChar(Read[I - 1]) || Read[I - 1] == '%'))) {
        ++I;
        continue;
      }
      size_t End = I;
      while (End < Read.size() && isNameChar(Read[End]))
        ++End;
      std::string Name = Read.substr(I, End - I);
      size_t Next = Read.find_first_not_of(' ', End);
      I = End;
      if (Next == std::string::npos || Read[Next] != '(' || Mapped.count(Name))
        continue;
      if (const VarInfo *V = declaredInProcedure(Name); V && assumedSize(*V))
        return V->Name;
    }
    return "";
  }

  // The variable of the loop's procedure (its dummies and locals) with the
  // given lower-case name, or null.
  const VarInfo *declaredInProcedure(const std::string &Name) const {
    const ScopeNode *Body = C.Loop.get();
    while (std::shared_ptr<ScopeNode> Up = Body->Parent.lock())
      Body = Up.get();
    for (const VarInfo *V : Body->allDeclared())
      if (V->Type && V->Type->Kind != KindScalar && lowered(V->Name) == Name)
        return V;
    return nullptr;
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
    {
      Out->MinimumVersion = 9;
      std::string Loop = "#pragma acc parallel loop" + clauses(ZQClause_Acc, false);
      // Reductions over array sections came with OpenACC 2.7; gcc crashes
      // on them and clang takes no OpenACC.
      if (!ArrayReduction.empty()) {
        Out->MinimumVersion = 0;
        fail("the loop reduces into the array '" + ArrayReduction +
             "', which C compilers do not build in an OpenACC reduction clause; accumulate "
             "into a scalar variable first");
        return std::nullopt;
      }
      return Loop;
    }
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

  // The extents of a C array as its declaration writes them, "[N][M]" of
  // "double a[N][M]" or of "double DECLARE_2D(a, N, M)", outermost first;
  // none when the declaration does not spell them all (a typedef, a pointer
  // to arrays).
  std::optional<std::vector<std::string>> declaredExtents(const VarInfo &V) const {
    // An array that a macro declares: the extents its expansion writes.
    if (!V.MacroExtents.empty() && V.MacroExtents.size() == V.Type->Extents.size())
      return V.MacroExtents;
    const ZQOpaquePosition &D = V.Declaration;
    if (!D.FilePath)
      return std::nullopt;
    std::optional<std::string> Other;
    const std::string *Text = *D.FilePath == Out->Path ? sourceText()
                              : (Other = readFileText(*D.FilePath)) ? &*Other
                                                                    : nullptr;
    if (!Text || D.FileOffset + V.Name.size() > Text->size() ||
        Text->compare(D.FileOffset, V.Name.size(), V.Name) != 0)
      return std::nullopt;
    std::vector<std::string> Out;
    size_t At = D.FileOffset + V.Name.size();
    for (;;) {
      At = Text->find_first_not_of(" \t\n", At);
      if (At == std::string::npos || (*Text)[At] != '[')
        break;
      int Depth = 0;
      size_t Start = At + 1;
      for (; At < Text->size(); ++At) {
        if ((*Text)[At] == '[')
          ++Depth;
        else if ((*Text)[At] == ']' && --Depth == 0)
          break;
      }
      if (At >= Text->size())
        return std::nullopt;
      std::string Extent = Text->substr(Start, At - Start);
      Extent.erase(0, Extent.find_first_not_of(" \t"));
      Extent.erase(Extent.find_last_not_of(" \t") + 1);
      Out.push_back(Extent);
      ++At;
    }
    if (Out.size() != V.Type->Extents.size())
      return std::nullopt;
    return Out;
  }

  // A C clause with the whole dimensions of an array, "0:24" where the
  // analysis knew the extent, written as the declaration writes them, "0:N",
  // so that the program can still be built with another size; none when the
  // declaration does not say it.
  std::optional<std::string> spellExtents(const std::string &Clause, const VarInfo &V) const {
    const std::vector<long long> &Ext = V.Type->Extents;
    size_t Name = Clause.find(V.Name + "[");
    if (Name == std::string::npos)
      return Clause;
    std::string Out = Clause.substr(0, Name + V.Name.size());
    size_t At = Name + V.Name.size();
    std::optional<std::vector<std::string>> Declared;
    bool Read = false;
    // Past the extents the type knows, a pointer to arrays.
    size_t Dims = 0;
    for (size_t I = At; I < Clause.size() && Clause[I] == '['; I = Clause.find(']', I) + 1)
      ++Dims;
    size_t Skip = Dims > Ext.size() ? Dims - Ext.size() : 0;
    for (size_t D = 0; At < Clause.size() && Clause[At] == '['; ++D) {
      size_t Close = Clause.find(']', At);
      if (Close == std::string::npos)
        return Clause;
      std::string Dim = Clause.substr(At + 1, Close - At - 1);
      size_t Index = D >= Skip ? D - Skip : Ext.size();
      if (Index < Ext.size() && Ext[Index] > 0 && Dim == "0:" + std::to_string(Ext[Index])) {
        if (!Read) {
          Declared = declaredExtents(V);
          Read = true;
        }
        if (!Declared || (*Declared)[Index].empty())
          return std::nullopt;
        const std::string &Text = (*Declared)[Index];
        bool Simple = Text.find_first_of("+-*/%?:<>=&|") == std::string::npos;
        Dim = "0:" + (Simple ? Text : "(" + Text + ")");
      }
      Out += "[" + Dim + "]";
      At = Close + 1;
    }
    return Out + Clause.substr(At);
  }

  // A dimension of a declaration as a section writes it: "n" is "1:n".
  static std::string declaredExtent(const std::string &Declared) {
    return Declared.find(':') == std::string::npos ? "1:" + Declared : Declared;
  }

  // Clause with the dimensions between its parentheses at Open and Close
  // replaced by Dims.
  static std::string withDimensions(const std::string &Clause, size_t Open, size_t Close,
                                    const std::vector<std::string> &Dims) {
    std::string Joined;
    for (const std::string &Dim : Dims)
      Joined += (Joined.empty() ? "" : ",") + Dim;
    return Clause.substr(0, Open + 1) + Joined + Clause.substr(Close);
  }

  // A Fortran data clause whose section is one contiguous block of the
  // array, as data-mapping clauses need: every dimension before the last
  // that spans more than one element is taken whole, "s(1:9,2:3)" for
  // "s(1:1,2:3)" of "s(9,85)" (the row of a column-major array is no block).
  // A dimension whose whole extent the declaration does not write is ":".
  std::string contiguousFortranSection(const std::string &Clause, const VarInfo &V) const {
    std::string Lowered = lowered(Clause);
    size_t Name = findArrayReference(Lowered, V.Name);
    if (Name == std::string::npos)
      return Clause;
    size_t Open = Name + V.Name.size();
    std::vector<std::string> Dims(1);
    int Depth = 0;
    size_t Close = std::string::npos;
    for (size_t I = Open + 1; I < Clause.size(); ++I) {
      char Ch = Clause[I];
      if (Ch == '(')
        ++Depth;
      else if (Ch == ')' && Depth-- == 0) {
        Close = I;
        break;
      }
      if (Ch == ',' && Depth == 0)
        Dims.emplace_back();
      else if (Ch != ' ')
        Dims.back() += Ch;
    }
    if (Close == std::string::npos || Dims.size() < 2)
      return Clause;
    auto Single = [](const std::string &D) {
      size_t Colon = D.find(':');
      return Colon == std::string::npos ||
             (D.find(':', Colon + 1) == std::string::npos && Colon > 0 &&
              D.substr(0, Colon) == D.substr(Colon + 1));
    };
    size_t Last = Dims.size();
    while (Last > 0 && Single(Dims[Last - 1]))
      --Last;
    if (Last < 2)
      return Clause;
    std::optional<std::vector<std::string>> Declared = declaredDimensions(V);
    bool Changed = false;
    for (size_t D = 0; D + 1 < Last; ++D) {
      std::string Whole = ":";
      if (Declared && Declared->size() == Dims.size() && !(*Declared)[D].empty() &&
          (*Declared)[D].find('*') == std::string::npos)
        Whole = declaredExtent((*Declared)[D]);
      if (Dims[D] == ":" || lowered(Dims[D]) == lowered(Whole))
        continue;
      Dims[D] = Whole;
      Changed = true;
    }
    return Changed ? withDimensions(Clause, Open, Close, Dims) : Clause;
  }

  // Whether a Fortran data clause names a section whose last dimension has
  // an upper bound: "copyin(x(1:n))", not "copyin(x)" nor "copyin(x(1:n,:))".
  static bool boundedSection(const std::string &Clause) {
    size_t Open = Clause.find('(', Clause.find('(') + 1);
    if (Open == std::string::npos)
      return false;
    // The section's own closing parenthesis, not the clause's.
    int Depth = 0;
    size_t Last = Open + 1, Close = std::string::npos;
    for (size_t I = Open + 1; I < Clause.size() && Close == std::string::npos; ++I) {
      if (Clause[I] == '(')
        ++Depth;
      else if (Clause[I] == ')' && Depth-- == 0)
        Close = I;
      else if (Clause[I] == ',' && Depth == 0)
        Last = I + 1;
    }
    if (Close == std::string::npos || Close <= Open + 1)
      return false;
    std::string Dim = Clause.substr(Last, Close - Last);
    Dim.erase(std::remove(Dim.begin(), Dim.end(), ' '), Dim.end());
    return !Dim.empty() && Dim.back() != ':' && Dim != "*";
  }

  // The statement that declares a Fortran variable as written, with its
  // continuation lines, and the offset of the variable's name in it; none
  // when it cannot be read.
  std::optional<std::pair<std::string, size_t>> declarationStatement(const VarInfo &V) const {
    const ZQOpaquePosition &D = V.Declaration;
    if (!D.FilePath || D.Column == 0)
      return std::nullopt;
    std::optional<std::string> Other;
    const std::string *Text = *D.FilePath == Out->Path ? sourceText()
                              : (Other = readFileText(*D.FilePath)) ? &*Other
                                                                    : nullptr;
    if (!Text || D.FileOffset >= Text->size())
      return std::nullopt;
    // The declaration statement, with its continuation lines.
    uint64_t Begin = D.FileOffset - std::min<uint64_t>(D.FileOffset, D.Column - 1);
    uint64_t End = Begin;
    for (;;) {
      End = Text->find('\n', End);
      if (End == std::string::npos) {
        End = Text->size();
        break;
      }
      std::string Line = Text->substr(Begin, End - Begin);
      Line = Line.substr(0, fortranCommentStart(Line));
      size_t Last = Line.find_last_not_of(" \t\r");
      if (Last == std::string::npos || Line[Last] != '&')
        break;
      ++End;
    }
    return std::make_pair(Text->substr(Begin, End - Begin), size_t(D.FileOffset - Begin));
  }

  // Whether a Fortran variable's type declaration gives it the pointer
  // attribute ("real, dimension(:), pointer :: x").
  bool declaredPointer(const VarInfo &V) const {
    auto Found = declarationStatement(V);
    if (!Found)
      return false;
    std::string Statement = lowered(Found->first);
    size_t Colons = Statement.find("::");
    std::string Attributes = Statement.substr(0, Colons == std::string::npos ? 0 : Colons);
    const std::string Word = "pointer";
    for (size_t At = Attributes.find(Word); At != std::string::npos;
         At = Attributes.find(Word, At + 1)) {
      size_t After = At + Word.size();
      if ((At == 0 || !isNameChar(Attributes[At - 1])) &&
          (After == Attributes.size() || !isNameChar(Attributes[After])))
        return true;
    }
    return false;
  }

  // The dimensions of a Fortran array as its declaration writes them,
  // "n" and "0:m" of "x(n, 0:m)" or of "dimension(n, 0:m) :: x", in the
  // case written (a macro name of a preprocessed source is case-sensitive)
  // and without blanks; none when the declaration cannot be read.
  std::optional<std::vector<std::string>> declaredDimensions(const VarInfo &V) const {
    auto Found = declarationStatement(V);
    if (!Found)
      return std::nullopt;
    const std::string &Written = Found->first;
    std::string Statement = lowered(Written);
    auto Dimensions = [](const std::string &S, size_t Open) {
      std::vector<std::string> Dims(1);
      int Depth = 0;
      for (size_t I = Open; I < S.size(); ++I) {
        char Ch = S[I];
        if (Ch == '(' && Depth++ == 0)
          continue;
        if (Ch == ')' && --Depth == 0)
          return Dims;
        if (Ch == ',' && Depth == 1)
          Dims.emplace_back();
        else if (Ch != ' ' && Ch != '&' && Ch != '\n' && Ch != '\r' && Ch != '\t')
          Dims.back() += Ch;
      }
      return std::vector<std::string>();
    };
    // Dimensions after the name, or in a dimension attribute.
    size_t After = Found->second + V.Name.size();
    size_t Open = Statement.find_first_not_of(" \t", After);
    std::vector<std::string> Dims;
    if (Open != std::string::npos && Statement[Open] == '(') {
      Dims = Dimensions(Written, Open);
    } else {
      size_t Attr = Statement.find("dimension");
      size_t Colons = Statement.find("::");
      size_t Paren = Statement.find('(', Attr);
      if (Attr != std::string::npos && (Colons == std::string::npos || Attr < Colons) &&
          Paren != std::string::npos)
        Dims = Dimensions(Written, Paren);
    }
    if (Dims.empty())
      return std::nullopt;
    return Dims;
  }

  // Whether a Fortran array is declared assumed-size, "x(*)" or "x(n, *)":
  // its last extent is unknown to every compiler, which will not map it whole.
  bool assumedSize(const VarInfo &V) const {
    std::optional<std::vector<std::string>> Dims = declaredDimensions(V);
    return Dims && !Dims->back().empty() && Dims->back().back() == '*';
  }

  // A Fortran clause with the whole dimensions of an array, "1:24" where
  // the analysis knew the extent, written as the declaration writes them,
  // "1:n", so that the program can still be built with another size; none
  // when the declaration cannot be read.
  std::optional<std::string> spellFortranExtents(const std::string &Clause,
                                                 const VarInfo &V) const {
    const std::vector<long long> &Ext = V.Type->Extents;
    const std::vector<long long> &Lower = V.Type->LowerBounds;
    std::string Lowered = lowered(Clause);
    size_t Name = findArrayReference(Lowered, V.Name);
    if (Name == std::string::npos)
      return Clause;
    size_t Open = Name + V.Name.size();
    size_t Close = Clause.find(')', Open);
    if (Close == std::string::npos || Clause.find('(', Open + 1) < Close)
      return Clause;
    std::vector<std::string> Dims(1);
    for (char Ch : Clause.substr(Open + 1, Close - Open - 1)) {
      if (Ch == ',')
        Dims.emplace_back();
      else if (Ch != ' ')
        Dims.back() += Ch;
    }
    if (Dims.size() != Ext.size())
      return Clause;
    std::optional<std::vector<std::string>> Declared;
    bool Read = false, Changed = false;
    for (size_t D = 0; D < Dims.size(); ++D) {
      if (Ext[D] <= 0)
        continue;
      long long Lo = D < Lower.size() ? Lower[D] : 1;
      if (Dims[D] != std::to_string(Lo) + ":" + std::to_string(Lo + Ext[D] - 1))
        continue;
      if (!Read) {
        Declared = declaredDimensions(V);
        Read = true;
      }
      if (!Declared || Declared->size() != Dims.size() || (*Declared)[D].empty())
        return std::nullopt;
      Dims[D] = declaredExtent((*Declared)[D]);
      Changed = true;
    }
    return Changed ? withDimensions(Clause, Open, Close, Dims) : Clause;
  }

  // The text of the loop's file, shared with the caller when it has it:
  // never copied per loop.
  const std::string *sourceText() const {
    if (C.SourceText)
      return C.SourceText.get();
    if (!ReadText)
      ReadText = readFileText(Out->Path);
    return ReadText ? &*ReadText : nullptr;
  }

  const ZQOpaqueCodeGenConfig &C;
  ZQOpaqueCodeGenerator *Out = nullptr;
  mutable std::optional<std::string> ReadText;
  std::string Unreducible; // a reduction variable without a clause
  std::string AssumedSizeReduction; // a Fortran reduction into an assumed-size array
  std::string PointerReduction;     // a Fortran reduction into a pointer array
  std::string Unmappable;  // an array parameter without a section
  bool UnmappablePointer = false; // ... or a pointer that is no parameter
  std::string ElementReduction; // a reduction into an array element
  std::string ReadReduction;    // a reduced array the loop also reads
  std::string ArrayReduction;   // a reduction over an array or a section of one
  std::string Frozen;           // an array whose extent only the analysis knew
  std::string GlobalReduction;  // a global C array reduced on the device
  std::string PointerStore;     // a C array of pointers the loop writes
  std::string UnmappedBoundArray; // an assumed-size array bounds read, unmapped
  std::string CompilerFault;      // why the command's compiler would stop on the clauses
  std::string LastValue;          // a variable read after the loop, which OpenACC leaves behind
  bool Reduction = false;       // any reduction clause

  // The directives' own version may not be enough for their clauses:
  // reductions over array sections came with OpenMP 4.5, reductions on
  // taskloop with OpenMP 5.0, reductions over arrays with OpenACC 2.7.
  void raiseVersionForClauses() {
    if (Out->MinimumVersion == 0)
      return;
    auto AtLeast = [&](int Code) { Out->MinimumVersion = std::max(Out->MinimumVersion, Code); };
    switch (C.Kind) {
    case ZQAutoFix_OmpParallelTaskloop:
      if (Reduction)
        AtLeast(OpenMP50);
      break;
    case ZQAutoFix_AccParallelLoop:
      if (!ArrayReduction.empty())
        AtLeast(OpenACC27);
      break;
    case ZQAutoFix_OmpParallelLoop:
    case ZQAutoFix_OmpPrivatizedParallelLoop:
    case ZQAutoFix_OmpTargetParallelLoop:
    case ZQAutoFix_OmpSimd:
      if (!ElementReduction.empty() ||
          (!ArrayReduction.empty() && C.Loop->Lang != LangFortran))
        AtLeast(OpenMP45);
      break;
    default:
      break;
    }
  }
};

} // namespace

std::unique_ptr<ZQOpaqueCodeGenConfig> makeCodeGenConfig(const ZQOpaqueAnalysis &A, int Kind) {
  auto C = std::make_unique<ZQOpaqueCodeGenConfig>();
  C->Kind = Kind;
  C->Loop = A.insight().Loop;
  C->Insight = A.insight();
  C->GnuFortran = A.GnuFortran;
  if (!A.sections().empty())
    C->Variables = A.sections().front().Variables;
  if (std::shared_ptr<SourceTexts> Texts = A.Texts.lock())
    if (C->Loop && C->Loop->Begin.FilePath)
      C->SourceText = Texts->text(*C->Loop->Begin.FilePath);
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
