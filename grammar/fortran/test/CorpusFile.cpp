//===- CorpusFile.cpp - Read files of parse test cases -----------------===//

#include "grammar/fortran/test/CorpusFile.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::grammar {
namespace {

// A trailing carriage return is cut first, so files with CRLF line ends work too. Trailing blanks
// are not cut: "=== " is no rule, and neither is "==" with its two characters.
bool isRuleOf(StringRef Line, char C) {
  Line = Line.rtrim("\r");
  return Line.size() >= 3 && Line.find_first_not_of(C) == StringRef::npos;
}

Error failAt(unsigned Line, const Twine &Message) {
  return createStringError(inconvertibleErrorCode(),
                           "line " + Twine(Line) + ": " + Message);
}

// Reads the attribute lines of a header into the case.
Error applyAttribute(CorpusCase &Case, StringRef Line, unsigned LineNo) {
  // The caller passes a line that starts with ':', which is cut off here. ":macros A:B" splits at
  // the first blank into "macros" and "A:B". The flags insist on an empty value, so ":error x"
  // ends up as an unknown attribute.
  auto [Key, Value] = Line.drop_front().split(' ');
  Value = Value.trim();
  if (Key == "macros") {
    Case.MacroIdentifiers = Value.str();
  } else if (Key == "positions" && Value.empty()) {
    Case.Positions = true;
  } else if (Key == "error" && Value.empty()) {
    Case.ExpectError = true;
  } else if (Key == "no-final-newline" && Value.empty()) {
    // Applied when the input is complete.
  } else {
    return failAt(LineNo, "unknown attribute '" + Line + "'");
  }
  return Error::success();
}

} // namespace

Expected<std::vector<CorpusCase>> parseCorpus(StringRef Text) {
  SmallVector<StringRef, 0> Lines;
  Text.split(Lines, '\n');
  // A final line feed leaves one empty piece that is no line.
  if (!Lines.empty() && Lines.back().empty())
    Lines.pop_back();

  std::vector<CorpusCase> Cases;
  size_t I = 0;
  auto skipBlank = [&] {
    while (I < Lines.size() && Lines[I].trim().empty())
      ++I;
  };
  skipBlank();
  while (I < Lines.size()) {
    unsigned HeaderLine = I + 1;
    if (!isRuleOf(Lines[I], '='))
      return failAt(HeaderLine, "expected a header line of '='");
    ++I;
    CorpusCase Case;
    Case.Line = HeaderLine;
    if (I >= Lines.size() || isRuleOf(Lines[I], '='))
      return failAt(HeaderLine, "case without a name");
    Case.Name = Lines[I++].trim().str();
    bool NoFinalNewline = false;
    while (I < Lines.size() && Lines[I].starts_with(":")) {
      if (Lines[I].rtrim() == ":no-final-newline")
        NoFinalNewline = true;
      if (Error E = applyAttribute(Case, Lines[I].rtrim(), I + 1))
        return E;
      ++I;
    }
    if (I >= Lines.size() || !isRuleOf(Lines[I], '='))
      return failAt(I + 1, "expected the closing header line of '" +
                               Case.Name + "'");
    ++I;
    while (I < Lines.size() && !isRuleOf(Lines[I], '-')) {
      // A '=' rule at this point means the separator was left out; stopping keeps the next case
      // from being swallowed as input. Fortran input therefore cannot hold such a line.
      if (isRuleOf(Lines[I], '='))
        return failAt(I + 1, "case '" + Case.Name + "' has no '---' line");
      Case.Input += Lines[I++];
      Case.Input += '\n';
    }
    if (I >= Lines.size())
      return failAt(HeaderLine, "case '" + Case.Name + "' has no '---' line");
    ++I;
    // Takes back the one line feed added after the last input line; empty input has none to
    // remove.
    if (NoFinalNewline && !Case.Input.empty())
      Case.Input.pop_back();
    // The expected tree runs to the next header line.
    while (I < Lines.size() &&
           !(isRuleOf(Lines[I], '=') && I + 1 < Lines.size() &&
             !isRuleOf(Lines[I + 1], '='))) {
      // A '=' rule ends the tree only if a line that is no rule, the next case's name, follows it.
      // On the last line of the file it stays tree text.
      Case.ExpectedTree += Lines[I++];
      Case.ExpectedTree += '\n';
    }
    if (StringRef(Case.ExpectedTree).trim().empty() && !Case.ExpectError)
      return failAt(HeaderLine,
                    "case '" + Case.Name + "' has no expected tree");
    Cases.push_back(std::move(Case));
    skipBlank();
  }
  return Cases;
}

} // namespace talvo::grammar
