// Directives written with the _Pragma operator, directly or through macros.
#include "frontend/c/PragmaOperators.h"

#include "frontend/c/CLiterals.h"
#include "frontend/c/LogicalLines.h"

#include "model/NameChars.h"
#include "zq/CodeGen.h"

#include <algorithm>
#include <map>
#include <optional>

namespace zq {

namespace {

// The text with its comments blanked out (newlines kept), so that offsets
// and lines stay those of the source.
std::string pragmaTextWithoutComments(std::string_view Text) {
  // Comments are overwritten in place and never removed, so an offset found in the result can be
  // used directly on the original text, as scanPragmaOperators does.
  std::string Out(Text);
  for (size_t I = 0; I < Out.size();) {
    char C = Out[I];
    if (C == '"' || C == '\'') {
      I = cLiteralEnd(Out, I, /*StopAtLineEnd=*/true);
    } else if (C == '/' && I + 1 < Out.size() && Out[I + 1] == '/') {
      for (; I < Out.size() && Out[I] != '\n'; ++I)
        Out[I] = ' ';
    } else if (C == '/' && I + 1 < Out.size() && Out[I + 1] == '*') {
      size_t End = Out.find("*/", I + 2);
      // An unclosed comment runs to the end of the text.
      End = End == std::string::npos ? Out.size() : End + 2;
      for (; I < End; ++I)
        if (Out[I] != '\n')
          Out[I] = ' ';
    } else {
      ++I;
    }
  }
  return Out;
}

void skipPragmaBlanks(std::string_view S, size_t &I) {
  while (I < S.size() && (S[I] == ' ' || S[I] == '\t'))
    ++I;
}

// The text of a call's parentheses from S[I] == '(' on, split at its
// top-level commas; I ends after the closing parenthesis.
std::optional<std::vector<std::string>> pragmaCallArguments(std::string_view S, size_t &I) {
  skipPragmaBlanks(S, I);
  if (I >= S.size() || S[I] != '(')
    return std::nullopt;
  // Starts with one empty argument, so "()" yields a single empty string and not an empty list.
  std::vector<std::string> Args(1);
  int Depth = 0;
  for (++I; I < S.size(); ++I) {
    char C = S[I];
    if (C == '"' || C == '\'') {
      // Commas and parentheses inside a literal must neither split the arguments nor close the
      // call.
      size_t End = cLiteralEnd(S, I);
      Args.back() += S.substr(I, End - I);
      I = End - 1;
      continue;
    }
    if (C == ')' && Depth == 0) {
      ++I;
      for (std::string &A : Args) {
        size_t B = A.find_first_not_of(" \t"), E = A.find_last_not_of(" \t");
        A = B == std::string::npos ? std::string() : A.substr(B, E - B + 1);
      }
      return Args;
    }
    if (C == ',' && Depth == 0) {
      Args.emplace_back();
      continue;
    }
    // Only parentheses nest here: "(x, f(1, 2))" gives "x" and "f(1, 2)".
    Depth += C == '(' ? 1 : C == ')' ? -1 : 0;
    Args.back() += C;
  }
  return std::nullopt;
}

// The contents of a string literal, escapes undone; nullopt for other text.
std::optional<std::string> pragmaStringContents(std::string_view S) {
  if (S.size() < 2 || S.front() != '"' || S.back() != '"')
    return std::nullopt;
  std::string Out;
  for (size_t I = 1; I + 1 < S.size(); ++I) {
    // Drops the backslash and keeps the character after it, so \" becomes a plain quote and a
    // double backslash a single one. The bound keeps the closing quote from being taken as the
    // escaped character.
    if (S[I] == '\\' && I + 2 < S.size())
      ++I;
    Out += S[I];
  }
  return Out;
}

// A directive that a macro's expansion gives: the string of a _Pragma, or
// text in which the macro's parameters stand for its arguments (_Pragma(#x)).
struct PragmaPattern {
  std::string Text;
  bool Substitute = false;
};

// What a call of the macro yields: its directives in the order of its body, with the macros that
// the body calls already expanded.
struct PragmaMacro {
  bool FunctionLike = false;
  std::vector<std::string> Params;
  std::vector<PragmaPattern> Patterns;
};

using PragmaMacros = std::map<std::string, PragmaMacro, std::less<>>;

// Text with each name of Params replaced by the matching argument.
std::string substitutedPragmaText(std::string_view Text, const std::vector<std::string> &Params,
                                  const std::vector<std::string> &Args) {
  std::string Out;
  for (size_t I = 0; I < Text.size();) {
    if (!isNameStart(Text[I])) {
      Out += Text[I++];
      continue;
    }
    size_t Start = I;
    while (I < Text.size() && isNameChar(Text[I]))
      ++I;
    std::string_view Word = Text.substr(Start, I - Start);
    bool Replaced = false;
    // A parameter that has no matching argument keeps its name in the text.
    for (size_t P = 0; P < Params.size() && P < Args.size(); ++P)
      if (Params[P] == Word) {
        Out += Args[P];
        Replaced = true;
        break;
      }
    if (!Replaced)
      Out += Word;
  }
  return Out;
}

// The directives that the text from I on gives when it starts with
// _Pragma or the name of a known macro; I ends after what was read.
std::vector<PragmaPattern> pragmaExpansionAt(std::string_view S, size_t &I,
                                             const PragmaMacros &Macros) {
  size_t Start = I;
  while (I < S.size() && isNameChar(S[I]))
    ++I;
  std::string_view Word = S.substr(Start, I - Start);
  if (Word == "_Pragma") {
    std::optional<std::vector<std::string>> Args = pragmaCallArguments(S, I);
    if (!Args || Args->size() != 1)
      return {};
    if (std::optional<std::string> Literal = pragmaStringContents(Args->front()))
      return {{*Literal, false}};
    std::string_view A = Args->front();
    // "#x" turns into the pattern "x", whose names are replaced at each call. An operand starting
    // with "##" is no stringized parameter and gives nothing.
    if (A.size() > 1 && A.front() == '#' && A[1] != '#') {
      A.remove_prefix(1);
      size_t B = A.find_first_not_of(" \t");
      return {{std::string(A.substr(B == std::string_view::npos ? A.size() : B)), true}};
    }
    return {};
  }
  auto It = Macros.find(Word);
  if (It == Macros.end())
    return {};
  const PragmaMacro &M = It->second;
  std::vector<std::string> Args;
  if (M.FunctionLike) {
    size_t After = I;
    std::optional<std::vector<std::string>> Read = pragmaCallArguments(S, After);
    if (!Read)
      return {};
    I = After;
    Args = std::move(*Read);
  }
  std::vector<PragmaPattern> Out;
  for (const PragmaPattern &P : M.Patterns)
    Out.push_back(P.Substitute ? PragmaPattern{substitutedPragmaText(P.Text, M.Params, Args), true}
                               : P);
  return Out;
}

// Reads the #define lines of Text whose bodies hold _Pragma or call a
// macro that does.
void collectPragmaMacros(std::string_view Text, PragmaMacros &Macros) {
  for (const LogicalLine &L : logicalLinesOf(pragmaTextWithoutComments(Text))) {
    std::string_view S = L.Text;
    size_t I = S.find_first_not_of(" \t");
    if (I == std::string_view::npos || S[I] != '#')
      continue;
    ++I;
    skipPragmaBlanks(S, I);
    if (S.substr(I, 6) != "define" || I + 6 >= S.size() || isNameChar(S[I + 6]))
      continue;
    I += 6;
    skipPragmaBlanks(S, I);
    size_t NameStart = I;
    while (I < S.size() && isNameChar(S[I]))
      ++I;
    std::string Name(S.substr(NameStart, I - NameStart));
    if (Name.empty())
      continue;
    PragmaMacro M;
    if (I < S.size() && S[I] == '(') {
      M.FunctionLike = true;
      std::optional<std::vector<std::string>> Params = pragmaCallArguments(S, I);
      if (!Params)
        continue;
      M.Params = std::move(*Params);
    }
    // Looks for operators and macro calls in the rest of the line. Macros holds only what was read
    // so far, so a helper macro has to be defined before the macro that uses it.
    for (size_t At = I; At < S.size();) {
      if (S[At] == '"' || S[At] == '\'') {
        At = cLiteralEnd(S, At);
      } else if (isNameStart(S[At]) && (At == 0 || !isNameChar(S[At - 1]))) {
        for (PragmaPattern &P : pragmaExpansionAt(S, At, Macros))
          M.Patterns.push_back(std::move(P));
      } else {
        ++At;
      }
    }
    // The latest definition counts: one that yields no directive must also remove an earlier one
    // that did, or later calls would still report it.
    if (M.Patterns.empty())
      Macros.erase(Name);
    else
      Macros[Name] = std::move(M);
  }
}

} // namespace

std::vector<DirectiveInfo> scanPragmaOperators(std::string_view Text, const std::string &Path,
                                               const std::vector<std::string_view> &Headers) {
  std::vector<DirectiveInfo> Out;
  // Without the operator in the text or a header no macro can yield a directive, so the scan is
  // skipped.
  if (Text.find("_Pragma") == std::string_view::npos &&
      std::none_of(Headers.begin(), Headers.end(), [](std::string_view H) {
        return H.find("_Pragma") != std::string_view::npos;
      }))
    return Out;
  PragmaMacros Macros;
  // Headers come first, so that the text's own definitions replace theirs.
  for (std::string_view H : Headers)
    collectPragmaMacros(H, Macros);
  std::string Clean = pragmaTextWithoutComments(Text);
  // The macros of the file itself, as far as each line has defined them.
  std::vector<LogicalLine> Lines = logicalLinesOf(Clean);
  for (const LogicalLine &L : Lines) {
    std::string_view S = L.Text;
    size_t First = S.find_first_not_of(" \t");
    if (First == std::string_view::npos)
      continue;
    if (S[First] == '#') {
      // Definitions are taken in as the scan reaches them, so each call sees the definitions above
      // it and not those below.
      collectPragmaMacros(S, Macros);
      continue;
    }
    for (size_t At = First; At < S.size();) {
      if (S[At] == '"' || S[At] == '\'') {
        At = cLiteralEnd(S, At);
        continue;
      }
      if (!isNameStart(S[At]) || (At > 0 && isNameChar(S[At - 1]))) {
        ++At;
        continue;
      }
      size_t Start = At;
      // A macro with several operators gives several directives, all placed at the start of the
      // same call.
      for (PragmaPattern &P : pragmaExpansionAt(S, At, Macros)) {
        DirectiveInfo D;
        size_t B = P.Text.find_first_not_of(" \t"), E = P.Text.find_last_not_of(" \t");
        D.Text = B == std::string::npos ? std::string() : P.Text.substr(B, E - B + 1);
        // Maps through the pieces of the logical line, so a call on a continued line is reported
        // on its own physical line.
        size_t Offset = sourceOffsetOf(L, Start);
        unsigned Line = 1 + static_cast<unsigned>(std::count(Text.begin(), Text.begin() + Offset, '\n'));
        size_t LineStart = Text.rfind('\n', Offset == 0 ? 0 : Offset - 1);
        LineStart = LineStart == std::string_view::npos || Offset == 0 ? 0 : LineStart + 1;
        D.Where = makePosition(Path, Line, static_cast<unsigned>(Offset - LineStart + 1), Offset);
        D.FromOperator = true;
        Out.push_back(std::move(D));
      }
      // Guarantees progress by at least one character, so the loop ends.
      At = std::max(At, Start + 1);
    }
  }
  return Out;
}

} // namespace zq
