#include "format/SourceFormatting.h"

#include "format/EditedOutput.h"
#include "format/FixedFormConversion.h"
#include "format/FormatMessageStreams.h"
#include "format/ParseDriver.h"
#include "format/RuleContext.h"
#include "format/StatementRepair.h"

#include "llvm/Support/ErrorHandling.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Gives the editor of a converted text the undo edits that bring the
/// written text back to the source layout, and keeps rules out of the
/// ranges the conversion protects.
void addConversionEdits(Editor &Result, ConvertedSource &Converted,
                        const StyleConfig &Style) {
  for (const ByteRange &Range : Converted.protectedRanges)
    Result.getAnalysis().excludedRanges.push_back(Range);
  for (TextEdit &Edit : Converted.undoEdits) {
    if (Edit.kind == EditKind::UndoCommentModernization &&
        Style.ModernizeComments &&
        Result.getAnalysis().isInScope(Edit.begin, Edit.end)) {
      TextPosition At = Result.getPosition(Edit.begin);
      if (std::optional<IssueHandle> Issue =
              Result.addIssue(At, EditKind::ModernizingComment))
        Result.getAlreadyFixedIssues().insert(*Issue);
      continue;
    }
    Result.addEdit(std::move(Edit));
  }
}

/// The comments that the conversion made of preprocessor directives.
SmallVector<uint64_t, 4> convertedComments(ArrayRef<TextEdit> UndoEdits) {
  SmallVector<uint64_t, 4> Comments;
  for (const TextEdit &Edit : UndoEdits)
    if (Edit.kind == EditKind::UndoCommentedPreprocessorDirective)
      Comments.push_back(Edit.begin);
  return Comments;
}

/// The parses a fixed-form file with syntax errors gets at most: each tries
/// one repair of a statement.
constexpr unsigned MaxRepairParses = 12;

/// The parse of the converted fixed-form text \p First, whose statements
/// with syntax errors are read once their insignificant blanks are joined
/// or a token split over a continuation line is whole. Statement by
/// statement, a repair is kept when the statement then parses; the repaired
/// statements are written as they stand in the source and never formatted.
/// None when some error remains.
std::optional<Editor> parseRepairedStatements(const Editor &First,
                                              const ConvertedSource &Converted,
                                              const StyleConfig &Style,
                                              FormatMessageStreams &Streams,
                                              const FormatCommandOptions &Options) {
  // The conversion's own errors stay whatever the parse reads.
  if (!Converted.seedErrors.empty())
    return std::nullopt;
  auto CopyOf = [](const ConvertedSource &From) {
    ConvertedSource Copy;
    Copy.undoEdits = From.undoEdits;
    Copy.seedErrors = From.seedErrors;
    Copy.lineMappings = From.lineMappings;
    Copy.protectedRanges = From.protectedRanges;
    return Copy;
  };
  std::string Text = First.getText().str();
  std::string Name = First.getBufferName().str();
  ConvertedSource Work = CopyOf(Converted);
  std::vector<SyntaxError> Errors(First.getAnalysis().syntaxErrors.begin(),
                                  First.getAnalysis().syntaxErrors.end());
  SmallVector<uint64_t, 2> Repaired;
  std::optional<Editor> Best;
  unsigned Budget = MaxRepairParses;
  while (!Errors.empty()) {
    if (llvm::any_of(Errors, [](const SyntaxError &E) {
          return E.kind != SyntaxErrorKind::UnexpectedConstruct;
        }))
      return std::nullopt;
    uint64_t At = llvm::min_element(Errors, [](const SyntaxError &A,
                                               const SyntaxError &B) {
                    return A.begin < B.begin;
                  })->begin;
    uint64_t StatementBegin = findConvertedStatement(Text, At).begin;
    bool Progress = false;
    for (const StatementRepair &Repair : findStatementRepairs(Text, At)) {
      if (Budget == 0)
        return std::nullopt;
      std::string Candidate = Text;
      ConvertedSource Try = CopyOf(Work);
      if (!applyStatementRepair(Candidate, Try, Repair))
        continue;
      --Budget;
      std::optional<Editor> Parsed = parseAndBuildEditor(
          {MemoryBuffer::getMemBufferCopy(Candidate, Name), {}}, Style,
          Streams, Options.ranges, convertedComments(Try.undoEdits),
          Try.seedErrors);
      if (!Parsed)
        return std::nullopt;
      const auto &NewErrors = Parsed->getAnalysis().syntaxErrors;
      uint64_t StatementEnd =
          findConvertedStatement(Candidate, StatementBegin).end;
      if (llvm::any_of(NewErrors, [&](const SyntaxError &E) {
            return E.begin <= StatementEnd;
          }))
        continue;
      Text = std::move(Candidate);
      Work = std::move(Try);
      Errors.assign(NewErrors.begin(), NewErrors.end());
      Repaired.push_back(StatementBegin);
      // Only the parse that leaves no error is ever returned; one with
      // errors left is dropped before the next parse.
      Best.reset();
      if (Errors.empty())
        Best.emplace(std::move(*Parsed));
      Parsed.reset();
      Progress = true;
      break;
    }
    if (!Progress)
      return std::nullopt;
  }
  // The statement keeps its text; its first line may still be indented.
  for (uint64_t Begin : Repaired) {
    ByteRange Statement = findConvertedStatement(Text, Begin);
    size_t First = Text.find_first_not_of(" \t", Statement.begin);
    Statement.begin = std::min<uint64_t>(First, Statement.end);
    Work.protectedRanges.push_back(Statement);
  }
  addConversionEdits(*Best, Work, Style);
  return Best;
}

/// The conversion path: the text is converted, parsed, and given the undo
/// edits that bring the written text back to the source layout. A file
/// with syntax errors is parsed again unconverted, with the errors mapped
/// back, so that they are reported where the user sees them. None after a
/// printed error.
std::optional<Editor>
convertAndBuildEditor(StringRef Path, MemoryBufferRef Source,
                      const StyleConfig &Style,
                      const ConversionOptions &Conversion,
                      FormatMessageStreams &Streams,
                      const FormatCommandOptions &Options) {
  ConvertedSource Converted = convertSourceForParsing(Source, Conversion);
  if (Converted.status != 0) {
    LockedMessageStream(Streams).error()
        << "Cannot format file '" << Path
        << " due to a preprocessor directive lines mismatching'\n";
    return std::nullopt;
  }
  if (Conversion.fixedForm && Converted.beyondColumnLimit &&
      !Style.ColumnLimitSet) {
    LockedMessageStream(Streams).error()
        << "Cannot format fixed-form file '" << Path
        << "': You must explicitly set `ColumnLimit` to match the fixed line "
           "length of the source file\n";
    return std::nullopt;
  }
  SmallVector<uint64_t, 4> ConvertedComments =
      convertedComments(Converted.undoEdits);

  auto CannotFormat = [&] {
    LockedMessageStream(Streams).error()
        << "Cannot format fixed-form file '" << Path << "'\n";
    return std::nullopt;
  };
  std::optional<Editor> Result =
      parseAndBuildEditor({std::move(Converted.buffer), {}}, Style, Streams,
                          Options.ranges, ConvertedComments,
                          Converted.seedErrors);
  if (!Result)
    return CannotFormat();

  const SyntaxTreeAnalysis &Analysis = Result->getAnalysis();
  if (!Analysis.syntaxErrors.empty() && Options.onError != OnErrorMode::Force) {
    // From here on the first parse serves for its text and errors only.
    Result->releaseTree();
    if (Conversion.fixedForm)
      if (std::optional<Editor> Repaired = parseRepairedStatements(
              *Result, Converted, Style, Streams, Options))
        return Repaired;
    SmallVector<SyntaxError, 4> Mapped;
    for (const SyntaxError &Error : Analysis.syntaxErrors) {
      uint64_t Begin = mapConvertedOffset(Error.begin, Converted.lineMappings);
      uint64_t End = mapConvertedOffset(Error.end, Converted.lineMappings);
      if (Begin > End)
        report_fatal_error("syntax error range ends before it starts");
      Mapped.push_back({Begin, End, Error.kind});
    }
    Result.reset();
    // The file is refused: its editor needs the source text and the errors,
    // not a tree. A parse of the text as written would only add errors after
    // the first, the one reported, at the cost of a parse that recovers from
    // errors all through the file.
    SyntaxTreeAnalysis Refused;
    Refused.text = Source.getBuffer();
    Refused.syntaxErrors.append(Mapped.begin(), Mapped.end());
    return Editor(nullptr, Source.getBuffer(), Source.getBufferIdentifier(),
                  nullptr, std::move(Refused), Style, Streams);
  }

  addConversionEdits(*Result, Converted, Style);
  return Result;
}

/// A conditional directive line (#if, #ifdef, #ifndef, #elif, #else,
/// #endif) somewhere in \p Text.
bool hasConditionalDirective(StringRef Text) {
  for (size_t At = Text.find('#'); At != StringRef::npos;
       At = Text.find('#', At + 1)) {
    StringRef Before = Text.take_front(At);
    Before = Before.drop_front(std::min(Before.find_last_of("\r\n") + 1,
                                        Before.size()));
    if (!Before.ltrim(" \t").empty())
      continue;
    StringRef Word = Text.drop_front(At + 1).ltrim(" \t");
    if (Word.starts_with("if") || Word.starts_with("el") ||
        Word.starts_with("endif"))
      return true;
  }
  return false;
}

/// The parse of the first branch of every conditional, for a file whose
/// branches open or close constructs differently: the directive lines and
/// the later branches are kept as written and never formatted. None when
/// that parse has syntax errors too.
std::optional<Editor> parseFirstBranches(MemoryBufferRef Source,
                                         const StyleConfig &Style,
                                         FormatMessageStreams &Streams,
                                         const FormatCommandOptions &Options) {
  ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
  Conversion.hideAlternativeBranches = true;
  ConvertedSource Converted = convertSourceForParsing(Source, Conversion);
  if (Converted.status != 0 ||
      (Conversion.fixedForm && Converted.beyondColumnLimit &&
       !Style.ColumnLimitSet))
    return std::nullopt;
  SmallVector<uint64_t, 4> ConvertedComments;
  for (const TextEdit &Edit : Converted.undoEdits)
    if (Edit.kind == EditKind::UndoCommentedPreprocessorDirective)
      ConvertedComments.push_back(Edit.begin);
  // An end statement may close what a hidden branch opened: it is never
  // given a name or keyword that the visible branch alone suggests.
  StyleConfig Kept = Style;
  Kept.EndStatementFormat = EndFormatStyle::Preserve;
  std::optional<Editor> Result =
      parseAndBuildEditor({std::move(Converted.buffer), {}}, Kept, Streams,
                          Options.ranges, ConvertedComments,
                          Converted.seedErrors);
  if (!Result || !Result->getAnalysis().syntaxErrors.empty())
    return std::nullopt;
  addConversionEdits(*Result, Converted, Kept);
  return Result;
}


} // namespace

bool needsConversion(const StyleConfig &Style) {
  return Style.Language == StyleLanguage::FortranFixedForm ||
         !Style.IgnoredPreprocessorDirectives.empty();
}

std::optional<Editor>
formatSource(StringRef Path, MemoryBufferRef Source, const StyleConfig &Style,
             FormatMessageStreams &Streams, const FormatCommandOptions &Options,
             ArrayRef<std::pair<uint32_t, uint32_t>> KeptLines) {
  std::optional<Editor> TheEditor =
      needsConversion(Style)
          ? convertAndBuildEditor(Path, Source, Style,
                                  ConversionOptions::fromStyle(Style), Streams,
                                  Options)
          : parseAndBuildEditor({nullptr, Source}, Style, Streams,
                                Options.ranges, {}, {});
  if (!TheEditor) {
    if (!needsConversion(Style))
      LockedMessageStream(Streams).error()
          << "Cannot format file '" << Path << "'\n";
    return std::nullopt;
  }
  if (!TheEditor->getAnalysis().syntaxErrors.empty() &&
      Options.onError != OnErrorMode::Force &&
      hasConditionalDirective(Source.getBuffer())) {
    // A file with syntax errors is only reported, never walked by the
    // rules: its tree need not stay while the branches are parsed.
    TheEditor->releaseTree();
    if (std::optional<Editor> FirstBranches =
            parseFirstBranches(Source, Style, Streams, Options)) {
      TheEditor.reset();
      TheEditor.emplace(std::move(*FirstBranches));
    }
  }
  // Converted text keeps the source's lines.
  for (auto [First, Last] : KeptLines) {
    if (First == 0 || Last < First || Last > TheEditor->getLineCount())
      continue;
    uint64_t Begin = TheEditor->getLineStart(First);
    uint64_t End = TheEditor->getLineStart(Last + 1);
    StringRef Text = TheEditor->getText();
    // The line end stays outside, so the line after the range is formatted.
    while (End > Begin && (Text[End - 1] == '\n' || Text[End - 1] == '\r'))
      --End;
    TheEditor->getAnalysis().excludedRanges.push_back({Begin, End});
  }
  RuleList Rules = createRuleVisitors(TheEditor->getStyle());
  SmallVector<RuleVisitor *, 16> RulePointers;
  for (auto &Rule : Rules)
    RulePointers.push_back(Rule.get());
  runRuleVisitors(*TheEditor, RulePointers, Options.onError);
  return TheEditor;
}

std::optional<std::string> renderFormattedSource(
    Editor &TheEditor, StringRef Path, StringRef Source,
    FormatMessageStreams &Streams, DenseSet<IssueHandle> &Fixed,
    SmallVectorImpl<std::pair<uint32_t, uint32_t>> *BeyondLimit) {
  std::string Formatted;
  raw_string_ostream OS(Formatted);
  Fixed = writeFormattedOutput(TheEditor, OS);
  const StyleConfig &Style = TheEditor.getStyle();
  // Compilers ignore what stands past the fixed-form line length: a file
  // whose formatting would push code there is left as it is.
  if (needsConversion(Style)) {
    ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
    // The converted text ends continued lines with "&": blanks in front of
    // it, and those the line wrapper leaves before its breaks, end the
    // written lines. A file with syntax errors had no rule applied and is
    // written back as it was.
    if (Conversion.fixedForm && Style.RemoveTrailingWhitespace &&
        TheEditor.getAnalysis().syntaxErrors.empty())
      Formatted = removeTrailingStatementBlanks(Formatted, Conversion);
    if (BeyondLimit) {
      BeyondLimit->clear();
      forEachCodeBeyondColumnLimit(
          Formatted, Source, Conversion, [&](uint32_t Line) {
            std::pair<uint32_t, uint32_t> Statement = findStatementLines(
                Source, findOriginalLine(TheEditor, Line), Conversion);
            // The lines of one statement come one after another.
            if (BeyondLimit->empty() || BeyondLimit->back() != Statement)
              BeyondLimit->push_back(Statement);
            return true;
          });
      if (!BeyondLimit->empty())
        return std::nullopt;
    } else if (std::optional<uint32_t> Line =
                   findCodeBeyondColumnLimit(Formatted, Source, Conversion)) {
      LockedMessageStream(Streams).error()
          << "Cannot format fixed-form file '" << Path
          << "': formatting would move code past column "
          << Conversion.columnLimit << " on line "
          << findOriginalLine(TheEditor, *Line) << '\n';
      return std::nullopt;
    }
  }
  return Formatted;
}

} // namespace talvo::format
