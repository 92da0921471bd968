// Pragmas of C and C++ sources.
#include "frontend/c/DirectiveScanner.h"

#include "zq/CodeGen.h"

#include <map>
#include <set>
#include <sstream>

namespace zq {

std::vector<DirectiveInfo> scanDirectives(std::string_view Text, const std::string &Path) {
  std::vector<DirectiveInfo> Out;
  unsigned Line = 1;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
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
  return Out;
}

int technologyOfDirective(std::string_view D) {
  std::istringstream In{std::string(D)};
  std::vector<std::string> W;
  for (std::string S; In >> S;)
    W.push_back(S);
  auto Has = [&](std::string_view X) {
    for (const std::string &S : W)
      if (S == X || S.rfind(std::string(X) + "(", 0) == 0)
        return true;
    return false;
  };
  if (W.empty())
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
  if (W[0] == "clang" && Has("loop") && D.find("vectorize") != std::string_view::npos)
    return ZQTechnology_ClangLoopVectorize;
  if (W[0] == "GCC" && Has("ivdep"))
    return ZQTechnology_GnuIvdep;
  if (W[0] == "ivdep" || W[0] == "simd" || W[0] == "vector")
    return ZQTechnology_IntelIvdep;
  return 0;
}

static void markLoops(ScopeNode &Node, const std::map<unsigned, int> &ByNextLine) {
  for (const ScopeRef &C : Node.Children) {
    if (C->IsLoop) {
      auto It = ByNextLine.find(C->Begin.Line);
      if (It != ByNextLine.end()) {
        C->Parallelized = true;
        C->DirectiveTechnology = It->second;
      }
    }
    markLoops(*C, ByNextLine);
  }
}

void markParallelizedLoops(TranslationUnit &Unit) {
  // A loop pragma applies to the loop that follows it, past any further
  // pragmas (omp parallel / omp for).
  std::set<unsigned> PragmaLines;
  for (const DirectiveInfo &D : Unit.Directives)
    PragmaLines.insert(D.Where.Line);
  std::map<unsigned, int> ByNextLine;
  for (const DirectiveInfo &D : Unit.Directives) {
    int T = technologyOfDirective(D.Text);
    if (!T)
      continue;
    unsigned Target = D.Where.Line + 1;
    while (PragmaLines.count(Target))
      ++Target;
    ByNextLine.emplace(Target, T);
  }
  for (auto &F : Unit.Functions)
    markLoops(*F->Body, ByNextLine);
}

} // namespace zq
