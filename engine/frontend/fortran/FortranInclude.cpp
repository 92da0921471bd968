// Recognising Fortran INCLUDE lines.
#include "frontend/fortran/FortranInclude.h"

#include <cctype>

namespace zq {

namespace {

// Decides whether one line is an INCLUDE line by a single left-to-right scan: find where the
// statement starts, match the keyword, read the quoted name, then check the rest. Anything that
// doesn't fit gives nullopt.
bool isIncludeBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

size_t skipBlanks(std::string_view S, size_t I) {
  while (I < S.size() && isIncludeBlank(S[I]))
    ++I;
  return I;
}

} // namespace

std::optional<FortranIncludeLine> parseFortranIncludeLine(std::string_view Line, bool FixedForm) {
  size_t I = 0;
  if (FixedForm) {
    if (!Line.empty() && (Line[0] == 'c' || Line[0] == 'C' || Line[0] == '*' || Line[0] == '!'))
      return std::nullopt;
    // A tab in the first columns starts the statement field at once.
    size_t Tab = Line.substr(0, 6).find('\t');
    if (Tab != std::string_view::npos)
      I = Tab + 1;
    else if (Line.size() > 6) {
      // Columns 1-5 may hold only blanks and label digits.
      for (size_t K = 0; K < 5; ++K)
        if (!isIncludeBlank(Line[K]) && !std::isdigit(static_cast<unsigned char>(Line[K])))
          return std::nullopt;
      // A blank or "0" in column 6 marks an initial line.
      if (!isIncludeBlank(Line[5]) && Line[5] != '0')
        return std::nullopt; // a continuation line
      I = 6;
    } else {
      return std::nullopt;
    }
  }
  I = skipBlanks(Line, I);
  static constexpr std::string_view Keyword = "include";
  for (char K : Keyword) {
    // Blanks inside keywords mean nothing in fixed form.
    if (FixedForm)
      I = skipBlanks(Line, I);
    if (I >= Line.size() || std::tolower(static_cast<unsigned char>(Line[I])) != K)
      return std::nullopt;
    ++I;
  }
  I = skipBlanks(Line, I);
  if (I >= Line.size() || (Line[I] != '\'' && Line[I] != '"'))
    return std::nullopt;
  FortranIncludeLine Out;
  // For "  include 'x.h'" this is 10.
  Out.Column = I;
  char Quote = Line[I++];
  while (true) {
    if (I >= Line.size())
      return std::nullopt;
    // A doubled quote stands for one quote character: 'it''s.inc' names it's.inc. A single one
    // ends the name.
    if (Line[I] == Quote) {
      if (I + 1 < Line.size() && Line[I + 1] == Quote) {
        Out.Name.push_back(Quote);
        I += 2;
        continue;
      }
      ++I;
      break;
    }
    Out.Name.push_back(Line[I++]);
  }
  I = skipBlanks(Line, I);
  // Only a comment may follow the name.
  if (I < Line.size() && Line[I] != '!')
    return std::nullopt;
  if (Out.Name.empty())
    return std::nullopt;
  return Out;
}

} // namespace zq
