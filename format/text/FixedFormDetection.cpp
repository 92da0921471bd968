#include "format/text/FixedFormDetection.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {
namespace {

constexpr StringLiteral Whitespace = " \t\n\v\f\r";

/// The label field holds nothing or a number and column 6 does not continue
/// the line.
bool isAcceptableLabelField(StringRef Line) {
  StringRef Field = Line.take_front(5).trim(Whitespace);
  if (Field.empty())
    return true;
  int32_t Label = 0;
  if (Field.getAsInteger(10, Label))
    return false;
  if (Line.size() <= 5)
    return true;
  char Column6 = Line[5];
  return Column6 == '0' || Whitespace.contains(Column6);
}

} // namespace

bool looksLikeFixedForm(StringRef Text, uint64_t MaxLine) {
  bool InBlockComment = false;
  bool DirectiveContinues = false;
  uint64_t LineNumber = 0;
  while (!Text.empty()) {
    size_t Break = Text.find('\n');
    StringRef Line = Text.take_front(Break);
    Text = Break == StringRef::npos ? StringRef() : Text.drop_front(Break + 1);
    ++LineNumber;
    if (LineNumber > MaxLine)
      return true;
    if (!Line.empty() && Line.back() == '\r')
      Line = Line.drop_back();
    if (Line.empty())
      continue;

    // Block comments, possibly several on one line.
    bool SkippedByComment = false;
    StringRef Rest = Line;
    while (true) {
      if (InBlockComment) {
        SkippedByComment = true;
        size_t End = Rest.find("*/");
        if (End == StringRef::npos)
          break;
        InBlockComment = false;
        Rest = Rest.drop_front(End + 2);
        continue;
      }
      if (Rest.ltrim(Whitespace).starts_with("/*")) {
        SkippedByComment = true;
        InBlockComment = true;
        Rest = Rest.ltrim(Whitespace).drop_front(2);
        continue;
      }
      break;
    }
    if (SkippedByComment)
      continue;

    if (DirectiveContinues) {
      StringRef Trimmed = Line.rtrim(Whitespace);
      DirectiveContinues = !Trimmed.empty() && Trimmed.back() == '\\';
      continue;
    }
    StringRef Content = Line.ltrim(Whitespace);
    if (Content.empty()) {
      DirectiveContinues = false;
      continue;
    }
    if (Content.front() == '#') {
      DirectiveContinues = Line.rtrim(Whitespace).back() == '\\';
      continue;
    }
    DirectiveContinues = false;
    if (Content.front() == '!' || StringRef("*CcDd").contains(Line.front()))
      continue;
    if (Line.take_front(5).contains('\t'))
      continue;
    // A line that starts with a character no Fortran token starts with (a
    // compiler's own line, such as "@PROCESS", usually kept out by the
    // preprocessor) is no more free form than fixed form.
    if (StringRef("@\\{}~?`^|$").contains(Content.front()))
      continue;
    if (!isAcceptableLabelField(Line))
      return false;
  }
  return true;
}

} // namespace talvo::format
