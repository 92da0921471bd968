#include "format/fixed-form/FixedFormConversion.h"

#include "format/fixed-form/FixedFormLiterals.h"
#include "format/fixed-form/FixedFormText.h"
#include "format/fixed-form/SplitTokens.h"
#include "format/style/StyleConfig.h"
#include "format/text/CommentDirective.h"
#include "format/text/LineBreaks.h"
#include "format/text/NameChars.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/Regex.h"

#include <cstring>

using namespace llvm;

namespace talvo::format {
namespace {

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


} // namespace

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

} // namespace talvo::format
