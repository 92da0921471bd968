// Pragmas of C and C++ sources.
#include "frontend/c/DirectiveScanner.h"

#include "frontend/c/CLiterals.h"

#include "zq/CodeGen.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace zq {

namespace {

// A position from an offset, counting lines and columns from a known line start.
ZQOpaquePosition positionAt(std::string_view Text, const std::string &Path, size_t Offset) {
  unsigned Line = 1;
  size_t LineStart = 0;
  for (size_t I = 0; I < Offset; ++I)
    if (Text[I] == '\n') {
      ++Line;
      LineStart = I + 1;
    }
  return makePosition(Path, Line, static_cast<unsigned>(Offset - LineStart + 1), Offset);
}

// Comments that hold one of our own directives ("talvo-suppress ID,...").
void scanCommentDirectives(std::string_view Text, const std::string &Path,
                           std::vector<DirectiveInfo> &Out) {
  size_t I = 0;
  while (I < Text.size()) {
    char C = Text[I];
    // Literals are jumped over whole, so that the slashes in a string like "a//b" do not open a
    // comment.
    if (C == '"' || C == '\'') {
      I = cLiteralEnd(Text, I, /*StopAtLineEnd=*/true);
      continue;
    }
    if (C != '/' || I + 1 >= Text.size() || (Text[I + 1] != '/' && Text[I + 1] != '*')) {
      ++I;
      continue;
    }
    bool Block = Text[I + 1] == '*';
    size_t Start = I;
    size_t End = Block ? Text.find("*/", I + 2) : Text.find('\n', I + 2);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view Body = Text.substr(I + 2, End - I - 2);
    size_t First = Body.find_first_not_of(" \t");
    // The directive has to be the first thing in the comment after blanks; a mention further on is
    // ignored.
    if (First != std::string_view::npos &&
        (Body.substr(First, 14) == "talvo-suppress" || Body.substr(First, 16) == "talvo-unsuppress")) {
      std::string_view D = Body.substr(First);
      D = D.substr(0, D.find_last_not_of(" \t\r") + 1);
      // The position is that of the comment's opening slash, not of the directive word.
      Out.push_back({std::string(D), positionAt(Text, Path, Start)});
    }
    I = Block ? End + 2 : End;
  }
}

} // namespace

std::vector<DirectiveInfo> scanDirectives(std::string_view Text, const std::string &Path) {
  std::vector<DirectiveInfo> Out;
  scanCommentDirectives(Text, Path, Out);
  unsigned Line = 1;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
    // On a blank line this stops at the newline or beyond, so the test against End also rejects
    // lines without content.
    size_t First = Text.find_first_not_of(" \t", Pos);
    unsigned StartLine = Line;
    if (First < End && Text[First] == '#') {
      size_t Word = Text.find_first_not_of(" \t", First + 1);
      if (Word < End && Text.substr(Word, 6) == "pragma" &&
          (Word + 6 == End || Text[Word + 6] == ' ' || Text[Word + 6] == '\t')) {
        std::string Body;
        size_t From = Word + 6;
        // Join continuation lines.
        for (;;) {
          std::string_view Piece = Text.substr(From, End - From);
          // The carriage return goes first, otherwise the backslash would not be the last
          // character in files with CRLF line ends.
          if (!Piece.empty() && Piece.back() == '\r')
            Piece.remove_suffix(1);
          bool Continued = !Piece.empty() && Piece.back() == '\\';
          if (Continued)
            Piece.remove_suffix(1);
          Body.append(Piece);
          if (!Continued || End >= Text.size())
            break;
          From = End + 1;
          End = Text.find('\n', From);
          if (End == std::string_view::npos)
            End = Text.size();
          ++Line;
        }
        size_t B = Body.find_first_not_of(" \t");
        size_t E = Body.find_last_not_of(" \t");
        DirectiveInfo D;
        D.Text = B == std::string::npos ? std::string() : Body.substr(B, E - B + 1);
        D.Where = makePosition(Path, StartLine, static_cast<unsigned>(First - Pos + 1), First);
        Out.push_back(std::move(D));
      }
    }
    Pos = End + 1;
    ++Line;
  }
  std::stable_sort(Out.begin(), Out.end(), [](const DirectiveInfo &A, const DirectiveInfo &B) {
    return A.Where.FileOffset < B.Where.FileOffset;
  });
  return Out;
}

// Maps the words of a directive to a technology, with 0 for one that does not by itself apply to a
// loop. The order of the tests decides between several matches: "omp target teams distribute" is a
// target construct, and "omp parallel for simd" a parallel loop.
int technologyOfDirective(std::string_view D) {
  std::istringstream In{std::string(D)};
  std::vector<std::string> W;
  for (std::string S; In >> S;)
    W.push_back(S);
  auto Has = [&](std::string_view X) {
    // A word matches whole or with its argument list attached, so "loop" and "loop(x)" match but
    // "loops" does not.
    for (const std::string &S : W)
      if (S == X || S.rfind(std::string(X) + "(", 0) == 0)
        return true;
    return false;
  };
  if (W.empty())
    return 0;
  // "omp end parallel do", "acc end parallel": the end of a construct that
  // a directive before the loop opened.
  if (W.size() > 1 && W[1] == "end")
    return 0;
  if (W[0] == "omp") {
    if (Has("target"))
      return Has("teams") ? ZQTechnology_OmpTargetTeams : ZQTechnology_OmpTarget;
    if (Has("taskloop"))
      return ZQTechnology_OmpParallelTaskloop;
    if (Has("for") || Has("do") || Has("loop") || Has("distribute"))
      return ZQTechnology_OmpParallelLoop;
    if (Has("simd"))
      return ZQTechnology_OmpSimd;
    return 0;
  }
  if (W[0] == "acc")
    return Has("loop") || Has("kernels") ? ZQTechnology_AccParallelLoop : 0;
  // The clause is searched for as a substring of the whole directive, so "vectorize(enable)" and
  // "vectorize_width(4)" both match.
  if (W[0] == "clang" && Has("loop") && D.find("vectorize") != std::string_view::npos)
    return ZQTechnology_ClangLoopVectorize;
  if (W[0] == "GCC" && Has("ivdep"))
    return ZQTechnology_GnuIvdep;
  if (W[0] == "ivdep" || W[0] == "simd" || W[0] == "vector")
    return ZQTechnology_IntelIvdep;
  return 0;
}

// How many loops of a nest a directive takes: the number of its
// "collapse(n)" clause, or of the sizes of its "tile(...)" clause; 1
// without either.
static unsigned collapsedLoops(std::string_view Directive) {
  std::string Lower(Directive);
  for (char &C : Lower)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  size_t At = Lower.find("collapse");
  if (At != std::string::npos) {
    size_t Open = Lower.find_first_not_of(" \t", At + 8);
    if (Open != std::string::npos && Lower[Open] == '(') {
      unsigned N = 0;
      // Capping at every step keeps the number from overflowing: 1000 goes 1, 10, 64, 64.
      for (size_t I = Open + 1; I < Lower.size() && std::isdigit(static_cast<unsigned char>(Lower[I])); ++I)
        N = std::min(N * 10 + static_cast<unsigned>(Lower[I] - '0'), 64u);
      // A count of 0, or an argument that does not start with a digit, is taken as one loop.
      return std::max(N, 1u);
    }
  }
  At = Lower.find("tile");
  if (At != std::string::npos) {
    size_t Open = Lower.find_first_not_of(" \t", At + 4);
    size_t Close = Open == std::string::npos ? Open : Lower.find(')', Open);
    if (Open != std::string::npos && Lower[Open] == '(' && Close != std::string::npos)
      return static_cast<unsigned>(
                 std::count(Lower.begin() + static_cast<std::ptrdiff_t>(Open),
                            Lower.begin() + static_cast<std::ptrdiff_t>(Close), ',')) +
             1;
  }
  return 1;
}

static void markLoops(ScopeNode &Node, const std::map<unsigned, size_t> &ByNextLine,
                      const std::vector<DirectiveInfo> &Directives) {
  for (const ScopeRef &C : Node.Children) {
    if (C->IsLoop) {
      // Loops are matched by the line they begin on, so two loops starting on the same line both
      // get its directive.
      auto It = ByNextLine.find(C->Begin.Line);
      if (It != ByNextLine.end()) {
        const DirectiveInfo &D = Directives[It->second];
        C->Parallelized = true;
        C->DirectiveTechnology = technologyOfDirective(D.Text);
        C->DirectiveCollapse = collapsedLoops(D.Text);
        if (D.FromOperator) {
          C->OperatorDirective = D.Text;
          C->OperatorDirectiveWhere = D.Where;
        }
      }
      // The offsets must lie strictly inside the loop. As the walk goes down the nest, one such
      // directive is recorded on each loop that encloses it.
      for (const DirectiveInfo &D : Directives)
        if (D.FromOperator && D.Where.FileOffset > C->Begin.FileOffset &&
            D.Where.FileOffset < C->End.FileOffset)
          C->OperatorDirectivesInside.push_back(D.Text);
    }
    markLoops(*C, ByNextLine, Directives);
  }
}

std::set<unsigned> transparentLines(std::string_view Text) {
  std::set<unsigned> Out;
  unsigned Line = 1;
  for (size_t Pos = 0; Pos < Text.size(); ++Line) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view L = Text.substr(Pos, End - Pos);
    if (!L.empty() && L.back() == '\r')
      L.remove_suffix(1);
    // The line after a trailing backslash continues this one, so it is the next line number that
    // is entered.
    if (!L.empty() && L.back() == '\\')
      Out.insert(Line + 1);
    size_t Hash = L.find_first_not_of(" \t");
    if (Hash != std::string_view::npos && L[Hash] == '#') {
      size_t Word = L.find_first_not_of(" \t", Hash + 1);
      std::string_view W = Word == std::string_view::npos ? std::string_view() : L.substr(Word);
      // Cutting at the first character that is not a lower-case letter leaves the bare word, so
      // "endif//" still reads as "endif".
      W = W.substr(0, W.find_first_not_of("abcdefghijklmnopqrstuvwxyz"));
      if (W == "if" || W == "ifdef" || W == "ifndef" || W == "elif" || W == "else" ||
          W == "endif")
        Out.insert(Line);
    }
    Pos = End + 1;
  }
  return Out;
}

// Marks the loops that directives apply to. LastLines runs parallel to Unit.Directives and gives
// the line each one ends on; a missing or smaller entry means that it ends where it starts. Each
// function needs a body, as it is dereferenced without a test.
void markParallelizedLoops(TranslationUnit &Unit, const std::vector<unsigned> &LastLines,
                           const std::set<unsigned> &Transparent) {
  // A loop pragma applies to the loop that follows it, past any further
  // pragmas (omp parallel / omp for).
  auto LastLine = [&](size_t I) {
    const DirectiveInfo &D = Unit.Directives[I];
    return I < LastLines.size() && LastLines[I] > D.Where.Line ? LastLines[I] : D.Where.Line;
  };
  std::set<unsigned> PragmaLines;
  // Lines of every directive are gathered before any target is sought, including those without a
  // loop technology, so that they can be stepped over too.
  for (size_t I = 0; I < Unit.Directives.size(); ++I)
    for (unsigned L = Unit.Directives[I].Where.Line; L <= LastLine(I); ++L)
      PragmaLines.insert(L);
  std::map<unsigned, size_t> ByNextLine;
  for (size_t I = 0; I < Unit.Directives.size(); ++I) {
    int T = technologyOfDirective(Unit.Directives[I].Text);
    if (!T)
      continue;
    unsigned Target = LastLine(I) + 1;
    while (PragmaLines.count(Target) || Transparent.count(Target))
      ++Target;
    // The first directive to reach a line keeps it, since emplace does not overwrite: "omp
    // parallel for" above "ivdep" leaves the loop with the omp one.
    ByNextLine.emplace(Target, I);
  }
  for (auto &F : Unit.Functions)
    markLoops(*F->Body, ByNextLine, Unit.Directives);
}

} // namespace zq
