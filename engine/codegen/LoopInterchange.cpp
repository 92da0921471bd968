// Loop interchange by swapping the loop controls in the source text.
#include "codegen/LoopInterchange.h"

#include "analysis/InterchangeLegality.h"
#include "codegen/DirectiveGenerator.h"
#include "model/FileText.h"
#include "model/MessageId.h"
#include "model/SourceLanguage.h"

#include "zq/zq.h"

#include <cctype>

namespace zq {

namespace {

bool isIdentifierChar(char C) {
  return std::isalnum(static_cast<unsigned char>(C)) || C == '_';
}

bool startsWithWord(const std::string &Text, size_t At, const char *Word) {
  size_t N = std::char_traits<char>::length(Word);
  if (At + N > Text.size())
    return false;
  for (size_t I = 0; I < N; ++I)
    if (std::tolower(static_cast<unsigned char>(Text[At + I])) != Word[I])
      return false;
  return At + N == Text.size() || !isIdentifierChar(Text[At + N]);
}

// Skips blanks, line ends and comments.
size_t skipTrivia(const std::string &Text, size_t At, bool Fortran) {
  while (At < Text.size()) {
    char C = Text[At];
    if (std::isspace(static_cast<unsigned char>(C))) {
      ++At;
    } else if (Fortran && C == '!') {
      At = Text.find('\n', At);
      if (At == std::string::npos)
        return Text.size();
    } else if (!Fortran && Text.compare(At, 2, "//") == 0) {
      At = Text.find('\n', At);
      if (At == std::string::npos)
        return Text.size();
    } else if (!Fortran && Text.compare(At, 2, "/*") == 0) {
      size_t End = Text.find("*/", At + 2);
      if (End == std::string::npos)
        return Text.size();
      At = End + 2;
    } else {
      break;
    }
  }
  return At;
}

struct Control {
  size_t Begin = 0, End = 0; // the control text
  size_t After = 0;          // the first character after the loop statement's head
};

// `for ( ... )`: the text inside the parentheses.
std::optional<Control> cControl(const std::string &Text, size_t At) {
  if (!startsWithWord(Text, At, "for"))
    return std::nullopt;
  size_t Open = skipTrivia(Text, At + 3, false);
  if (Open >= Text.size() || Text[Open] != '(')
    return std::nullopt;
  int Depth = 0;
  for (size_t I = Open; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == '"' || C == '\'') {
      for (++I; I < Text.size() && Text[I] != C; ++I)
        if (Text[I] == '\\')
          ++I;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')' && --Depth == 0) {
      return Control{Open + 1, I, I + 1};
    }
  }
  return std::nullopt;
}

// `[name:] do control`: the control up to the end of the statement.
std::optional<Control> fortranControl(const std::string &Text, size_t At) {
  if (!startsWithWord(Text, At, "do")) {
    size_t Name = At;
    while (Name < Text.size() && isIdentifierChar(Text[Name]))
      ++Name;
    size_t Colon = Text.find_first_not_of(" \t", Name);
    if (Name == At || Colon == std::string::npos || Text[Colon] != ':')
      return std::nullopt;
    At = Text.find_first_not_of(" \t", Colon + 1);
    if (At == std::string::npos || !startsWithWord(Text, At, "do"))
      return std::nullopt;
  }
  size_t Begin = Text.find_first_not_of(" \t", At + 2);
  if (Begin == std::string::npos || std::isdigit(static_cast<unsigned char>(Text[Begin])) ||
      startsWithWord(Text, Begin, "while") || startsWithWord(Text, Begin, "concurrent"))
    return std::nullopt;
  size_t End = Text.find_first_of("\n!;&", Begin);
  if (End == std::string::npos)
    End = Text.size();
  if (End < Text.size() && Text[End] == '&')
    return std::nullopt; // continued: left alone
  size_t After = End;
  while (End > Begin && (Text[End - 1] == ' ' || Text[End - 1] == '\t' || Text[End - 1] == '\r'))
    --End;
  if (Text.substr(Begin, End - Begin).find('=') == std::string::npos)
    return std::nullopt;
  return Control{Begin, End, After};
}

// The text between the end of the inner loop and the end of the outer
// one closes the outer loop and nothing else.
bool closesOnlyOuter(const std::string &Text, size_t From, size_t OuterLast, bool Fortran,
                     bool Braced) {
  size_t At = skipTrivia(Text, From, Fortran);
  if (!Fortran) {
    if (!Braced)
      return From == OuterLast + 1;
    return At == OuterLast && Text[At] == '}';
  }
  if (!startsWithWord(Text, At, "end") && !startsWithWord(Text, At, "enddo"))
    return false;
  std::string Rest;
  for (size_t I = At; I <= OuterLast && I < Text.size(); ++I)
    if (!std::isspace(static_cast<unsigned char>(Text[I])))
      Rest += static_cast<char>(std::tolower(static_cast<unsigned char>(Text[I])));
  return Rest.compare(0, 5, "enddo") == 0;
}

} // namespace

std::optional<std::pair<Edit, Edit>> planInterchange(const ScopeNode &Outer,
                                                     const ScopeNode &Inner,
                                                     const std::string &Text, std::string &Why) {
  bool Fortran = Outer.Lang == LangFortran;
  auto ControlAt = [&](const ScopeNode &L) {
    return Fortran ? fortranControl(Text, L.Begin.FileOffset) : cControl(Text, L.Begin.FileOffset);
  };
  if (Outer.End.FileOffset >= Text.size() || Inner.End.FileOffset > Outer.End.FileOffset) {
    Why = "the loops are not where the analysis saw them";
    return std::nullopt;
  }
  std::optional<Control> O = ControlAt(Outer), I = ControlAt(Inner);
  if (!O || !I) {
    Why = "the loop statements are not in a form the interchange rewrites";
    return std::nullopt;
  }
  size_t At = skipTrivia(Text, O->After, Fortran);
  bool Braced = !Fortran && At < Text.size() && Text[At] == '{';
  if (Braced)
    At = skipTrivia(Text, At + 1, Fortran);
  if (At != Inner.Begin.FileOffset ||
      !closesOnlyOuter(Text, Inner.End.FileOffset + 1, Outer.End.FileOffset, Fortran, Braced)) {
    Why = "the loops are not perfectly nested";
    return std::nullopt;
  }
  std::string OuterText = Text.substr(O->Begin, O->End - O->Begin);
  std::string InnerText = Text.substr(I->Begin, I->End - I->Begin);
  return std::make_pair(Edit{O->Begin, OuterText.size(), InnerText},
                        Edit{I->Begin, InnerText.size(), OuterText});
}

std::unique_ptr<ZQOpaqueCodeGenerator> generateLoopInterchange(const ZQOpaqueCodeGenConfig &Config) {
  auto G = std::make_unique<ZQOpaqueCodeGenerator>();
  const ScopeNode &Outer = *Config.Loop;
  G->Path = Outer.Begin.FilePath.value_or("");
  auto Fail = [&](const std::string &Why) {
    G->Messages.push_back(makeMessage(SeverityWarning, MessageCodeGeneration,
                                      "cannot interchange the loops: " + Why, Outer.Begin));
    return std::move(G);
  };
  if (auto Why = interchangeObstacle(Outer))
    return Fail(*Why);
  if (Outer.Lang == LangFortran && isFixedFormFortran(G->Path))
    return Fail("fixed-form sources are not rewritten");
  std::optional<std::string> Text = readFileText(G->Path);
  if (!Text)
    return Fail("cannot read '" + G->Path + "'");
  std::string Why;
  auto Edits = planInterchange(Outer, *onlyInnermostChild(Outer), *Text, Why);
  if (!Edits)
    return Fail(Why);
  G->Edits = {Edits->first, Edits->second};
  return G;
}

} // namespace zq
