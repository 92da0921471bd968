// Comment directives of Fortran sources.
#include "frontend/fortran/FortranDirectives.h"

#include "frontend/fortran/FortranSyntax.h"
#include "model/FortranComment.h"

#include <algorithm>

namespace zq {

namespace {

// Walks free-form text line by line and turns comment directives into DirectiveInfo entries, or
// collects the lines that hold no statement. Both scans work on byte offsets into that text and
// use the SourceMap to get back to positions in the source. The directive scan fills its result
// and LastLines in step, so entry N of one belongs to entry N of the other.
std::string_view trimmed(std::string_view S) {
  size_t B = S.find_first_not_of(" \t\r");
  if (B == std::string_view::npos)
    return {};
  size_t E = S.find_last_not_of(" \t\r");
  return S.substr(B, E - B + 1);
}

struct Sentinel {
  std::string_view Mark; // after "!", lower case
  std::string_view Prefix; // what the directive text starts with
};

constexpr Sentinel Sentinels[] = {
    {"$omp", "omp"}, {"$acc", "acc"}, {"dir$", ""}, {"dec$", ""}, {"gcc$", "GCC"},
};

} // namespace

std::vector<DirectiveInfo> scanFortranDirectives(std::string_view Text, const SourceMap &Map,
                                                 std::vector<unsigned> &LastLines) {
  std::vector<DirectiveInfo> Out;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view Line = Text.substr(Pos, End - Pos);
    size_t Bang = fortranCommentStart(Line);
    size_t Next = End + 1;
    if (Bang != std::string_view::npos) {
      std::string_view Comment = Line.substr(Bang + 1);
      // A sentinel counts only when nothing but blanks precedes the "!"; the suppress comments
      // below may also follow a statement on its line.
      bool Whole = trimmed(Line.substr(0, Bang)).empty();
      const Sentinel *Found = nullptr;
      // The mark must end the comment or be followed by a blank, tab or "&", so "!$ompx" is no
      // directive.
      for (const Sentinel &S : Sentinels)
        if (Whole && lowerName(Comment.substr(0, S.Mark.size())) == S.Mark &&
            (Comment.size() == S.Mark.size() || Comment[S.Mark.size()] == ' ' ||
             Comment[S.Mark.size()] == '\t' || Comment[S.Mark.size()] == '&'))
          Found = &S;
      if (Found) {
        // Join "&"-continued lines that carry the same sentinel.
        std::string Body(trimmed(Comment.substr(Found->Mark.size())));
        // "!$omp parallel do &" followed by "!$omp& private(i)" gives "parallel do private(i)". An
        // "&" on the last line of the text stays in the body.
        while (!Body.empty() && Body.back() == '&' && Next < Text.size()) {
          Body.pop_back();
          size_t NEnd = Text.find('\n', Next);
          if (NEnd == std::string_view::npos)
            NEnd = Text.size();
          std::string_view NLine = trimmed(Text.substr(Next, NEnd - Next));
          if (NLine.size() <= Found->Mark.size() ||
              lowerName(NLine.substr(1, Found->Mark.size())) != Found->Mark)
            break;
          std::string_view Rest = trimmed(NLine.substr(1 + Found->Mark.size()));
          if (!Rest.empty() && Rest.front() == '&')
            Rest = trimmed(Rest.substr(1));
          Body = std::string(trimmed(Body)) + " " + std::string(Rest);
          Next = NEnd + 1;
        }
        std::string Directive = lowerName(trimmed(Body));
        if (!Found->Prefix.empty())
          Directive = std::string(Found->Prefix) + (Directive.empty() ? "" : " " + Directive);
        Out.push_back({Directive, Map.position(Pos + Bang)});
        // Next - 1 is the end of the last line joined, so this is the line where a continued
        // directive stops, not where it starts.
        LastLines.push_back(Map.position(Next > 0 ? Next - 1 : 0).Line);
      } else {
        std::string_view Body = trimmed(Comment);
        if (Body.substr(0, 14) == "talvo-suppress" || Body.substr(0, 16) == "talvo-unsuppress") {
          Out.push_back({std::string(Body), Map.position(Pos + Bang)});
          LastLines.push_back(Out.back().Where.Line);
        }
      }
    }
    Pos = Next;
  }
  return Out;
}

std::set<unsigned> linesWithoutStatements(std::string_view Text, const SourceMap &Map) {
  std::set<unsigned> Out;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t End = std::min(Text.find('\n', Pos), Text.size());
    std::string_view Line = trimmed(Text.substr(Pos, End - Pos));
    if (Line.empty() || Line.front() == '!') {
      // Text from an included file maps to another path, and its line numbers would be confused
      // with those of this file.
      ZQOpaquePosition P = Map.position(Pos);
      if (P.Valid && P.FilePath && *P.FilePath == Map.path())
        Out.insert(P.Line);
    }
    Pos = End + 1;
  }
  return Out;
}

} // namespace zq
