#include "format/fixed-form/FixedFormConversion.h"

#include "format/text/CommentDirective.h"
#include "format/text/LineBreaks.h"
#include "format/text/NameChars.h"
#include "format/style/StyleConfig.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/Regex.h"

#include <cstring>

using namespace llvm;

namespace talvo::format {
namespace {

/// A blank, a tab, a line break, a vertical tab or a form feed, compared
/// directly: every line asks it of its leading columns.
bool isBlank(char C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' ||
         C == '\r';
}
bool isBlankText(StringRef Text) { return llvm::all_of(Text, isBlank); }

/// \p Text without the blanks (`isBlank`) it starts, or ends, with, and
/// the first and last byte that is no blank (npos when none is), found by
/// comparing bytes directly: every line asks them.
StringRef ltrimBlanks(StringRef Text) {
  size_t I = 0;
  while (I < Text.size() && isBlank(Text[I]))
    ++I;
  return Text.drop_front(I);
}
StringRef rtrimBlanks(StringRef Text) {
  size_t N = Text.size();
  while (N > 0 && isBlank(Text[N - 1]))
    --N;
  return Text.take_front(N);
}
size_t findFirstNotBlank(StringRef Text) {
  size_t Rest = ltrimBlanks(Text).size();
  return Rest == 0 ? StringRef::npos : Text.size() - Rest;
}
size_t findLastNotBlank(StringRef Text) {
  size_t Kept = rtrimBlanks(Text).size();
  return Kept == 0 ? StringRef::npos : Kept - 1;
}

bool isPreprocessorKind(SourceLineKind Kind) {
  return Kind >= SourceLineKind::IfdefDirective &&
         Kind <= SourceLineKind::OtherDirective;
}

bool isStatementKind(SourceLineKind Kind) {
  return Kind == SourceLineKind::DirectiveComment ||
         Kind == SourceLineKind::Code || Kind == SourceLineKind::Debug;
}

/// The length of the line break at the start of \p Rest: a pair of two
/// different line-break characters is one break.
size_t lineBreakLength(StringRef Rest) {
  if (Rest.size() > 1 && (Rest[1] == '\n' || Rest[1] == '\r') &&
      Rest[1] != Rest[0])
    return 2;
  return 1;
}

/// The label field, continuation mark and statement of a tab-formatted
/// line spread over fixed columns: a tab in the label field ends it; a
/// non-zero digit right after the tab continues the previous line, and
/// otherwise the statement starts right after the tab. Returns the number
/// of source characters that columns 1 to 6 stand for, or none when the
/// line is not tab-formatted.
std::optional<size_t> expandTabForm(StringRef Text, std::string &Layout) {
  size_t Tab = Text.take_front(6).find('\t');
  if (Tab == StringRef::npos)
    return std::nullopt;
  StringRef Label = Text.take_front(Tab);
  if (!llvm::all_of(Label, [](char C) { return C == ' ' || isDigit(C); }))
    return std::nullopt;
  StringRef Rest = Text.drop_front(Tab + 1);
  size_t Prefix = Tab + 1;
  char Mark = ' ';
  if (!Rest.empty() && Rest.front() >= '1' && Rest.front() <= '9') {
    Mark = Rest.front();
    Rest = Rest.drop_front();
    ++Prefix;
  }
  Layout = (Label + std::string(5 - Label.size(), ' ')).str();
  Layout += Mark;
  Layout += Rest;
  return Prefix;
}

/// Column terms of a line in column layout.
struct Columns {
  StringRef label;
  StringRef statement;
  StringRef overflow;
};

Columns splitColumns(StringRef Layout, const ConversionOptions &Options) {
  Columns C;
  C.label = Layout.take_front(5);
  if (Layout.size() >= 6) {
    C.statement = Layout.drop_front(6);
    if (Options.columnLimitSet)
      C.statement = C.statement.take_front(
          Options.columnLimit > 6 ? Options.columnLimit - 6 : 0);
  }
  if (Options.columnLimitSet)
    C.overflow = Layout.substr(std::max<uint32_t>(Options.columnLimit, 6));
  return C;
}

/// Column 6 holds a continuation mark; blank and "0" mark an initial line.
bool isContinuation(const SourceLine &Line) {
  return Line.layout.size() >= 6 && !isBlank(Line.layout[5]) &&
         Line.layout[5] != '0';
}

/// A blank run removed from fixed-form code: where it stood in the joined
/// text, and its characters.
struct RemovedBlanks {
  size_t at;
  std::string text;
};

size_t skipBlanks(StringRef Code, size_t I) {
  while (I < Code.size() && (Code[I] == ' ' || Code[I] == '\t'))
    ++I;
  return I;
}

size_t skipDigits(StringRef Code, size_t I) {
  while (I < Code.size() && isDigit(Code[I]))
    ++I;
  return I;
}

/// The blank runs to drop from the token that starts at the "." at \p Dot,
/// as [begin, end) pairs: blanks inside a dotted operator (". OR."), between
/// the digit groups of a real literal's fraction ("0.70710 67811") and
/// before or inside its exponent ("1. D0", "1.0 E- 3"). Fixed-form code
/// means the same without them; the grammar reads tokens without blanks
/// inside.
SmallVector<std::pair<size_t, size_t>, 3> blanksInToken(StringRef Code,
                                                        size_t Dot) {
  SmallVector<std::pair<size_t, size_t>, 3> Runs;
  auto AddRun = [&](size_t Begin, size_t End) {
    if (End > Begin)
      Runs.push_back({Begin, End});
  };
  size_t N = Code.size();
  // A real literal: digits around the point, then the exponent.
  size_t MantissaBegin = Dot;
  while (MantissaBegin > 0 && isDigit(Code[MantissaBegin - 1]))
    --MantissaBegin;
  bool DigitBefore = MantissaBegin < Dot;
  bool IsNumber = (MantissaBegin == 0 || !isNameChar(Code[MantissaBegin - 1])) &&
                  (DigitBefore || (Dot + 1 < N && isDigit(Code[Dot + 1])));
  if (IsNumber) {
    size_t FractionEnd = skipDigits(Code, Dot + 1);
    // More digits after blanks continue the fraction.
    for (size_t Group = skipBlanks(Code, FractionEnd);
         FractionEnd > Dot + 1 && Group > FractionEnd && Group < N &&
         isDigit(Code[Group]);
         Group = skipBlanks(Code, FractionEnd)) {
      AddRun(FractionEnd, Group);
      FractionEnd = skipDigits(Code, Group);
    }
    size_t Letter = skipBlanks(Code, FractionEnd);
    if (Letter < N && StringRef("dDeEqQ").contains(Code[Letter])) {
      size_t Sign = skipBlanks(Code, Letter + 1);
      size_t Digits = Sign;
      if (Digits < N && (Code[Digits] == '+' || Code[Digits] == '-'))
        Digits = skipBlanks(Code, Digits + 1);
      if (Digits < N && isDigit(Code[Digits])) {
        AddRun(FractionEnd, Letter);
        AddRun(Letter + 1, Sign);
        if (Sign < Digits)
          AddRun(Sign + 1, Digits);
        return Runs;
      }
    }
    if (!Runs.empty())
      return Runs;
  }
  // A dotted operator or logical literal.
  size_t WordBegin = skipBlanks(Code, Dot + 1);
  size_t WordEnd = WordBegin;
  while (WordEnd < N && isAlpha(Code[WordEnd]))
    ++WordEnd;
  size_t Closing = skipBlanks(Code, WordEnd);
  if (Closing >= N || Code[Closing] != '.')
    return Runs;
  std::string Word = Code.slice(WordBegin, WordEnd).lower();
  static const StringSet<> Words = {"eq",  "ne",  "lt",   "le",   "gt",
                                    "ge",  "and", "or",   "not",  "eqv",
                                    "neqv", "true", "false"};
  if (!Words.contains(Word))
    return Runs;
  AddRun(Dot + 1, WordBegin);
  AddRun(WordEnd, Closing);
  return Runs;
}

/// Removes the blanks inside tokens of one line of fixed-form code (no
/// literal open at its start) and returns what it removed.
SmallVector<RemovedBlanks, 2> joinSplitTokens(std::string &Code) {
  SmallVector<RemovedBlanks, 2> Removed;
  // Only a "." or "/" begins a run to remove; most lines have neither, and
  // then not before their comment either.
  auto HasDotOrSlash = [](StringRef S) {
    return S.contains('.') || S.contains('/');
  };
  if (!HasDotOrSlash(Code))
    return Removed;
  StringRef Text = StringRef(Code).take_front(
      findInlineComment(Code).value_or(Code.size()));
  if (!HasDotOrSlash(Text) || mayHoldHollerith(Text))
    return Removed;
  SmallVector<std::pair<size_t, size_t>, 4> Runs;
  char Quote = 0;
  for (size_t I = 0, N = Text.size(); I < N; ++I) {
    char C = Text[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '\'' || C == '"') {
      Quote = C;
      continue;
    }
    // The brackets of an array constructor, "( /" and "/ )".
    if (C == '(' || C == '/') {
      size_t Next = skipBlanks(Text, I + 1);
      if (Next > I + 1 && Next < N && Text[Next] == (C == '(' ? '/' : ')') &&
          (C == '/' || Next + 1 >= N || Text[Next + 1] != '/')) {
        Runs.push_back({I + 1, Next});
        I = Next - 1;
      }
      continue;
    }
    if (C != '.')
      continue;
    for (auto Run : blanksInToken(Text, I)) {
      Runs.push_back(Run);
      I = std::max(I, Run.second);
    }
  }
  if (Runs.empty())
    return Removed;
  std::string Joined;
  size_t From = 0;
  for (auto [Begin, End] : Runs) {
    Joined.append(Code, From, Begin - From);
    Removed.push_back({Joined.size(), Code.substr(Begin, End - Begin)});
    From = End;
  }
  Joined.append(Code, From);
  Code = std::move(Joined);
  return Removed;
}

/// Where a blank goes between "DO" and "WHILE" written together as a whole
/// statement ("DOWHILE (I.LT.N)"), which the grammar reads only apart;
/// none for any other statement, such as an assignment to an element of an
/// array DOWHILE.
std::optional<size_t> findDoWhileBlank(StringRef Code) {
  // Most statements begin with another letter: no need to find the comment.
  size_t First = skipBlanks(Code, 0);
  if (First == Code.size() || (Code[First] != 'd' && Code[First] != 'D'))
    return std::nullopt;
  StringRef Text =
      Code.take_front(findInlineComment(Code).value_or(Code.size()));
  size_t Start = Text.find_first_not_of(" \t");
  if (Start == StringRef::npos)
    return std::nullopt;
  StringRef Rest = Text.drop_front(Start);
  size_t Open = Rest.find_first_not_of(" \t", 7);
  if (!Rest.starts_with_insensitive("dowhile") || Open == StringRef::npos ||
      Rest[Open] != '(')
    return std::nullopt;
  // The condition's closing parenthesis ends the statement.
  int Depth = 0;
  char Quote = 0;
  for (size_t I = Open; I < Rest.size(); ++I) {
    char C = Rest[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '\'' || C == '"') {
      Quote = C;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')' && --Depth == 0) {
      if (!Rest.drop_front(I + 1).ltrim(" \t").empty())
        return std::nullopt;
      return Start + 2;
    }
  }
  return std::nullopt;
}

class Scanner {
public:
  Scanner(const ConversionOptions &Options) : Options(Options) {
    for (const std::string &Pattern : Options.ignoredDirectives) {
      Regex R(Pattern, Regex::NoFlags);
      if (R.isValid())
        Patterns.push_back(std::move(R));
    }
  }

  SourceLines scan(StringRef Text) {
    SourceLines Result;
    std::vector<bool> Groups{false};
    bool PreviousContinues = false;
    char OpenQuote = 0;
    // Per open conditional: the branch being read is hidden.
    std::vector<OpenConditional> Alternatives;
    bool HidingDirective = false;
    // The conditionals open inside a group hidden whole, itself included.
    uint32_t HiddenDepth = 0;
    uint32_t Number = 0;
    while (!Text.empty()) {
      ++Number;
      size_t Break = findLineBreak(Text);
      SourceLine Line;
      Line.text = Text.take_front(Break);
      Text = Text.drop_front(Line.text.size());
      Line.newline = Text.take_front(Text.empty() ? 0 : lineBreakLength(Text));
      Text = Text.drop_front(Line.newline.size());
      Line.layout = Line.text;

      bool ContinuesDirective = PreviousContinues;
      classify(Line, PreviousContinues);
      PreviousContinues =
          isPreprocessorKind(Line.kind) && Line.text.ends_with("\\");
      if (Options.hideAlternativeBranches) {
        if (ContinuesDirective) {
          Line.hidden = HidingDirective;
        } else {
          bool Directive = isPreprocessorKind(Line.kind);
          bool Opens =
              Directive && (DirectiveWord == "if" || DirectiveWord == "ifdef" ||
                            DirectiveWord == "ifndef");
          bool Closes = Directive && DirectiveWord == "endif";
          Line.hidden = Directive && trackConditional(Alternatives, Number);
          Line.hidden = Line.hidden ||
                        llvm::any_of(Alternatives, [](const OpenConditional &C) {
                          return C.hidden;
                        });
          if (HiddenDepth > 0) {
            Line.hidden = true;
            HiddenDepth += Opens;
            HiddenDepth -= Closes;
          } else if (Opens &&
                     llvm::binary_search(Options.hiddenGroups, Number)) {
            Line.hidden = true;
            HiddenDepth = 1;
          }
          HidingDirective = Line.hidden;
        }
      }

      switch (Line.kind) {
      case SourceLineKind::IfdefDirective:
      case SourceLineKind::IfndefDirective:
        Line.inIgnoredGroup = isIgnored(*Line.directiveName);
        Groups.push_back(Line.inIgnoredGroup);
        break;
      case SourceLineKind::ElseDirective:
        Line.inIgnoredGroup = Groups.back();
        break;
      case SourceLineKind::EndifDirective:
        if (Groups.size() < 2) {
          Result.status = 1;
          Result.lines.clear();
          return Result;
        }
        Line.inIgnoredGroup = Groups.back();
        Groups.pop_back();
        break;
      case SourceLineKind::OtherDirective:
        if (DirectiveWord == "if")
          Groups.push_back(false);
        break;
      case SourceLineKind::Code:
        if (Options.fixedForm) {
          std::string Layout;
          if (std::optional<size_t> Prefix = expandTabForm(Line.text, Layout)) {
            Line.tabPrefix = Line.text.take_front(*Prefix);
            Result.expandedLayouts.push_back(std::move(Layout));
            Line.layout = Result.expandedLayouts.back();
          }
        }
        break;
      default:
        break;
      }

      // An initial line that holds no statement (a "0" in column 6 and
      // nothing else) is left as it stands: as the blank line it reads as,
      // a rule could remove it while its mark is written back, which would
      // put the mark before the next line's statement.
      if (Options.fixedForm && !Line.hidden &&
          Line.kind == SourceLineKind::Code && Line.tabPrefix.empty() &&
          Line.layout.size() >= 6 && Line.layout[5] == '0' &&
          isBlankText(Line.layout.take_front(5)) &&
          isBlankText(splitColumns(Line.layout, Options).statement))
        Line.hidden = true;
      if (Options.fixedForm && !Line.hidden &&
          (Line.kind == SourceLineKind::Code ||
           Line.kind == SourceLineKind::Debug)) {
        StringRef Statement = splitColumns(Line.layout, Options).statement;
        // A line that starts inside a literal reads on in it: a "!" there
        // is no comment.
        OpenQuote = findOpenQuoteAtEnd(Statement, OpenQuote);
      }
      Line.stringOpen = OpenQuote != 0;
      Line.openQuote = OpenQuote;
      Result.lines.push_back(Line);
    }
    return Result;
  }

private:
  /// Follows the nesting of conditionals over the directive just
  /// classified; true when it is a conditional directive.
  struct OpenConditional {
    /// The branch being read is hidden.
    bool hidden = false;
    /// The line of the #elif or #else whose branch is seen, or 0 for the
    /// first branch.
    uint32_t shown = 0;
  };

  /// Follows the conditional directive on line \p Number, if it is one.
  bool trackConditional(std::vector<OpenConditional> &Alternatives,
                        uint32_t Number) const {
    if (DirectiveWord == "if" || DirectiveWord == "ifdef" ||
        DirectiveWord == "ifndef") {
      OpenConditional Opened;
      const auto &Shown = Options.shownBranches;
      auto It = llvm::lower_bound(Shown, std::make_pair(Number, uint32_t(0)));
      if (It != Shown.end() && It->first == Number) {
        Opened.shown = It->second;
        Opened.hidden = true;
      }
      Alternatives.push_back(Opened);
      return true;
    }
    if (DirectiveWord == "elif" || DirectiveWord == "else") {
      if (!Alternatives.empty()) {
        OpenConditional &Current = Alternatives.back();
        Current.hidden = Current.shown == 0 || Current.shown != Number;
      }
      return true;
    }
    if (DirectiveWord == "endif") {
      if (!Alternatives.empty())
        Alternatives.pop_back();
      return true;
    }
    return false;
  }

  void classify(SourceLine &Line, bool PreviousContinues) {
    StringRef Text = Line.text;
    StringRef Content = ltrimBlanks(Text);
    DirectiveWord = "";
    if (Content.starts_with("#")) {
      StringRef AfterHash = ltrimBlanks(Content.drop_front());
      // "#if(X)" is an "if" directive as much as "#if (X)".
      DirectiveWord = AfterHash.take_while(
          [](char C) { return llvm::isAlnum(C) || C == '_'; });
      if (Text.ends_with("\\")) {
        Line.kind = SourceLineKind::OtherDirective;
        return;
      }
      StringRef Name =
          rtrimBlanks(ltrimBlanks(AfterHash.drop_front(DirectiveWord.size())));
      if (DirectiveWord == "ifdef" || DirectiveWord == "ifndef") {
        Line.kind = DirectiveWord == "ifdef" ? SourceLineKind::IfdefDirective
                                             : SourceLineKind::IfndefDirective;
        Line.directiveName = Name;
      } else if (DirectiveWord == "else") {
        Line.kind = SourceLineKind::ElseDirective;
      } else if (DirectiveWord == "endif") {
        Line.kind = SourceLineKind::EndifDirective;
      } else {
        Line.kind = SourceLineKind::OtherDirective;
      }
      return;
    }
    if (PreviousContinues) {
      Line.kind = SourceLineKind::OtherDirective;
      return;
    }
    if ((!Text.empty() && StringRef("Cc*").contains(Text.front())) ||
        Content.starts_with("!")) {
      Line.kind = matchCommentDirective(Text, Options.commentDirectivePrefixes,
                                        /*FreeForm=*/false,
                                        Options.disabledDirectivePrefixes)
                      ? SourceLineKind::DirectiveComment
                      : SourceLineKind::Comment;
      return;
    }
    StringRef Field =
        Options.columnLimitSet ? Text.take_front(Options.columnLimit) : Text;
    if (isBlankText(Field)) {
      Line.kind = SourceLineKind::Blank;
      return;
    }
    bool Debug = !Text.empty() && StringRef("dDxX").contains(Text.front());
    // A debug line with no statement holds no code under any compiler
    // setting: it stays as written, like a comment line.
    if (Debug && isBlankText(Field.substr(6))) {
      Line.kind = SourceLineKind::Comment;
      return;
    }
    Line.kind = Debug ? SourceLineKind::Debug : SourceLineKind::Code;
  }

  bool isIgnored(StringRef Name) const {
    return llvm::any_of(Patterns,
                        [&](const Regex &R) { return R.match(Name); });
  }

  const ConversionOptions &Options;
  std::vector<Regex> Patterns;
  StringRef DirectiveWord;
};

/// Builds the converted text line by line, with the undo edits, the seed
/// errors and the offset map.
class Converter {
public:
  Converter(const SourceLines &Lines, const ConversionOptions &Options,
            ConvertedSource &Result)
      : Lines(Lines), Options(Options), Result(Result) {}

  std::string run() {
    uint64_t Input = 0;
    for (size_t I = 0; I < Lines.lines.size(); ++I) {
      const SourceLine &Line = Lines.lines[I];
      LineStart = Output.size();
      convertLine(I);
      protectContinuedLiteral(Line);
      Output += Line.newline;
      uint64_t InputEnd = Input + Line.text.size() + Line.newline.size();
      if (!Line.tabPrefix.empty() && Output.size() >= LineStart + 6) {
        // The tab and its digit stand for columns 1 to 6.
        uint64_t Statement = Input + Line.tabPrefix.size();
        Result.lineMappings.push_back({Input, Statement, LineStart, LineStart + 6});
        Result.lineMappings.push_back(
            {Statement, InputEnd, LineStart + 6, Output.size()});
      } else {
        Result.lineMappings.push_back(
            {Input, InputEnd, LineStart, Output.size()});
      }
      Input = InputEnd;
    }
    if (ProtectedBegin)
      Result.protectedRanges.push_back({*ProtectedBegin, Output.size()});
    constexpr uint64_t None = std::numeric_limits<uint64_t>::max();
    Result.lineMappings.push_back({Input, None, Output.size(), None});
    return std::move(Output);
  }

private:
  void protectContinuedLiteral(const SourceLine &Line) {
    if (!Options.fixedForm || (Line.kind != SourceLineKind::Code &&
                               Line.kind != SourceLineKind::Debug))
      return;
    if (Line.stringOpen && !ProtectedBegin) {
      ProtectedBegin = LineStart;
    } else if (!Line.stringOpen && ProtectedBegin) {
      Result.protectedRanges.push_back({*ProtectedBegin, Output.size()});
      ProtectedBegin.reset();
    }
  }

  void convertLine(size_t Index) {
    const SourceLine &Line = Lines.lines[Index];
    LineQuote = 0;
    if (Line.hidden) {
      hideLine(Index);
      return;
    }
    if (!Options.fixedForm) {
      if (!Options.ignoredDirectives.empty() && Line.inIgnoredGroup &&
          Line.kind >= SourceLineKind::IfdefDirective &&
          Line.kind <= SourceLineKind::EndifDirective)
        commentOutDirective(Line);
      else
        Output += Line.text;
      return;
    }
    switch (Line.kind) {
    case SourceLineKind::Comment:
      if (!Line.text.empty() && StringRef("Cc*").contains(Line.text.front())) {
        addUndo(EditKind::UndoCommentModernization, LineStart, LineStart + 1,
                Line.text.take_front(1));
        Output += '!';
        Output += Line.text.drop_front();
      } else {
        Output += Line.text;
      }
      return;
    case SourceLineKind::DirectiveComment:
      convertDirectiveLine(Index);
      return;
    case SourceLineKind::Blank: {
      StringRef Overflow = splitColumns(Line.text, Options).overflow;
      if (Options.columnLimitSet && Line.text.size() > Options.columnLimit) {
        Output.append(Options.columnLimit, ' ');
        appendOverflowComment(Overflow, /*Forced=*/false);
        if (!isBlankText(Overflow))
          Result.beyondColumnLimit = true;
      }
      return;
    }
    case SourceLineKind::IfdefDirective:
    case SourceLineKind::IfndefDirective:
    case SourceLineKind::ElseDirective:
    case SourceLineKind::EndifDirective:
      if (!Options.ignoredDirectives.empty() && Line.inIgnoredGroup)
        commentOutDirective(Line);
      else
        Output += Line.text;
      return;
    case SourceLineKind::OtherDirective:
      Output += Line.text;
      return;
    case SourceLineKind::Code:
    case SourceLineKind::Debug:
      convertCodeLine(Index);
      return;
    }
  }

  /// A hidden line reaches the parse as a comment, and nothing on it is
  /// formatted.
  /// The protected range ends with the last hidden line's text, so that the
  /// line after it is formatted.
  void hideLine(size_t Index) {
    const SourceLine &Line = Lines.lines[Index];
    addUndo(EditKind::UndoFixedFormTranslation, LineStart, LineStart + 1, "");
    Output += '!';
    Output += Line.text;
    if (Index > 0 && Lines.lines[Index - 1].hidden &&
        !Result.protectedRanges.empty())
      Result.protectedRanges.back().end = Output.size();
    else
      Result.protectedRanges.push_back({LineStart, Output.size()});
  }

  void commentOutDirective(const SourceLine &Line) {
    addUndo(EditKind::UndoCommentedPreprocessorDirective, LineStart,
            LineStart + 1, "");
    Output += '!';
    Output += Line.text;
  }

  /// The next statement line when it continues \p Index: a code line is
  /// continued by code, a directive by a directive.
  const SourceLine *findContinuation(size_t Index) const {
    bool Directive =
        Lines.lines[Index].kind == SourceLineKind::DirectiveComment;
    for (size_t I = Index + 1; I < Lines.lines.size(); ++I) {
      const SourceLine &Next = Lines.lines[I];
      if (!isStatementKind(Next.kind) || Next.hidden)
        continue;
      bool NextDirective = Next.kind == SourceLineKind::DirectiveComment;
      if (NextDirective != Directive) {
        if (Directive)
          return nullptr;
        continue;
      }
      return isContinuation(Next) ? &Next : nullptr;
    }
    return nullptr;
  }

  bool isContinued(size_t Index) const {
    return findContinuation(Index) != nullptr;
  }

  /// Whether the "&" that continues the code line \p Index needs a blank
  /// before it: the code ends in a name or number (\p Last is its last
  /// character) and the continuation line's statement starts with one in
  /// column 7. The grammar reads "abc&" and "&def" as the one free-form
  /// name "abcdef", but the converted continuation line's "&" only stands
  /// in column 6: "CALL" and "FOO" in column 7 of the next line stay two
  /// words, as they were.
  bool needsBlankBeforeAmpersand(size_t Index, char Last) const {
    if (!isNameChar(Last) || Lines.lines[Index].stringOpen)
      return false;
    const SourceLine *Next = findContinuation(Index);
    return Next && Next->layout.size() > 6 && isNameChar(Next->layout[6]);
  }

  void convertDirectiveLine(size_t Index) {
    const SourceLine &Line = Lines.lines[Index];
    StringRef Text = Line.text;
    if (Text.size() < 2 || Text[1] != '$' ||
        !StringRef("Cc*!").contains(Text.front())) {
      // Other directive prefixes reach the grammar as comments.
      if (StringRef("Cc*").contains(Text.front())) {
        addUndo(EditKind::UndoCommentModernization, LineStart, LineStart + 1,
                Text.take_front(1));
        Output += '!';
        Output += Text.drop_front();
      } else {
        Output += Text;
      }
      return;
    }
    StringRef Sentinel = Text.drop_front(2).take_front(3);
    char Mark = isContinuation(Line) ? '&' : ' ';
    Columns Parts = splitColumns(Text, Options);
    std::string Statement = Parts.statement.str();
    std::string Overflow = Parts.overflow.str();
    bool Continued = isContinued(Index);
    if (!isBlankText(Overflow))
      Result.beyondColumnLimit = true;
    Output += "!$";
    Output += Sentinel;
    Output.append(3 - Sentinel.size(), ' ');
    Output += Mark;
    if (!Options.columnLimitSet) {
      if (Continued)
        appendContinuationAmpersand(Statement, /*Directive=*/true);
      Output += Statement;
      return;
    }
    if (Continued)
      moveInlineComment(Statement, Overflow);
    Output += Statement;
    if (Continued || !Overflow.empty())
      pad(Statement.size());
    if (Continued) {
      Output += '&';
      // Like a code line, the written directive gets no padding and no
      // "&" past the limit: they would pile up on every run.
      addUndo(EditKind::UndoDirectiveAmpersand,
              LineStart + 6 + Statement.size(), Output.size(), "");
    }
    appendOverflowComment(Overflow, /*Forced=*/true);
    // A quote that the directive's text leaves open at the limit would read
    // the comment made of the text past it as part of a literal, and its
    // words as directive text once the line is broken: such a line is left
    // as it stands.
    if (!isBlankText(Overflow) && !ProtectedBegin &&
        findOpenQuoteAtEnd(Statement, 0) != 0)
      Result.protectedRanges.push_back({LineStart, Output.size()});
  }

  void convertCodeLine(size_t Index) {
    const SourceLine &Line = Lines.lines[Index];
    bool Debug = Line.kind == SourceLineKind::Debug;
    StringRef Layout = Line.layout;
    // Columns 1 to 5 hold a label, digits and blanks, after the "D" of a
    // debug line: a statement that starts there is none.
    StringRef LabelField = Layout.take_front(5).drop_front(Debug ? 1 : 0);
    if (!llvm::all_of(LabelField,
                      [](char C) { return isDigit(C) || isBlank(C); }))
      Result.seedErrors.push_back(
          {LineStart, LineStart + std::min<size_t>(Layout.size(), 5),
           SyntaxErrorKind::UnexpectedConstruct});
    if (Layout.size() < 6) {
      // Nothing but a label field: no statement to move.
      if (Debug) {
        Output.append(Layout.size(), ' ');
        addUndo(EditKind::UndoFixedFormTranslation, LineStart,
                LineStart + Layout.size(), Layout);
      } else {
        Output += Layout;
      }
      return;
    }
    Columns Parts = splitColumns(Layout, Options);
    std::string Statement = Parts.statement.str();
    std::string Overflow = Parts.overflow.str();
    bool Continued = isContinued(Index);
    // A continuation line with no statement line before it continues
    // nothing.
    if (isContinuation(Line) && !SeenCodeLine)
      Result.seedErrors.push_back(
          {LineStart, LineStart + Line.text.size(),
           SyntaxErrorKind::UnexpectedConstruct});
    SeenCodeLine = true;
    bool StartsInString = Index > 0 && Lines.lines[Index - 1].stringOpen;
    LineQuote = StartsInString ? Lines.lines[Index - 1].openQuote : 0;
    // A comment that runs on past the limit is a comment under any line
    // length; only code there asks which length the file was written for.
    if (!isBlankText(Overflow)) {
      bool CommentOverflow =
          !StartsInString && !Line.stringOpen &&
          (findInlineComment(Statement) ||
           ltrimBlanks(Overflow).starts_with("!"));
      if (!CommentOverflow)
        Result.beyondColumnLimit = true;
    }
    // The blank between "DO" and "WHILE" is gone again in the written line.
    if (!isContinuation(Line) && !Continued && !StartsInString &&
        !Line.stringOpen)
      if (std::optional<size_t> Blank = findDoWhileBlank(Statement)) {
        Statement.insert(*Blank, " ");
        addUndo(EditKind::UndoFixedFormTranslation, LineStart + 6 + *Blank,
                LineStart + 7 + *Blank, "");
      }
    // The written line gets the blanks back where they stood.
    if (!StartsInString && !Line.stringOpen)
      for (RemovedBlanks &Run : joinSplitTokens(Statement))
        addUndo(EditKind::UndoFixedFormTranslation, LineStart + 6 + Run.at,
                LineStart + 6 + Run.at, Run.text);

    if (Debug) {
      Output.append(5, ' ');
      addUndo(EditKind::UndoFixedFormTranslation, LineStart,
              LineStart + std::min<size_t>(Layout.size(), 5),
              Layout.take_front(5));
    } else {
      Output += Parts.label;
      Output.append(5 - Parts.label.size(), ' ');
    }
    Output += isContinuation(Line) ? '&' : ' ';
    // Column 6 is written back as it was: a zero marks an initial line, and
    // any continuation mark the source uses is kept.
    if (Layout.size() >= 6 && Line.tabPrefix.empty() &&
        !StringRef(" &").contains(Layout[5]))
      addUndo(EditKind::UndoFixedFormTranslation, LineStart + 5, LineStart + 6,
              Layout.substr(5, 1));
    restoreTabPrefix(Line);

    // A literal that the next line continues reads as a continued literal
    // of free form; one that no line continues is refused.
    if (Line.stringOpen && !Continued) {
      size_t First = findFirstNotBlank(Parts.statement);
      size_t Last = findLastNotBlank(Parts.statement);
      uint64_t Begin = LineStart + 6;
      uint64_t End = Begin + Parts.statement.size();
      if (First != StringRef::npos) {
        End = Begin + Last + 1;
        Begin += First;
      }
      Result.seedErrors.push_back({Begin, End, SyntaxErrorKind::MultilineString});
    }

    if (!Options.columnLimitSet) {
      if (Continued)
        appendContinuationAmpersand(Statement, /*Directive=*/false, Index);
      Output += Statement;
      return;
    }
    if (Continued && !Line.stringOpen)
      moveInlineComment(Statement, Overflow);
    Output += Statement;
    if (Continued || !Overflow.empty())
      pad(Statement.size());
    if (Continued) {
      // A statement that fills the field up to the limit.
      if (!Output.empty() && needsBlankBeforeAmpersand(Index, Output.back()))
        Output += ' ';
      Output += '&';
      addUndo(EditKind::UndoContinuationAmpersand,
              LineStart + 6 + Statement.size(), Output.size(), "");
    }
    if (!Line.stringOpen)
      appendOverflowComment(Overflow, /*Forced=*/false);
    else if (!Overflow.empty())
      // The text past the limit cannot become a comment inside an open
      // literal; the written line gets it back as it was.
      addUndo(EditKind::UndoFixedFormTranslation, Output.size(), Output.size(),
              Overflow);
  }

  /// A tab-formatted line is written back with its own label field, tab
  /// and continuation digit.
  void restoreTabPrefix(const SourceLine &Line) {
    if (Line.tabPrefix.empty())
      return;
    uint64_t End = std::min<uint64_t>(LineStart + 6, Output.size());
    addUndo(EditKind::UndoFixedFormTranslation, LineStart, End, Line.tabPrefix);
  }

  /// Pads the statement part written so far to the column limit.
  void pad(size_t StatementSize) {
    size_t Width = Options.columnLimit > 6 ? Options.columnLimit - 6 : 0;
    if (StatementSize < Width)
      Output.append(Width - StatementSize, ' ');
  }

  /// Appends the "&" that continues the statement of line \p Index on the
  /// next line, apart from the code where needsBlankBeforeAmpersand says
  /// so (code lines only).
  void appendContinuationAmpersand(std::string &Statement, bool Directive,
                                   std::optional<size_t> Index = std::nullopt) {
    StringRef Code = StringRef(Statement).take_front(
        findInlineComment(Statement, LineQuote).value_or(Statement.size()));
    size_t Last = findLastNotBlank(Code);
    if (Last == StringRef::npos)
      return;
    size_t At = Last + 1;
    StringRef Mark =
        Index && needsBlankBeforeAmpersand(*Index, Code[Last]) ? " &" : "&";
    Statement.insert(At, Mark.str());
    addUndo(Directive ? EditKind::UndoDirectiveAmpersand
                      : EditKind::UndoContinuationAmpersand,
            LineStart + 6 + At, LineStart + 6 + At + Mark.size(), "");
  }

  /// On a continued line the comment goes after the "&" that ends the
  /// code: the inline comment, whose end the text past the limit is, or else
  /// that text. One blank parts it from the code, as for a comment of the
  /// line: where the line wrapper moves the comment inside the limit, the
  /// next run reads it as the inline comment it then is.
  void moveInlineComment(std::string &Statement, std::string &Overflow) const {
    if (std::optional<size_t> Comment =
            findInlineComment(Statement, LineQuote)) {
      Overflow = Statement.substr(*Comment) + Overflow;
      Statement.resize(*Comment);
    } else if (isBlankText(Overflow)) {
      return;
    } else {
      StringRef Text = Overflow;
      Overflow = ltrimBlanks(Text).starts_with("!") ? ltrimBlanks(Text).str()
                                                     : "! " + Overflow;
    }
    Overflow = " " + Overflow;
    Statement = rtrimBlanks(Statement).str();
  }

  void appendOverflowComment(StringRef Overflow, bool Forced) {
    if (Overflow.empty())
      return;
    // Blanks past the limit are trailing blanks, not text to keep.
    if (isBlankText(Overflow)) {
      Output += Overflow;
      return;
    }
    StringRef LineSoFar = StringRef(Output).drop_front(LineStart);
    if (LineQuote)
      LineSoFar = LineSoFar.drop_front(std::min<size_t>(6, LineSoFar.size()));
    bool HasComment = findInlineComment(LineSoFar, LineQuote).has_value();
    if (!ltrimBlanks(Overflow).starts_with("!") && (Forced || !HasComment))
      Output += "! ";
    Output += Overflow;
  }

  void addUndo(EditKind Kind, uint64_t Begin, uint64_t End, StringRef Text) {
    TextEdit Edit;
    Edit.kind = Kind;
    Edit.begin = Begin;
    Edit.end = End;
    Edit.text = Text;
    Result.undoEdits.push_back(std::move(Edit));
  }

  const SourceLines &Lines;
  const ConversionOptions &Options;
  ConvertedSource &Result;
  std::string Output;
  uint64_t LineStart = 0;
  /// The quote of the literal that the code line being converted starts
  /// inside of, or 0.
  char LineQuote = 0;
  std::optional<uint64_t> ProtectedBegin;
  bool SeenCodeLine = false;
};

/// The index of the first quote or "!" of \p Text at or after \p I, or
/// the size of \p Text. Most characters of a statement are neither, so
/// eight are tested at a time: a word holds one of the three when one of
/// its bytes, exclusive-or'ed with that character, is zero.
size_t findQuoteOrBang(StringRef Text, size_t I) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  constexpr uint64_t Highs = 0x8080808080808080ULL;
  auto HasZeroByte = [](uint64_t Word) {
    return (Word - Ones) & ~Word & Highs;
  };
  const size_t N = Text.size();
  for (; I + 8 <= N; I += 8) {
    uint64_t Word;
    std::memcpy(&Word, Text.data() + I, 8);
    if (HasZeroByte(Word ^ (Ones * '!')) | HasZeroByte(Word ^ (Ones * '\'')) |
        HasZeroByte(Word ^ (Ones * '"')))
      break;
  }
  while (I < N && Text[I] != '!' && Text[I] != '\'' && Text[I] != '"')
    ++I;
  return I;
}

/// Scans characters of a statement with the literal rules of fixed-form
/// source, from inside a literal of quote \p Open unless it is 0; calls
/// \p OnBang for every "!" outside literals until it answers true. Answers
/// the quote of the literal open at the end, or 0.
template <typename Callback>
char scanLiterals(StringRef Text, char Open, Callback OnBang) {
  const size_t N = Text.size();
  size_t I = 0;
  while (I < N) {
    if (Open) {
      // A doubled quote stands for one inside the literal.
      size_t Close = Text.find(Open, I);
      if (Close == StringRef::npos)
        return Open;
      if (Close + 1 < N && Text[Close + 1] == Open) {
        I = Close + 2;
        continue;
      }
      Open = 0;
      I = Close + 1;
      continue;
    }
    I = findQuoteOrBang(Text, I);
    if (I == N)
      break;
    if (Text[I] != '!')
      Open = Text[I];
    else if (OnBang(I))
      return 0;
    ++I;
  }
  return Open;
}

} // namespace

bool mayHoldHollerith(StringRef Code) {
  for (size_t I = 0, N = Code.size(); I < N; ++I) {
    if (!isDigit(Code[I]) || (I > 0 && isNameChar(Code[I - 1])))
      continue;
    size_t End = skipBlanks(Code, skipDigits(Code, I));
    if (End < N && (Code[End] == 'H' || Code[End] == 'h'))
      return true;
    I = End - 1;
  }
  return false;
}

ConversionOptions ConversionOptions::fromStyle(const StyleConfig &Style) {
  ConversionOptions Options;
  Options.columnLimit = Style.ColumnLimit;
  Options.columnLimitSet = Style.ColumnLimit != 0;
  Options.commentDirectivePrefixes = Style.CommentDirectivePrefixes;
  Options.disabledDirectivePrefixes = Style.DisabledDirectivePrefixes;
  Options.ignoredDirectives = Style.IgnoredPreprocessorDirectives;
  Options.fixedForm = Style.Language == StyleLanguage::FortranFixedForm;
  return Options;
}

std::optional<size_t> findInlineComment(StringRef Text, char OpenQuote) {
  std::optional<size_t> Found;
  scanLiterals(Text, OpenQuote, [&](size_t At) {
    Found = At;
    return true;
  });
  return Found;
}

bool endsInOpenString(StringRef Text) {
  return scanLiterals(Text, 0, [](size_t) { return false; }) != 0;
}

char findOpenQuoteAtEnd(StringRef Text, char OpenQuote) {
  return scanLiterals(Text, OpenQuote, [](size_t) { return true; });
}

/// A Hollerith constant of \p Code (outside character literals) reaches
/// past \p Last.
static bool hasHollerithBeyond(StringRef Code, size_t Last) {
  bool InDouble = false, InSingle = false;
  for (size_t I = 0, N = Code.size(); I < N; ++I) {
    char C = Code[I];
    if (C == '"' && !InSingle) {
      InDouble = !InDouble;
      continue;
    }
    if (C == '\'' && !InDouble) {
      InSingle = !InSingle;
      continue;
    }
    if (InDouble || InSingle || !isDigit(C) ||
        (I > 0 && (isAlnum(Code[I - 1]) || Code[I - 1] == '_')))
      continue;
    size_t End = I;
    uint64_t Count = 0;
    while (End < N && (isDigit(Code[End]) || Code[End] == ' ')) {
      if (Code[End] != ' ')
        Count = std::min<uint64_t>(Count * 10 + (Code[End] - '0'), N);
      ++End;
    }
    if (End < N && (Code[End] == 'H' || Code[End] == 'h') && Count > 0 &&
        End + Count > Last)
      return true;
    I = End - 1;
  }
  return false;
}

/// A line's text without the blanks that end its statement, where they
/// are insignificant, and a blank line without its blanks (the indentation
/// of statements that formatting took away).
static StringRef keptStatementText(const SourceLine &Line) {
  StringRef Kept = Line.text;
  if (Line.kind == SourceLineKind::Blank)
    return Kept.take_front(0);
  if ((Line.kind == SourceLineKind::Code ||
       Line.kind == SourceLineKind::Debug) &&
      !Line.stringOpen) {
    StringRef Trimmed = Kept.rtrim(" \t");
    if (Trimmed.size() < Kept.size() &&
        !hasHollerithBeyond(Trimmed, Trimmed.size()))
      Kept = Trimmed;
  }
  return Kept;
}

std::string removeTrailingStatementBlanks(StringRef Text,
                                          const ConversionOptions &Options) {
  SourceLines Lines = scanSourceLines(Text, Options);
  if (Lines.status != 0)
    return Text.str();
  std::string Result;
  Result.reserve(Text.size());
  for (const SourceLine &Line : Lines.lines) {
    Result += keptStatementText(Line);
    Result += Line.newline;
  }
  return Result;
}

std::vector<std::pair<uint32_t, uint32_t>>
findStatementLines(StringRef Text, ArrayRef<uint32_t> LineNumbers,
                   const ConversionOptions &Options) {
  SourceLines Lines = scanSourceLines(Text, Options);
  size_t Count = Lines.lines.size();
  auto IsCode = [&](size_t I) {
    const SourceLine &L = Lines.lines[I];
    return isStatementKind(L.kind) && L.kind != SourceLineKind::DirectiveComment;
  };
  std::vector<std::pair<uint32_t, uint32_t>> Statements;
  Statements.reserve(LineNumbers.size());
  for (uint32_t Line : LineNumbers) {
    if (Line == 0 || Line > Count || !Options.fixedForm) {
      Statements.push_back({Line, Line});
      continue;
    }
    size_t First = Line - 1, Last = Line - 1;
    // Back to the initial line: over continuation lines and the comment or
    // blank lines between them.
    for (size_t I = First;
         I-- > 0 && IsCode(First) && isContinuation(Lines.lines[First]);) {
      if (IsCode(I))
        First = I;
      else if (isStatementKind(Lines.lines[I].kind))
        break;
    }
    for (size_t I = Last + 1; I < Count; ++I) {
      if (!IsCode(I)) {
        if (isStatementKind(Lines.lines[I].kind))
          break;
        continue;
      }
      if (!isContinuation(Lines.lines[I]))
        break;
      Last = I;
    }
    Statements.push_back({uint32_t(First + 1), uint32_t(Last + 1)});
  }
  return Statements;
}

std::pair<uint32_t, uint32_t>
findStatementLines(StringRef Text, uint32_t Line,
                   const ConversionOptions &Options) {
  return findStatementLines(Text, ArrayRef(Line), Options).front();
}

SourceLines scanSourceLines(StringRef Text, const ConversionOptions &Options) {
  return Scanner(Options).scan(Text);
}

namespace {

bool isConditionalDirectiveWord(StringRef Word) {
  return Word == "if" || Word == "ifdef" || Word == "ifndef" ||
         Word == "elif" || Word == "else" || Word == "endif";
}

/// The word after the "#" of a directive line, or none for another line.
std::optional<StringRef> directiveWordOf(StringRef Line) {
  StringRef Content = ltrimBlanks(Line);
  if (!Content.consume_front("#"))
    return std::nullopt;
  return ltrimBlanks(Content).take_while(
      [](char C) { return isAlnum(C) || C == '_'; });
}

/// Fixed form: the statement line before the directive line \p Index is
/// continued by the statement line after it.
bool continuesAcross(const SourceLines &Lines, size_t Index) {
  auto IsCode = [](const SourceLine &L) {
    return L.kind == SourceLineKind::Code || L.kind == SourceLineKind::Debug;
  };
  // A comment directive line between ends the search: it is a statement
  // of its own.
  bool CodeBefore = false;
  for (size_t I = Index; I-- > 0;) {
    const SourceLine &Line = Lines.lines[I];
    if (isStatementKind(Line.kind)) {
      CodeBefore = IsCode(Line);
      break;
    }
  }
  if (!CodeBefore)
    return false;
  for (size_t I = Index + 1; I < Lines.lines.size(); ++I) {
    const SourceLine &Line = Lines.lines[I];
    if (isStatementKind(Line.kind))
      return IsCode(Line) && isContinuation(Line);
  }
  return false;
}

/// Free form: the code of a line without its trailing comment.
StringRef freeFormCode(StringRef Line) {
  return rtrimBlanks(
      Line.take_front(findInlineComment(Line).value_or(Line.size())));
}

bool isFreeFormCodeLine(StringRef Line) {
  StringRef Content = ltrimBlanks(Line);
  return !Content.empty() && !Content.starts_with("!") &&
         !Content.starts_with("#");
}

} // namespace

bool hasConditionalInsideStatement(const SourceLines &Lines) {
  for (size_t I = 0; I < Lines.lines.size(); ++I) {
    std::optional<StringRef> Word = directiveWordOf(Lines.lines[I].text);
    if (isPreprocessorKind(Lines.lines[I].kind) && Word &&
        isConditionalDirectiveWord(*Word) && continuesAcross(Lines, I))
      return true;
  }
  return false;
}

/// \p Options with every branch of every conditional seen.
static ConversionOptions withEveryBranch(const ConversionOptions &Options) {
  ConversionOptions Plain = Options;
  Plain.hideAlternativeBranches = false;
  Plain.hiddenGroups.clear();
  Plain.shownBranches.clear();
  return Plain;
}

bool hasConditionalInsideStatement(StringRef Text,
                                   const ConversionOptions &Options) {
  if (Text.find('#') == StringRef::npos)
    return false;
  if (Options.fixedForm) {
    ConversionOptions Plain = withEveryBranch(Options);
    return hasConditionalInsideStatement(scanSourceLines(Text, Plain));
  }
  // The last code line before the directive lines met since.
  std::optional<StringRef> LastCode;
  bool DirectiveSince = false;
  while (!Text.empty()) {
    size_t Break = std::min(findLineBreak(Text), Text.size());
    StringRef Line = Text.take_front(Break);
    Text = Text.drop_front(std::min(Text.size(), Break + 1));
    if (std::optional<StringRef> Word = directiveWordOf(Line)) {
      if (isConditionalDirectiveWord(*Word)) {
        if (LastCode && freeFormCode(*LastCode).ends_with("&"))
          return true;
        DirectiveSince = true;
      }
      continue;
    }
    if (!isFreeFormCodeLine(Line))
      continue;
    if (DirectiveSince && ltrimBlanks(Line).starts_with("&"))
      return true;
    LastCode = Line;
    DirectiveSince = false;
  }
  return false;
}

namespace {

/// What a statement does to the IF and SELECT constructs around it, read
/// from its code without blanks, in lower case, label and construct name
/// left out: opens one, is a clause of an IF construct ("else", "else if
/// (a) then", "else outer") or ends one.
enum class ConstructPart { None, Open, Clause, End };

/// The end of the parenthesis that opens at \p Open of \p Code; npos
/// when it does not close.
size_t closingParenthesis(StringRef Code, size_t Open) {
  unsigned Depth = 0;
  for (size_t I = Open; I < Code.size(); ++I) {
    if (Code[I] == '(')
      ++Depth;
    else if (Code[I] == ')' && --Depth == 0)
      return I;
  }
  return StringRef::npos;
}

ConstructPart classifyConstructPart(StringRef Code) {
  // A label, then a construct name ("outer:", not "::").
  Code = Code.drop_while(isDigit);
  size_t Name = Code.find_if_not([](char C) { return isNameChar(C); });
  if (Name != StringRef::npos && Name > 0 && Code[Name] == ':' &&
      (Name + 1 == Code.size() || Code[Name + 1] != ':'))
    Code = Code.drop_front(Name + 1);
  auto IsName = [](StringRef Rest) { return llvm::all_of(Rest, isNameChar); };
  // "if(...)then" and the like: a parenthesis, then \p Tail.
  auto Parenthesized = [&](StringRef Head, StringRef Tail) {
    if (!Code.starts_with(Head) || Code.size() <= Head.size() ||
        Code[Head.size()] != '(')
      return false;
    size_t Close = closingParenthesis(Code, Head.size());
    return Close != StringRef::npos && Code.drop_front(Close + 1) == Tail;
  };
  if (Parenthesized("if", "then") || Code.starts_with("selectcase(") ||
      Code.starts_with("selecttype(") || Code.starts_with("selectrank("))
    return ConstructPart::Open;
  // The grammar reads a branch of CASE clauses inside a SELECT construct.
  if (Code == "else" || Parenthesized("elseif", "then") ||
      (Code.starts_with("else") && !Code.starts_with("elsewhere") &&
       !Code.starts_with("elseif") && IsName(Code.drop_front(4))))
    return ConstructPart::Clause;
  if ((Code.starts_with("endif") && IsName(Code.drop_front(5))) ||
      (Code.starts_with("endselect") && IsName(Code.drop_front(9))))
    return ConstructPart::End;
  return ConstructPart::None;
}

/// Follows the branches of conditionals over statements and directive
/// lines in text order: whether a branch holds a clause or end of an IF
/// or SELECT construct that it did not open.
class ClauseAcrossBranches {
public:
  void directive(StringRef Word) {
    if (Word == "if" || Word == "ifdef" || Word == "ifndef")
      Depths.push_back(0);
    else if ((Word == "elif" || Word == "else") && !Depths.empty())
      Depths.back() = 0;
    else if (Word == "endif" && !Depths.empty())
      Depths.pop_back();
  }

  /// \p Code: the statement's code, its lines joined.
  void statement(StringRef Code) {
    if (Depths.empty() || Found)
      return;
    std::string Compact;
    for (char C : Code)
      if (!isBlank(C))
        Compact += toLower(C);
    // Statements that semicolons part, one by one.
    for (StringRef Rest = Compact; !Rest.empty() && !Found;) {
      auto [One, After] = Rest.split(';');
      Rest = After;
      switch (classifyConstructPart(One)) {
      case ConstructPart::None:
        break;
      case ConstructPart::Open:
        ++Depths.back();
        break;
      case ConstructPart::Clause:
        Found = Depths.back() == 0;
        break;
      case ConstructPart::End:
        if (Depths.back() == 0)
          Found = true;
        else
          --Depths.back();
        break;
      }
    }
  }

  bool found() const { return Found; }

private:
  /// For each open conditional, the IF and SELECT constructs its branch
  /// opened and has not ended.
  SmallVector<unsigned, 4> Depths;
  bool Found = false;
};

} // namespace

bool hasConditionalAcrossClauses(const SourceLines &Lines,
                                 const ConversionOptions &Options) {
  ClauseAcrossBranches Branches;
  std::string Statement;
  auto Flush = [&] {
    Branches.statement(Statement);
    Statement.clear();
  };
  // The quote of a literal that the last code line left open.
  char OpenQuote = 0;
  for (const SourceLine &Line : Lines.lines) {
    if (isPreprocessorKind(Line.kind)) {
      Flush();
      if (std::optional<StringRef> Word = directiveWordOf(Line.text))
        Branches.directive(*Word);
      continue;
    }
    if (Line.kind != SourceLineKind::Code &&
        Line.kind != SourceLineKind::Debug)
      continue;
    if (!isContinuation(Line)) {
      Flush();
      OpenQuote = 0;
    }
    StringRef Code = splitColumns(Line.layout, Options).statement;
    Statement += Code.take_front(
        findInlineComment(Code, OpenQuote).value_or(Code.size()));
    OpenQuote = Line.stringOpen ? Line.openQuote : 0;
    if (Branches.found())
      return true;
  }
  Flush();
  return Branches.found();
}

bool hasConditionalAcrossClauses(StringRef Text,
                                 const ConversionOptions &Options) {
  if (Text.find('#') == StringRef::npos)
    return false;
  if (Options.fixedForm) {
    ConversionOptions Plain = withEveryBranch(Options);
    return hasConditionalAcrossClauses(scanSourceLines(Text, Plain), Options);
  }
  ClauseAcrossBranches Branches;
  std::string Statement;
  auto Flush = [&] {
    Branches.statement(Statement);
    Statement.clear();
  };
  bool Continued = false;
  while (!Text.empty()) {
    size_t Break = std::min(findLineBreak(Text), Text.size());
    StringRef Line = Text.take_front(Break);
    Text = Text.drop_front(std::min(Text.size(), Break + 1));
    if (std::optional<StringRef> Word = directiveWordOf(Line)) {
      Flush();
      Continued = false;
      Branches.directive(*Word);
      continue;
    }
    if (!isFreeFormCodeLine(Line))
      continue;
    if (!Continued)
      Flush();
    StringRef Code = ltrimBlanks(freeFormCode(Line));
    Code.consume_front("&");
    Continued = Code.consume_back("&");
    Statement += Code;
    if (Branches.found())
      return true;
  }
  Flush();
  return Branches.found();
}

std::vector<uint32_t>
findEnclosingConditionals(StringRef Text, const ConversionOptions &Options) {
  ConversionOptions Plain = withEveryBranch(Options);
  SourceLines Lines = scanSourceLines(Text, Plain);
  std::vector<uint32_t> Result;
  Result.reserve(Lines.lines.size());
  std::vector<uint32_t> Open;
  bool PreviousContinues = false;
  for (const SourceLine &Line : Lines.lines) {
    uint32_t Number = Result.size() + 1;
    bool Directive = isPreprocessorKind(Line.kind);
    bool Continued = PreviousContinues;
    PreviousContinues = Directive && Line.text.ends_with("\\");
    if (Directive) {
      Result.push_back(NeutralLine);
      if (Continued)
        continue;
    } else {
      bool Neutral = Line.kind == SourceLineKind::Comment ||
                     Line.kind == SourceLineKind::Blank;
      Result.push_back(Neutral ? NeutralLine : Open.empty() ? 0 : Open.back());
      continue;
    }
    StringRef Word = directiveWordOf(Line.text).value_or("");
    if (Word == "if" || Word == "ifdef" || Word == "ifndef")
      Open.push_back(Number);
    else if (Word == "endif" && !Open.empty())
      Open.pop_back();
  }
  return Result;
}

void findLastBranches(StringRef Text, ConversionOptions &Options) {
  ConversionOptions Plain = withEveryBranch(Options);
  SourceLines Lines = scanSourceLines(Text, Plain);
  struct Open {
    uint32_t line;
    uint32_t lastElse;
  };
  SmallVector<Open, 8> Opened;
  std::vector<uint32_t> Hidden;
  std::vector<std::pair<uint32_t, uint32_t>> Shown;
  bool PreviousContinues = false;
  uint32_t Number = 0;
  for (const SourceLine &Line : Lines.lines) {
    ++Number;
    bool Directive = isPreprocessorKind(Line.kind);
    bool Continued = PreviousContinues;
    PreviousContinues = Directive && Line.text.ends_with("\\");
    if (!Directive || Continued)
      continue;
    StringRef Word = directiveWordOf(Line.text).value_or("");
    if (Word == "if" || Word == "ifdef" || Word == "ifndef") {
      Opened.push_back({Number, 0});
    } else if (Word == "else" && !Opened.empty()) {
      Opened.back().lastElse = Number;
    } else if (Word == "endif" && !Opened.empty()) {
      // Without an #else the last branch is the empty one.
      Open Closed = Opened.pop_back_val();
      if (Closed.lastElse)
        Shown.push_back({Closed.line, Closed.lastElse});
      else
        Hidden.push_back(Closed.line);
    }
  }
  llvm::sort(Hidden);
  llvm::sort(Shown);
  Options.hiddenGroups = std::move(Hidden);
  Options.shownBranches = std::move(Shown);
}

ConvertedSource convertSourceForParsing(MemoryBufferRef Source,
                                        const ConversionOptions &Options) {
  return convertScannedSource(Source, Options,
                              scanSourceLines(Source.getBuffer(), Options));
}

ConvertedSource convertScannedSource(MemoryBufferRef Source,
                                     const ConversionOptions &Options,
                                     SourceLines Lines) {
  ConvertedSource Result;
  if (Lines.status != 0) {
    Result.status = Lines.status;
    return Result;
  }
  std::string Text = Converter(Lines, Options, Result).run();
  // The lists stay while the text is parsed, whose tree is the larger part
  // of the memory of a large file: they keep no room to grow.
  Result.undoEdits.shrink_to_fit();
  Result.lineMappings.shrink_to_fit();
  Result.buffer =
      MemoryBuffer::getMemBufferCopy(Text, Source.getBufferIdentifier());
  return Result;
}

uint64_t mapConvertedOffset(uint64_t Offset, ArrayRef<LineMapping> Mappings) {
  for (const LineMapping &M : Mappings) {
    if (Offset < M.convertedBegin || Offset >= M.convertedEnd)
      continue;
    if (M.inputEnd <= M.inputBegin)
      return M.inputBegin;
    uint64_t Distance =
        std::min(M.inputEnd - M.inputBegin - 1, Offset - M.convertedBegin);
    uint64_t Mapped = M.inputBegin + Distance;
    return Mapped < M.inputBegin ? std::numeric_limits<uint64_t>::max()
                                 : Mapped;
  }
  return Offset;
}

/// The lines of \p Text, each without its line end.
static StringSet<> collectLines(StringRef Text) {
  StringSet<> Set;
  while (!Text.empty()) {
    size_t Break = findLineBreak(Text);
    Set.insert(Text.take_front(Break));
    Text = Break == StringRef::npos ? StringRef() : Text.drop_front(Break + 1);
  }
  return Set;
}

/// The statement lines of \p Lines (a scan of the formatted text) whose
/// code passes the column limit, by 1-based number; \p Written gives the
/// text a line is written with, which is what \p Source may hold.
static std::vector<uint32_t>
findLinesBeyond(const SourceLines &Lines,
                function_ref<StringRef(size_t, const SourceLine &)> Written,
                StringRef Source, const ConversionOptions &Options) {
  std::vector<uint32_t> Found;
  std::optional<StringSet<>> SourceLineSet;
  bool StringOpenBefore = false;
  uint32_t Number = 0;
  for (const SourceLine &Line : Lines.lines) {
    ++Number;
    bool StartsInString = StringOpenBefore;
    StringOpenBefore = Line.stringOpen;
    if (!isStatementKind(Line.kind) || Line.layout.size() <= Options.columnLimit)
      continue;
    StringRef Code = Line.layout.substr(6);
    size_t Limit = Options.columnLimit - 6;
    if (!StartsInString && Line.kind != SourceLineKind::DirectiveComment) {
      // Text past the limit may be a comment that starts before it or at it.
      std::optional<size_t> Comment = findInlineComment(Code);
      Code = Code.take_front(Comment.value_or(Code.size()));
    } else if (Line.kind == SourceLineKind::DirectiveComment) {
      StringRef Rest = Code.drop_front(std::min(Limit, Code.size()));
      Rest = ltrimBlanks(Rest);
      if (Rest.empty() || Rest.starts_with("!"))
        continue;
    }
    if (Code.size() <= Limit || isBlankText(Code.drop_front(Limit)))
      continue;
    // Lines the formatter did not touch were read that way by compilers
    // before, too.
    if (!SourceLineSet)
      SourceLineSet = collectLines(Source);
    if (!SourceLineSet->contains(Written(Number - 1, Line)))
      Found.push_back(Number);
  }
  return Found;
}

std::vector<uint32_t>
findLinesBeyondColumnLimit(StringRef Formatted, StringRef Source,
                           const ConversionOptions &Options) {
  if (!Options.fixedForm || !Options.columnLimitSet)
    return {};
  SourceLines Lines = scanSourceLines(Formatted, Options);
  return findLinesBeyond(
      Lines, [](size_t, const SourceLine &Line) { return Line.text; },
      Source, Options);
}

std::vector<uint32_t>
removeTrailingStatementBlanksAndFindLinesBeyond(std::string &Formatted,
                                                StringRef Source,
                                                const ConversionOptions &Options,
                                                bool OnlyNewLines) {
  SourceLines Lines = scanSourceLines(Formatted, Options);
  if (Lines.status != 0)
    return {};
  std::optional<StringSet<>> SourceLineSet;
  if (OnlyNewLines)
    SourceLineSet = collectLines(Source);
  // Each line as written: its blanks taken away, or as it stands.
  std::vector<StringRef> Kept;
  Kept.reserve(Lines.lines.size());
  std::string Result;
  Result.reserve(Formatted.size());
  for (const SourceLine &Line : Lines.lines) {
    Kept.push_back(SourceLineSet && SourceLineSet->contains(Line.text)
                       ? Line.text
                       : keptStatementText(Line));
    Result += Kept.back();
    Result += Line.newline;
  }
  std::vector<uint32_t> Found;
  // Blanks at the end of a line stand past no code: a trimmed line is
  // scanned as it was, its text aside.
  if (Options.fixedForm && Options.columnLimitSet)
    Found = findLinesBeyond(
        Lines,
        [&](size_t Index, const SourceLine &) { return Kept[Index]; },
        Source, Options);
  Formatted = std::move(Result);
  return Found;
}

std::optional<uint32_t>
findCodeBeyondColumnLimit(StringRef Formatted, StringRef Source,
                          const ConversionOptions &Options) {
  std::vector<uint32_t> Lines =
      findLinesBeyondColumnLimit(Formatted, Source, Options);
  if (Lines.empty())
    return std::nullopt;
  return Lines.front();
}

} // namespace talvo::format
