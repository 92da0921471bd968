// The preprocessor conditionals of a text as the parse sees them: whether
// one stands inside a statement or across the clauses of a construct, the
// conditional around each line, and the branches a parse may take.
#include "format/fixed-form/PreprocessorConditionals.h"

#include "format/fixed-form/FixedFormLiterals.h"
#include "format/fixed-form/FixedFormText.h"
#include "format/text/LineBreaks.h"
#include "format/text/NameChars.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {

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

} // namespace talvo::format
