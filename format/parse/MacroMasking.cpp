#include "format/parse/MacroMasking.h"

#include "format/text/NameChars.h"
#include "format/text/Parentheses.h"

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

bool isFixedFormCommentLine(StringRef Line) {
  return !Line.empty() &&
         (Line[0] == 'c' || Line[0] == 'C' || Line[0] == '*' || Line[0] == '!');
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
/// what may stand for it.
struct MacroPieceOnLine {
  size_t begin;
  size_t end;
  MacroMaskKind kind;
};

/// The prefix words a function's type may stand among.
bool isFunctionQualifier(StringRef Word) {
  return Word.equals_insensitive("recursive") ||
         Word.equals_insensitive("pure") ||
         Word.equals_insensitive("elemental") ||
         Word.equals_insensitive("impure") || Word.equals_insensitive("module");
}

/// The end of the name that starts at \p Begin.
size_t findMaskedNameEnd(StringRef Code, size_t Begin) {
  size_t End = Begin;
  while (End < Code.size() && isNameChar(Code[End]))
    ++End;
  return End;
}

/// The macro text that starts the statement of \p Line (or follows the
/// qualifiers of a function's statement), when the line is one statement
/// of its own and the text one of \p Macros.
std::optional<MacroPieceOnLine> findMacroPieceOnLine(StringRef Line,
                                                     const StringSet<> &Macros,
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
  bool Qualified = false;
  while (
      Begin != StringRef::npos && isNameStart(Code[Begin]) &&
      isFunctionQualifier(Code.slice(Begin, findMaskedNameEnd(Code, Begin)))) {
    Begin = Code.find_first_not_of(" \t", findMaskedNameEnd(Code, Begin));
    Qualified = true;
  }
  if (Begin == StringRef::npos || !isNameStart(Code[Begin]))
    return std::nullopt;
  size_t End = findMaskedNameEnd(Code, Begin);
  if (!Macros.contains(Code.slice(Begin, End)))
    return std::nullopt;
  if (End == Code.size())
    return Qualified ? std::nullopt
                     : std::optional(MacroPieceOnLine{
                           Begin, End, MacroMaskKind::IncludeLine});
  size_t Open = Code.find_first_not_of(" \t", End);
  bool Called = Code[Open] == '(';
  if (Called) {
    std::optional<size_t> CallEnd = findParenthesisEnd(Code, Open);
    if (!CallEnd)
      return std::nullopt;
    End = *CallEnd;
  }
  StringRef After = Code.drop_front(End).ltrim(" \t");
  if (After.empty())
    return Qualified ? std::nullopt
                     : std::optional(MacroPieceOnLine{
                           Begin, End, MacroMaskKind::IncludeLine});
  // The type of a function: "function" and its name follow.
  StringRef Word = After.take_while(isNameChar);
  if (Word.equals_insensitive("function") && Word.size() < After.size() &&
      (After[Word.size()] == ' ' || After[Word.size()] == '\t'))
    return MacroPieceOnLine{Begin, End, MacroMaskKind::DerivedType};
  // A type with its kind or arguments, then the declaration: its
  // attributes, "::" or, without them, the first name. A macro name alone
  // is a type the parse reads.
  if (!Called || Qualified)
    return std::nullopt;
  if (After.starts_with("::") || After.starts_with(",") ||
      isNameStart(After.front()))
    return MacroPieceOnLine{Begin, End, MacroMaskKind::TypeMacro};
  return std::nullopt;
}

/// The end of the type that begins a declaration at \p Begin of \p Code:
/// an intrinsic type, "type(...)", "class(...)" or a macro of \p Macros,
/// with its kind or length.
std::optional<size_t> findDeclaredTypeEnd(StringRef Code, size_t Begin,
                                          const StringSet<> &Macros) {
  size_t End = findMaskedNameEnd(Code, Begin);
  std::string Word = Code.slice(Begin, End).lower();
  bool Derived = Word == "type" || Word == "class";
  if (Word == "double") {
    size_t Next = Code.find_first_not_of(" \t", End);
    if (Next == StringRef::npos || !isNameStart(Code[Next]))
      return std::nullopt;
    End = findMaskedNameEnd(Code, Next);
    Word += Code.slice(Next, End).lower();
  }
  if (!Derived && !Macros.contains(Code.slice(Begin, End)) &&
      !llvm::is_contained({"integer", "real", "complex", "logical", "character",
                           "doubleprecision", "doublecomplex", "byte"},
                          Word))
    return std::nullopt;
  size_t Next = Code.find_first_not_of(" \t", End);
  if (Next != StringRef::npos && Code[Next] == '(') {
    std::optional<size_t> Close = findParenthesisEnd(Code, Next);
    if (!Close)
      return std::nullopt;
    return *Close;
  }
  if (Derived)
    return std::nullopt;
  if (Next != StringRef::npos && Code[Next] == '*') {
    End = Code.find_first_not_of(" \t0123456789", Next + 1);
    return End == StringRef::npos ? Code.size() : End;
  }
  return End;
}

/// A macro of \p Macros that stands after the type of a declaration
/// without a comma before it, "integer OPTIONAL_PRIVATE :: n", from the
/// blank before it to its end: a macro that expands to ", attribute".
std::optional<MacroPieceOnLine>
findAttributeMacroAfterType(StringRef Code, size_t Begin,
                            const StringSet<> &Macros) {
  std::optional<size_t> TypeEnd = findDeclaredTypeEnd(Code, Begin, Macros);
  if (!TypeEnd || *TypeEnd >= Code.size() ||
      (Code[*TypeEnd] != ' ' && Code[*TypeEnd] != '\t'))
    return std::nullopt;
  size_t Name = Code.find_first_not_of(" \t", *TypeEnd);
  if (Name == StringRef::npos || !isNameStart(Code[Name]))
    return std::nullopt;
  size_t End = findMaskedNameEnd(Code, Name);
  if (!Macros.contains(Code.slice(Name, End)))
    return std::nullopt;
  StringRef After = Code.drop_front(End).ltrim(" \t");
  if (!After.starts_with("::") && !After.starts_with(","))
    return std::nullopt;
  return MacroPieceOnLine{Name - 1, End, MacroMaskKind::AttributeMacro};
}

/// Where the statement of a line begins: past the blanks, and in fixed
/// form past columns 1 to 6, which must be blank (no label, no
/// continuation).
std::optional<size_t> findMaskedStatementStart(StringRef Code, bool FixedForm) {
  size_t Begin = 0;
  if (FixedForm) {
    if (Code.starts_with("\t"))
      Begin = 1;
    else if (Code.size() > 6 && Code.take_front(6).trim(" ").empty())
      Begin = 6;
    else
      return std::nullopt;
  }
  Begin = Code.find_first_not_of(" \t", Begin);
  if (Begin == StringRef::npos || !isNameStart(Code[Begin]))
    return std::nullopt;
  return Begin;
}

/// Whether the free-form code of a line goes on on the next one.
bool continuesOnNextLine(StringRef Line) {
  return maskedLineCode(Line).rtrim(" \t\r\v\f").ends_with("&");
}

/// Follows the lines of a source in order and tells which begin a
/// statement: not a preprocessor directive or a line that continues one
/// with "\", not a fixed-form comment line, not a line that goes on with
/// free-form code that the line before continued with "&".
class MaskedStatementStarts {
public:
  explicit MaskedStatementStarts(bool FixedForm) : FixedForm(FixedForm) {}

  bool begins(StringRef Line) {
    if (InDirective || Line.ltrim(" \t").starts_with("#")) {
      InDirective = Line.rtrim(" \t\r").ends_with("\\");
      return false;
    }
    bool WasContinued = Continued;
    if (!FixedForm && !maskedLineCode(Line).trim(" \t\r\v\f").empty())
      Continued = continuesOnNextLine(Line);
    return !WasContinued && !(FixedForm && isFixedFormCommentLine(Line));
  }

  /// Whether the free-form code of the last line read goes on on the next.
  bool continued() const { return Continued; }

private:
  bool FixedForm;
  bool Continued = false;
  bool InDirective = false;
};

} // namespace

std::optional<MaskedSource>
maskMacroText(StringRef Text, ArrayRef<std::string> Macros, bool FixedForm) {
  if (Macros.empty() || Text.contains("'@") ||
      Text.contains_insensitive(TypeNamePrefix))
    return std::nullopt;
  StringSet<> Known;
  for (const std::string &Name : Macros)
    Known.insert(Name);
  std::vector<std::pair<size_t, StringRef>> Lines = splitMaskedLines(Text);
  MaskedSource Result;
  size_t Copied = 0;
  MaskedStatementStarts Starts(FixedForm);
  for (size_t I = 0; I < Lines.size(); ++I) {
    auto [Start, Line] = Lines[I];
    if (!Starts.begins(Line))
      continue;
    SmallVector<MacroPieceOnLine, 2> Pieces;
    if (std::optional<MacroPieceOnLine> Piece =
            findMacroPieceOnLine(Line, Known, FixedForm))
      Pieces.push_back(*Piece);
    // A type may begin a statement that goes on; a statement that a line
    // stands for may not.
    if (!Pieces.empty() && Pieces.front().kind == MacroMaskKind::IncludeLine &&
        (Starts.continued() || (FixedForm && I + 1 < Lines.size() &&
                       isFixedFormContinuationLine(Lines[I + 1].second))))
      continue;
    if (Pieces.empty() || Pieces.front().kind == MacroMaskKind::TypeMacro) {
      StringRef Code = maskedLineCode(Line).rtrim(" \t\r\v\f");
      if (std::optional<size_t> Begin =
              findMaskedStatementStart(Code, FixedForm))
        if (std::optional<MacroPieceOnLine> Attribute =
                findAttributeMacroAfterType(Code, *Begin, Known))
          Pieces.push_back(*Attribute);
    }
    for (const MacroPieceOnLine &Found : Pieces) {
      const MacroPieceOnLine *Piece = &Found;
      MaskedMacro Masked;
      Masked.original = Line.slice(Piece->begin, Piece->end).str();
      Masked.kind = Piece->kind;
      size_t Length = Masked.original.size();
      std::string Index = utostr(Result.pieces.size() + 1);
      std::string Replacement;
      switch (Piece->kind) {
      case MacroMaskKind::IncludeLine: {
        // '@N@' padded with "@" to the length of the call, the keyword
        // included, where the call is long enough.
        size_t Least = Index.size() + 4;
        size_t Wanted = Length > IncludeKeyword.size() + Least
                            ? Length - IncludeKeyword.size()
                            : Least;
        Masked.mask =
            "'@" + Index + "@" + std::string(Wanted - Least, '@') + "'";
        Replacement = (IncludeKeyword + Masked.mask).str();
        break;
      }
      case MacroMaskKind::TypeMacro:
        Masked.mask = (TypeNamePrefix + Index).str();
        if (Masked.mask.size() < Length)
          Masked.mask.append(Length - Masked.mask.size(), '_');
        Result.typeNames.push_back(Masked.mask);
        Replacement = Masked.mask;
        break;
      case MacroMaskKind::DerivedType:
        Masked.mask = (TypeNamePrefix + Index).str();
        if (Masked.mask.size() + 6 < Length)
          Masked.mask.append(Length - Masked.mask.size() - 6, '_');
        Replacement = "type(" + Masked.mask + ")";
        break;
      case MacroMaskKind::AttributeMacro:
        // The blank before the macro becomes a comma.
        Masked.mask = (TypeNamePrefix + Index).str();
        if (Masked.mask.size() + 1 < Length)
          Masked.mask.append(Length - Masked.mask.size() - 1, '_');
        Result.typeNames.push_back(Masked.mask);
        Replacement = "," + Masked.mask;
        break;
      }
      size_t At = Start + Piece->begin;
      Result.text += Text.slice(Copied, At);
      Result.text += Replacement;
      Copied = Start + Piece->end;
      Result.pieces.push_back(std::move(Masked));
    }
  }
  if (Result.pieces.empty())
    return std::nullopt;
  Result.text += Text.drop_front(Copied);
  return Result;
}

std::vector<std::string>
guessMacroTypeNames(StringRef Text, bool FixedForm,
                    function_ref<bool(StringRef)> IsKeyword) {
  std::vector<std::string> Names;
  StringSet<> Seen;
  MaskedStatementStarts Starts(FixedForm);
  for (auto [Start, Line] : splitMaskedLines(Text)) {
    if (!Starts.begins(Line))
      continue;
    StringRef Code = maskedLineCode(Line).rtrim(" \t\r\v\f");
    std::optional<size_t> Begin = findMaskedStatementStart(Code, FixedForm);
    if (!Begin)
      continue;
    size_t At = *Begin;
    size_t End = findMaskedNameEnd(Code, At);
    while (isFunctionQualifier(Code.slice(At, End))) {
      At = Code.find_first_not_of(" \t", End);
      if (At == StringRef::npos || !isNameStart(Code[At]))
        break;
      End = findMaskedNameEnd(Code, At);
    }
    if (At == StringRef::npos || !isNameStart(Code[At]))
      continue;
    StringRef Word = Code.slice(At, End);
    if (IsKeyword(Word))
      continue;
    size_t Next = Code.find_first_not_of(" \t", End);
    if (Next == StringRef::npos)
      continue;
    bool Blank = Next > End;
    if (Code[Next] == '(') {
      std::optional<size_t> Close = findParenthesisEnd(Code, Next);
      if (!Close)
        continue;
      Next = Code.find_first_not_of(" \t", *Close);
      if (Next == StringRef::npos)
        continue;
      Blank = Next > *Close;
    }
    StringRef After = Code.drop_front(Next);
    bool Declares =
        After.starts_with("::") ||
        (!FixedForm &&
         (After.starts_with(",") ||
          (Blank && isNameStart(After.front()) && !After.contains('='))));
    if (Declares && Seen.insert(Word).second)
      Names.push_back(Word.str());
  }
  return Names;
}

std::optional<std::string> unmaskMacroText(StringRef Formatted,
                                           const MaskedSource &Masked) {
  // Names may be re-cased.
  std::string Lower = Formatted.lower();
  auto Find = [&](StringRef Mask, size_t From) {
    return StringRef(Lower).find(Mask.lower(), From);
  };
  auto Blanks = [](char C) { return C == ' ' || C == '\t'; };
  std::string Result;
  Result.reserve(Formatted.size());
  size_t Copied = 0;
  for (const MaskedMacro &Piece : Masked.pieces) {
    size_t At = Find(Piece.mask, Copied);
    if (At == StringRef::npos || Find(Piece.mask, At + 1) != StringRef::npos)
      return std::nullopt;
    size_t Begin = At;
    size_t End = At + Piece.mask.size();
    if (Piece.kind != MacroMaskKind::IncludeLine &&
        ((Begin > 0 && isNameChar(Formatted[Begin - 1])) ||
         (End < Formatted.size() && isNameChar(Formatted[End]))))
      return std::nullopt;
    // The keyword before the mask on its line, and for a type the
    // parentheses around it.
    StringRef Keyword;
    if (Piece.kind == MacroMaskKind::IncludeLine) {
      Keyword = "include";
    } else if (Piece.kind == MacroMaskKind::DerivedType) {
      Keyword = "type";
      while (Begin > 0 && Blanks(Formatted[Begin - 1]))
        --Begin;
      while (End < Formatted.size() && Blanks(Formatted[End]))
        ++End;
      if (Begin == 0 || Formatted[Begin - 1] != '(' ||
          End == Formatted.size() || Formatted[End] != ')')
        return std::nullopt;
      --Begin;
      ++End;
    }
    if (Piece.kind == MacroMaskKind::AttributeMacro) {
      while (Begin > 0 && Blanks(Formatted[Begin - 1]))
        --Begin;
      if (Begin <= Copied || Formatted[Begin - 1] != ',')
        return std::nullopt;
      --Begin;
    }
    if (!Keyword.empty()) {
      while (Begin > 0 && Blanks(Formatted[Begin - 1]))
        --Begin;
      if (Begin < Copied + Keyword.size() ||
          !Formatted.slice(Begin - Keyword.size(), Begin)
               .equals_insensitive(Keyword))
        return std::nullopt;
      Begin -= Keyword.size();
    }
    Result += Formatted.slice(Copied, Begin);
    Result += Piece.original;
    Copied = End;
  }
  Result += Formatted.drop_front(Copied);
  return Result;
}

} // namespace talvo::format
