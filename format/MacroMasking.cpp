#include "format/MacroMasking.h"

#include "engine/model/NameChars.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringSet.h"

using namespace llvm;

namespace talvo::format {
namespace {

constexpr StringLiteral IncludeKeyword = "include ";
constexpr StringLiteral TypeNamePrefix = "ZQMT";

/// The code of a line: the text before a "!" comment outside quotes.
StringRef maskedLineCode(StringRef Line) {
  char Quote = 0;
  for (size_t I = 0; I < Line.size(); ++I) {
    char C = Line[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '\'' || C == '"') {
      Quote = C;
    } else if (C == '!') {
      return Line.take_front(I);
    }
  }
  return Line;
}

/// The end of the parenthesised text that starts at \p Open, past its
/// ")"; none when it does not close on the line.
std::optional<size_t> findMaskedCallEnd(StringRef Code, size_t Open) {
  unsigned Depth = 0;
  char Quote = 0;
  for (size_t I = Open; I < Code.size(); ++I) {
    char C = Code[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '\'' || C == '"') {
      Quote = C;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')' && --Depth == 0) {
      return I + 1;
    }
  }
  return std::nullopt;
}

bool isFixedFormCommentLine(StringRef Line) {
  return !Line.empty() && (Line[0] == 'c' || Line[0] == 'C' ||
                           Line[0] == '*' || Line[0] == '!');
}

bool isFixedFormContinuationLine(StringRef Line) {
  if (isFixedFormCommentLine(Line) || Line.ltrim(" \t").starts_with("#"))
    return false;
  if (!Line.empty() && Line[0] == '\t')
    return Line.size() > 1 && Line[1] >= '1' && Line[1] <= '9';
  return Line.size() > 5 && Line.take_front(5).find('\t') == StringRef::npos &&
         Line[5] != ' ' && Line[5] != '0';
}

/// The lines of a text with the offset each starts at, line ends aside.
std::vector<std::pair<size_t, StringRef>> splitMaskedLines(StringRef Text) {
  std::vector<std::pair<size_t, StringRef>> Lines;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == StringRef::npos)
      End = Text.size();
    StringRef Line = Text.slice(Start, End);
    if (Line.ends_with("\r"))
      Line = Line.drop_back();
    Lines.push_back({Start, Line});
    Start = End + 1;
  }
  return Lines;
}

/// A piece of macro text found on a line: where it lies in the line and
/// whether the whole statement is the call.
struct MacroPieceOnLine {
  size_t begin;
  size_t end;
  bool wholeStatement;
};

/// The macro text that starts the statement of \p Line, when the line is
/// one statement of its own that starts with one of \p Macros.
std::optional<MacroPieceOnLine>
findMacroPieceOnLine(StringRef Line, const StringSet<> &Macros,
                     bool FixedForm) {
  StringRef Code = maskedLineCode(Line).rtrim(" \t\r\v\f");
  size_t Begin;
  if (FixedForm) {
    // Columns 1 to 6 are blank: no label, no continuation.
    if (Code.starts_with("\t"))
      Begin = 1;
    else if (Code.size() > 6 && Code.take_front(6).trim(" ").empty())
      Begin = 6;
    else
      return std::nullopt;
  } else {
    Begin = 0;
  }
  Begin = Code.find_first_not_of(" \t", Begin);
  if (Begin == StringRef::npos || !zq::isNameStart(Code[Begin]))
    return std::nullopt;
  size_t NameEnd = Begin;
  while (NameEnd < Code.size() && zq::isNameChar(Code[NameEnd]))
    ++NameEnd;
  if (!Macros.contains(Code.slice(Begin, NameEnd)))
    return std::nullopt;
  if (NameEnd == Code.size())
    return MacroPieceOnLine{Begin, NameEnd, true};
  size_t Open = Code.find_first_not_of(" \t", NameEnd);
  if (Code[Open] != '(')
    return std::nullopt;
  std::optional<size_t> End = findMaskedCallEnd(Code, Open);
  if (!End)
    return std::nullopt;
  StringRef After = Code.drop_front(*End).ltrim(" \t");
  if (After.empty())
    return MacroPieceOnLine{Begin, *End, true};
  // A type with its kind or arguments, then the declaration: its
  // attributes, "::" or, without them, the first name.
  if (After.starts_with("::") || After.starts_with(",") ||
      zq::isNameStart(After.front()))
    return MacroPieceOnLine{Begin, *End, false};
  return std::nullopt;
}

/// Whether the free-form code of a line goes on on the next one.
bool continuesOnNextLine(StringRef Line) {
  return maskedLineCode(Line).rtrim(" \t\r\v\f").ends_with("&");
}

} // namespace

std::optional<MaskedSource> maskMacroText(StringRef Text,
                                          ArrayRef<std::string> Macros,
                                          bool FixedForm) {
  if (Macros.empty() || Text.contains("'@") ||
      Text.contains_insensitive(TypeNamePrefix))
    return std::nullopt;
  StringSet<> Known;
  for (const std::string &Name : Macros)
    Known.insert(Name);
  std::vector<std::pair<size_t, StringRef>> Lines = splitMaskedLines(Text);
  MaskedSource Result;
  size_t Copied = 0;
  bool Continued = false;
  bool InDirective = false;
  for (size_t I = 0; I < Lines.size(); ++I) {
    auto [Start, Line] = Lines[I];
    // A directive continues with "\", free-form code with "&".
    if (InDirective || Line.ltrim(" \t").starts_with("#")) {
      InDirective = Line.rtrim(" \t\r").ends_with("\\");
      continue;
    }
    bool WasContinued = Continued;
    if (!FixedForm && !maskedLineCode(Line).trim(" \t\r\v\f").empty())
      Continued = continuesOnNextLine(Line);
    if (WasContinued || Continued)
      continue;
    if (FixedForm && (isFixedFormCommentLine(Line) ||
                      (I + 1 < Lines.size() &&
                       isFixedFormContinuationLine(Lines[I + 1].second))))
      continue;
    std::optional<MacroPieceOnLine> Piece =
        findMacroPieceOnLine(Line, Known, FixedForm);
    if (!Piece)
      continue;
    MaskedMacro Masked;
    Masked.original = Line.slice(Piece->begin, Piece->end).str();
    size_t Length = Masked.original.size();
    std::string Index = utostr(Result.pieces.size() + 1);
    std::string Replacement;
    if (Piece->wholeStatement) {
      // '@N@' padded with "@" to the length of the call, the keyword
      // included, where the call is long enough.
      Masked.included = true;
      size_t Least = Index.size() + 4;
      size_t Wanted = Length > IncludeKeyword.size() + Least
                          ? Length - IncludeKeyword.size()
                          : Least;
      Masked.mask = "'@" + Index + "@" + std::string(Wanted - Least, '@') + "'";
      Replacement = (IncludeKeyword + Masked.mask).str();
    } else {
      Masked.mask = (TypeNamePrefix + Index).str();
      if (Masked.mask.size() < Length)
        Masked.mask.append(Length - Masked.mask.size(), '_');
      Result.typeNames.push_back(Masked.mask);
      Replacement = Masked.mask;
    }
    size_t At = Start + Piece->begin;
    Result.text += Text.slice(Copied, At);
    Result.text += Replacement;
    Copied = Start + Piece->end;
    Result.pieces.push_back(std::move(Masked));
  }
  if (Result.pieces.empty())
    return std::nullopt;
  Result.text += Text.drop_front(Copied);
  return Result;
}

std::optional<std::string> unmaskMacroText(StringRef Formatted,
                                           const MaskedSource &Masked) {
  std::string Result;
  Result.reserve(Formatted.size());
  size_t Copied = 0;
  for (const MaskedMacro &Piece : Masked.pieces) {
    size_t At = Formatted.find(Piece.mask, Copied);
    if (At == StringRef::npos ||
        Formatted.find(Piece.mask, At + 1) != StringRef::npos)
      return std::nullopt;
    size_t Begin = At;
    size_t End = At + Piece.mask.size();
    if (Piece.included) {
      // The keyword before the file name, on the same line.
      size_t Keyword = Formatted.find_last_not_of(" \t", At - 1);
      if (Keyword == StringRef::npos || Keyword + 1 < 7)
        return std::nullopt;
      Begin = Keyword + 1 - 7;
      if (!Formatted.slice(Begin, Keyword + 1).equals_insensitive("include") ||
          Begin < Copied)
        return std::nullopt;
    } else if ((Begin > 0 && zq::isNameChar(Formatted[Begin - 1])) ||
               (End < Formatted.size() && zq::isNameChar(Formatted[End]))) {
      return std::nullopt;
    }
    Result += Formatted.slice(Copied, Begin);
    Result += Piece.original;
    Copied = End;
  }
  Result += Formatted.drop_front(Copied);
  return Result;
}

} // namespace talvo::format
