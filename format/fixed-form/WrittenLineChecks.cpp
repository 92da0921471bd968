// Checks of the formatted text of a fixed-form file against the line
// length, the statements its lines belong to, and the blanks that end its
// statements.
#include "format/fixed-form/WrittenLineChecks.h"

#include "format/fixed-form/FixedFormLiterals.h"
#include "format/fixed-form/FixedFormText.h"
#include "format/text/LineBreaks.h"

#include "llvm/ADT/StringSet.h"

using namespace llvm;

namespace talvo::format {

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
