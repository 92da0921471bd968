#include "format/command/SourceFormatting.h"

#include "format/edits/EditedOutput.h"
#include "format/fixed-form/FixedFormConversion.h"
#include "format/run/FormatMessageStreams.h"
#include "format/edits/PackedEdits.h"
#include "format/parse/ParseDriver.h"
#include "format/rule-runner/RuleContext.h"
#include "format/fixed-form/StatementRepair.h"
#include "format/tree/SyntaxTreeArena.h"

#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/Support/ErrorHandling.h"

#include <map>
#include <utility>

using namespace llvm;

namespace talvo::format {
namespace {

/// Gives the editor of a converted text the undo edits that bring the
/// written text back to the source layout, taken one by one from the list
/// that held them while the text was parsed, and keeps rules out of the
/// ranges the conversion protects.
void addConversionEdits(Editor &Result, PackedEdits &UndoEdits,
                        ArrayRef<ByteRange> ProtectedRanges,
                        const StyleConfig &Style) {
  for (const ByteRange &Range : ProtectedRanges)
    Result.getAnalysis().excludedRanges.push_back(Range);
  Result.getAnalysis().indexExcludedRanges();
  UndoEdits.take([&](TextEdit &&Edit) {
    if (Edit.kind == EditKind::UndoCommentModernization &&
        Style.ModernizeComments &&
        Result.getAnalysis().isInScope(Edit.begin, Edit.end)) {
      TextPosition At = Result.getPosition(Edit.begin);
      if (std::optional<IssueHandle> Issue =
              Result.addIssue(At, EditKind::ModernizingComment))
        Result.getAlreadyFixedIssues().insert(*Issue);
      return;
    }
    Result.addEdit(std::move(Edit));
  });
}

/// The comments that the conversion made of preprocessor directives.
SmallVector<uint64_t, 4> convertedComments(ArrayRef<TextEdit> UndoEdits) {
  SmallVector<uint64_t, 4> Comments;
  for (const TextEdit &Edit : UndoEdits)
    if (Edit.kind == EditKind::UndoCommentedPreprocessorDirective)
      Comments.push_back(Edit.begin);
  return Comments;
}

/// The parses that repair the statements of a fixed-form file at most:
/// each tries one more repair of every statement that still has a syntax
/// error (joined blanks of those whose error stands right after the
/// blanks, of others one statement a parse).
constexpr unsigned MaxRepairParses = 12;

/// The line starts of a text.
std::vector<uint64_t> lineStarts(StringRef Text) {
  std::vector<uint64_t> Starts{0};
  for (size_t At = Text.find('\n'); At != StringRef::npos;
       At = Text.find('\n', At + 1))
    Starts.push_back(At + 1);
  return Starts;
}

/// The 0-based line of \p Offset.
uint32_t lineOf(ArrayRef<uint64_t> Starts, uint64_t Offset) {
  return uint32_t(llvm::upper_bound(Starts, Offset) - Starts.begin() - 1);
}

/// What a statement tries in one parse.
struct Attempt {
  /// None for the statement as it stands.
  std::optional<StatementRepair> repair;
  /// The repair joins blanks.
  bool joins = false;
  /// Every repair and the statement as it stands were tried.
  bool exhausted = false;
  /// The repair may go with the first statement's joined blanks: it joins
  /// the blanks right before the statement's error, none of them next to a
  /// keyword; the grammar read the statement up to the word after them.
  bool withOthers = false;
};

/// A statement with a syntax error, named by its first line (repairs
/// never add or remove a line): where the error was found before any of
/// its repairs, and what it tries next.
struct RepairedStatement {
  uint32_t errorLine = 0;
  uint64_t errorColumn = 0;
  /// The length of the text the error covers.
  uint64_t errorLength = 0;
  size_t next = 0;
  /// The statement after one whose error stands at its end: the error
  /// may be this one's, but the statement as it stands comes first.
  bool neighbour = false;
  /// The statement parses with the repair it tried last, or as it stands.
  bool done = false;
  bool changed = false;
  /// Its joined blanks failed next to those of other statements, whose
  /// joins may have made it fail.
  bool failedWithOthers = false;
  /// It tries its joined blanks again, only as the first statement that
  /// joins blanks.
  bool alone = false;

  /// The attempt that `next` names: the split tokens joined, the statement
  /// as it stands, the blanks joined, in this order; a neighbour tries
  /// itself as it stands first.
  Attempt attempt(ArrayRef<StatementRepair> Repairs) const {
    size_t Splits = llvm::count_if(
        Repairs, [](const StatementRepair &R) { return !joinsBlanks(R); });
    size_t I = next;
    if (neighbour) {
      if (I == 0)
        return {};
      --I;
    } else if (I == Splits) {
      return {};
    } else if (I > Splits) {
      --I;
    }
    if (I < Splits)
      return {Repairs[I]};
    if (I < Repairs.size())
      return {Repairs[I], true};
    return {std::nullopt, false, true};
  }

  /// Once every repair was tried, a statement whose joined blanks failed
  /// next to others' tries them again alone, from the first; false when
  /// it did so or needs not.
  bool retryAlone(ArrayRef<StatementRepair> Repairs) {
    if (alone || !failedWithOthers)
      return false;
    alone = true;
    next =
        llvm::count_if(
            Repairs, [](const StatementRepair &R) { return !joinsBlanks(R); }) +
        1;
    return true;
  }
};

/// The statements of the converted text \p Text (line starts \p Starts)
/// that its errors may be in. A statement is found from the line an offset
/// is on, once per line: the many errors of a statement continued over
/// hundreds of lines would each read all of it.
class ErrorStatements {
public:
  ErrorStatements(StringRef Text, ArrayRef<uint64_t> Starts)
      : Text(Text), Starts(Starts) {}

  /// The first lines of the statements that \p Error may be in: its own,
  /// and the next one for an error at the end of a statement, where the
  /// parse may have found that the next one does not fit.
  SmallVector<uint32_t, 2> of(const SyntaxError &Error) {
    Found &Line = lookUp(Error.begin);
    ByteRange Statement = Line.statement;
    SmallVector<uint32_t, 2> Lines{lineOf(Starts, Statement.begin)};
    if (Error.begin >= Statement.begin &&
        Text.slice(Error.begin, Statement.end).trim(" \t\r").empty()) {
      if (!Line.next)
        Line.next = findNextConvertedStatement(Text, Error.begin);
      if (*Line.next)
        Lines.push_back(lineOf(Starts, **Line.next));
    }
    return Lines;
  }

private:
  struct Found {
    ByteRange statement;
    /// The start of the next statement, once asked for.
    std::optional<std::optional<uint64_t>> next;
  };

  Found &lookUp(uint64_t Offset) {
    uint32_t Line = lineOf(Starts, std::min<uint64_t>(Offset, Text.size()));
    auto [It, New] = ByLine.try_emplace(Line);
    if (New)
      It->second.statement = findConvertedStatement(Text, Offset);
    return It->second;
  }

  StringRef Text;
  ArrayRef<uint64_t> Starts;
  DenseMap<uint32_t, Found> ByLine;
};

/// A parse of repaired statements reuses the nodes of the text's last tree,
/// which then lives as long as the new one: for a large text the memory of
/// both trees counts for more than the time saved, and the last tree goes.
constexpr uint64_t MaxReusedTreeTextBytes = 1024 * 1024;

/// The tree of \p Parsed, for the next parse of repaired statements to
/// reuse; none for a large text, whose tree is freed.
std::optional<Editor::ArenaTree> treeToReuse(Editor &Parsed) {
  if (Parsed.getText().size() > MaxReusedTreeTextBytes) {
    Parsed.releaseTree();
    return std::nullopt;
  }
  return Parsed.takeTree();
}

/// The parse of the converted fixed-form text \p Text (named \p Name),
/// whose statements with syntax errors (\p FirstErrors, as its first parse
/// found them) are read once a token split over a continuation line is
/// whole or their insignificant blanks are joined. Each parse tries the
/// next repair of every statement that still has an error; a repair is kept
/// when its statement then parses. The repaired statements are written as
/// they stand in the source and never formatted. None when some error
/// remains. \p Work: the conversion of \p Text, moved along with it.
/// \p TextTree: the tree of that first parse, when it is kept: a parse of
/// repaired statements reuses the nodes of the last tree of the text.
std::optional<Editor>
parseRepairedStatements(std::string Text, StringRef Name,
                        ArrayRef<SyntaxError> FirstErrors, ConvertedSource Work,
                        const StyleConfig &Style, FormatMessageStreams &Streams,
                        const FormatCommandOptions &Options,
                        std::optional<Editor::ArenaTree> TextTree) {
  // The conversion's own errors stay whatever the parse reads.
  if (!Work.seedErrors.empty())
    return std::nullopt;
  std::vector<uint64_t> Starts = lineStarts(Text);
  // By first line.
  std::map<uint32_t, RepairedStatement> Statements;
  // Adds the statements of \p Errors (offsets of \p In, which has the
  // lines of Text and differs from it only in statements being tried)
  // that have not been seen; false for an error that no repair can take
  // away.
  auto AddStatements = [&](ArrayRef<SyntaxError> Errors, StringRef In,
                           ArrayRef<uint64_t> InStarts) {
    ErrorStatements Found(In, InStarts);
    // A repaired statement with an error again, and one still open.
    bool RepairedFails = false;
    bool OpenFails = false;
    for (const SyntaxError &Error : Errors) {
      if (Error.kind != SyntaxErrorKind::UnexpectedConstruct)
        return false;
      SmallVector<uint32_t, 2> Lines = Found.of(Error);
      auto [It, New] = Statements.try_emplace(Lines.front());
      RepairedStatement &Statement = It->second;
      if (Statement.done && Statement.changed) {
        RepairedFails = true;
        continue;
      }
      // A statement that parsed as it stands only because the error
      // recovery took its error for another's ("1 000 000" on the lines
      // before it) starts its repairs afresh.
      if (New || Statement.done) {
        Statement = RepairedStatement();
        Statement.errorLine = lineOf(InStarts, Error.begin);
        Statement.errorColumn = Error.begin - InStarts[Statement.errorLine];
        Statement.errorLength = Error.end - Error.begin;
      }
      OpenFails = true;
      if (Lines.size() > 1) {
        auto [Next, Added] = Statements.try_emplace(Lines.back());
        if (Added) {
          Next->second.errorLine = Lines.back();
          Next->second.neighbour = true;
        }
      }
    }
    // A repaired statement reads differently now. Next to an error still
    // open that may be the error recovery's doing, and the statement
    // waits until that one is repaired; alone it is an error that no
    // repair takes away.
    return !RepairedFails || OpenFails;
  };
  if (!AddStatements(FirstErrors, Text, Starts))
    return std::nullopt;

  std::optional<Editor> Best;
  // Text is what the last parse read: the statements that wait are those
  // with its errors.
  bool TextParsed = true;
  // The undo edits while a candidate is parsed, and once one parses.
  PackedEdits Packed;
  for (unsigned Parses = 0;;) {
    // Split tokens and statements as they stand are tried together. Joined
    // blanks are tried once nothing else is left: for the first statement,
    // and with it for every statement whose error stands right after the
    // blanks it joins, none of them next to a keyword ("fout ierr"). A
    // statement whose error another one caused may read wrongly with its
    // blanks joined ("end subroutine s", "character*8 function f" after an
    // "en d"): it waits until it comes first. One whose joins all failed
    // next to others' tries them again alone.
    std::optional<UndoEditIndex> Undos(std::in_place, Work.undoEdits);
    std::vector<std::pair<uint32_t, Attempt>> Attempts;
    for (auto &[Begin, Statement] : Statements) {
      if (Statement.done)
        continue;
      std::vector<StatementRepair> Repairs = findStatementRepairs(
          Text, Starts[Statement.errorLine] + Statement.errorColumn);
      auto NextAttempt = [&] {
        Attempt Next = Statement.attempt(Repairs);
        while (Next.repair && Undos->overlaps(*Next.repair)) {
          ++Statement.next;
          Next = Statement.attempt(Repairs);
        }
        return Next;
      };
      Attempt Next = NextAttempt();
      if (Next.exhausted && Statement.retryAlone(Repairs))
        Next = NextAttempt();
      uint64_t ErrorOffset =
          Starts[Statement.errorLine] + Statement.errorColumn;
      // The error stands right after the blanks ("fout" read, then
      // "ierr" unexpected) or covers the word right before them ("fout"
      // unexpected before the assignment to "ierr").
      uint64_t ErrorEnd = ErrorOffset + Statement.errorLength;
      Next.withOthers = Next.joins && !Statement.alone &&
                        llvm::any_of(*Next.repair,
                                     [&](const TextRewrite &R) {
                                       return R.end == ErrorOffset ||
                                              (R.begin == ErrorEnd &&
                                               ErrorEnd > ErrorOffset);
                                     }) &&
                        !joinsKeyword(Text, *Next.repair);
      Attempts.push_back({Begin, Next});
    }
    bool Together = llvm::any_of(Attempts, [](const auto &A) {
      return !A.second.exhausted && !A.second.joins;
    });
    std::vector<TextRewrite> Rewrites;
    // Indices into Attempts.
    SmallVector<size_t, 16> Tried;
    for (size_t I = 0; I < Attempts.size(); ++I) {
      const Attempt &Next = Attempts[I].second;
      if (Next.exhausted || Next.joins == Together ||
          (Next.joins && !Tried.empty() && !Next.withOthers))
        continue;
      if (Next.repair)
        llvm::append_range(Rewrites, *Next.repair);
      Tried.push_back(I);
    }
    // An error that no repair takes away.
    if (Tried.empty()) {
      return std::nullopt; }
    // The statements as they stand in the text just parsed fail as they did.
    if (Rewrites.empty() && TextParsed) {
      for (size_t I : Tried)
        ++Statements[Attempts[I].first].next;
      continue;
    }
    if (Parses++ == MaxRepairParses)
      return std::nullopt;
    llvm::sort(Rewrites, [](const TextRewrite &A, const TextRewrite &B) {
      return A.begin < B.begin;
    });
    if (Undos->overlaps(Rewrites))
      return std::nullopt;
    Undos.reset();
    // The candidate is parsed from a buffer of its own, which the editor
    // keeps; the conversion follows it only once its repairs are kept.
    SmallVector<uint64_t, 4> Comments = convertedComments(Work.undoEdits);
    for (uint64_t &Comment : Comments)
      Comment = mapRangeThroughRepair(Rewrites, Comment, Comment).first;
    // The undo edits of a large file take megabytes: they wait packed
    // while the candidate's tree is built.
    Packed = PackedEdits(std::move(Work.undoEdits));
    // Only the errors of a candidate decide; the one that parses is
    // analysed in full. A small candidate whose tree has no error is
    // analysed in full at once: it nearly always parses.
    bool Small = Text.size() <= MaxReusedTreeTextBytes;
    ParseSource Rewritten{rewriteConvertedText(Text, Rewrites, Name), {}, {}};
    // The candidate differs from the text by the rewrites alone.
    if (TextTree) {
      SyntaxTreeArena::Scope InArena(*TextTree->arena);
      recordRepairInTree(TextTree->tree, Text, Rewrites);
      Rewritten.editedTree = std::exchange(TextTree, std::nullopt);
    }
    std::optional<Editor> Parsed = parseAndBuildEditor(
        std::move(Rewritten), Style, Streams, Options.ranges, Comments, {},
        Small ? AnalysisDepth::FullWithoutErrors
              : AnalysisDepth::SyntaxErrorsOnly);
    if (!Parsed)
      return std::nullopt;
    StringRef Candidate = Parsed->getText();
    const auto &Errors = Parsed->getAnalysis().syntaxErrors;
    std::vector<uint64_t> CandidateStarts = lineStarts(Candidate);
    DenseSet<uint32_t> Failed;
    ErrorStatements CandidateStatements(Candidate, CandidateStarts);
    for (const SyntaxError &Error : Errors)
      for (uint32_t Line : CandidateStatements.of(Error))
        Failed.insert(Line);
    // A tried statement keeps its repair when it parses, and tries its next
    // one otherwise; one that waited and parses now needs none.
    std::vector<TextRewrite> Kept;
    for (const auto &[Begin, Next] : Attempts)
      if (!Failed.contains(Begin))
        Statements[Begin].done = true;
    for (size_t I : Tried) {
      const auto &[Begin, Next] = Attempts[I];
      RepairedStatement &Statement = Statements[Begin];
      if (!Statement.done) {
        Statement.failedWithOthers |= Next.joins && I != Tried.front();
        ++Statement.next;
      } else if (Next.repair) {
        Statement.changed = true;
        llvm::append_range(Kept, *Next.repair);
      }
    }
    // A candidate that the rules will not walk serves for its text and
    // errors: its tree goes before the undo edits unpack, with room for the
    // repairs' own.
    bool KeepsAll = Kept.size() == Rewrites.size();
    bool Reads = KeepsAll && Errors.empty();
    if (Reads) {
      // What the round decided goes too: a large file tries thousands of
      // repairs at once.
      std::vector<std::pair<uint32_t, Attempt>>().swap(Attempts);
      std::vector<TextRewrite>().swap(Kept);
    } else if (KeepsAll) {
      // The text becomes the candidate's, and its tree the text's.
      TextTree = treeToReuse(*Parsed);
    } else {
      Parsed->releaseTree();
    }
    Work.undoEdits = Packed.unpack(Rewrites.size());
    if (KeepsAll) {
      if (!applyStatementRepair(Text, Work, Rewrites))
        return std::nullopt;
      Starts = std::move(CandidateStarts);
      TextParsed = true;
      if (!AddStatements(Errors, Text, Starts))
        return std::nullopt;
      if (Reads) {
        // The undo edits wait packed again while the analysis grows.
        Packed = PackedEdits(std::move(Work.undoEdits));
        if (!Small ||
            ts_node_has_error(ts_tree_root_node(Parsed->getTree())))
          completeAnalysis(*Parsed, Style, Options.ranges, Comments, {});
        Best.emplace(std::move(*Parsed));
        break;
      }
      continue;
    }
    // Statements whose repair failed read as before: the errors of the
    // other statements are those of the text with the kept repairs.
    llvm::sort(Kept, [](const TextRewrite &A, const TextRewrite &B) {
      return A.begin < B.begin;
    });
    if (!applyStatementRepair(Text, Work, Kept))
      return std::nullopt;
    Starts = lineStarts(Text);
    TextParsed = false;
    // The lines of the other statements are the same in both texts.
    if (!AddStatements(Errors, Candidate, CandidateStarts))
      return std::nullopt;
  }
  // The editor holds the text with every repair: the copy goes before the
  // undo edits are added.
  assert(Text == Best->getText() && "the parsed text lacks a repair");
  std::string().swap(Text);
  StringRef Repaired = Best->getText();
  // The statement keeps its text; its first line may still be indented,
  // after the label that stays in columns 1 to 5.
  for (auto &[Begin, Statement] : Statements) {
    if (!Statement.changed)
      continue;
    ByteRange Range = findConvertedStatement(Repaired, Starts[Begin]);
    size_t FirstChar = Repaired.find_first_not_of(" \t", Range.begin);
    if (FirstChar < Range.begin + 6)
      FirstChar = Repaired.find_first_not_of(" \t", Range.begin + 6);
    Range.begin = std::min<uint64_t>(FirstChar, Range.end);
    Work.protectedRanges.push_back(Range);
  }
  addConversionEdits(*Best, Packed, Work.protectedRanges, Style);
  return Best;
}

/// The fixed-form line length that a statement field may fill.
constexpr uint32_t FixedFormLineLength = 72;

/// Code that writes fixed-form lines of full length splits names and
/// numbers at the line length ("int_mb(k_spin+h" / "11b-1)"): the text as
/// written reads with an error in each such statement, and the parse that
/// finds them recovers from errors all through the file. The parse of
/// such a text starts with those statements repaired instead. None, and
/// \p Converted left as it was, when the text has no such split or some
/// error remains; the text as written is parsed then.
std::optional<Editor>
parseWithLineLengthSplitsWhole(const ConvertedSource &Converted,
                               const ConversionOptions &Conversion,
                               const StyleConfig &Style,
                               FormatMessageStreams &Streams,
                               const FormatCommandOptions &Options) {
  if (!Converted.seedErrors.empty())
    return std::nullopt;
  StringRef Text = Converted.buffer->getBuffer();
  uint32_t LineLength = Conversion.columnLimitSet ? Conversion.columnLimit
                                                  : FixedFormLineLength;
  // Each split statement stands as if the parse had found an error at its
  // split; one whose first repair would not join a split token waits for
  // a parse to find its error.
  SmallVector<SyntaxError, 16> Splits;
  for (uint64_t At : findLineLengthSplits(Text, LineLength)) {
    std::vector<StatementRepair> Repairs = findStatementRepairs(Text, At);
    if (!Repairs.empty() && !joinsBlanks(Repairs.front()))
      Splits.push_back({At, At + 1, SyntaxErrorKind::UnexpectedConstruct});
  }
  if (Splits.empty())
    return std::nullopt;
  ConvertedSource Work;
  Work.undoEdits = Converted.undoEdits;
  Work.lineMappings = Converted.lineMappings;
  Work.protectedRanges = Converted.protectedRanges;
  Work.beyondColumnLimit = Converted.beyondColumnLimit;
  return parseRepairedStatements(Text.str(),
                                 Converted.buffer->getBufferIdentifier(),
                                 Splits, std::move(Work), Style, Streams,
                                 Options, std::nullopt);
}

/// The conversion path: the text is converted, parsed, and given the undo
/// edits that bring the written text back to the source layout. A file
/// with syntax errors is parsed again unconverted, with the errors mapped
/// back, so that they are reported where the user sees them. None after a
/// printed error. \p Scanned: the lines of \p Source as `scanSourceLines`
/// finds them with \p Conversion, when they were scanned before.
std::optional<Editor>
convertAndBuildEditor(StringRef Path, MemoryBufferRef Source,
                      const StyleConfig &Style,
                      const ConversionOptions &Conversion,
                      FormatMessageStreams &Streams,
                      const FormatCommandOptions &Options,
                      std::optional<SourceLines> Scanned) {
  ConvertedSource Converted =
      Scanned ? convertScannedSource(Source, Conversion, std::move(*Scanned))
              : convertSourceForParsing(Source, Conversion);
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
  bool Force = Options.onError == OnErrorMode::Force;
  if (Conversion.fixedForm && !Force)
    if (std::optional<Editor> Repaired = parseWithLineLengthSplitsWhole(
            Converted, Conversion, Style, Streams, Options))
      return Repaired;
  SmallVector<uint64_t, 4> ConvertedComments =
      convertedComments(Converted.undoEdits);

  // The undo edits wait packed while the text is parsed.
  PackedEdits UndoEdits(std::move(Converted.undoEdits));

  auto CannotFormat = [&] {
    LockedMessageStream(Streams).error()
        << "Cannot format fixed-form file '" << Path << "'\n";
    return std::nullopt;
  };
  // A parse with syntax errors serves for its errors alone, unless the
  // rules are to run regardless.
  std::optional<Editor> Result = parseAndBuildEditor(
      {std::move(Converted.buffer), {}, {}}, Style, Streams, Options.ranges,
      ConvertedComments, Converted.seedErrors,
      Options.onError == OnErrorMode::Force ? AnalysisDepth::Full
                                            : AnalysisDepth::FullWithoutErrors);
  if (!Result)
    return CannotFormat();

  const SyntaxTreeAnalysis &Analysis = Result->getAnalysis();
  if (!Analysis.syntaxErrors.empty()) {
    SmallVector<SyntaxError, 4> Errors(Analysis.syntaxErrors.begin(),
                                      Analysis.syntaxErrors.end());
    // Where the errors stand in the source, should they be reported. The
    // repairs move the converted text, but these mappings serve for the
    // errors of the text as converted; the repairs' editor needs none.
    std::vector<LineMapping> Mappings = std::move(Converted.lineMappings);
    Converted.lineMappings.clear();
    if (Conversion.fixedForm) {
      // The first parse serves for its text and errors only: its tree and
      // analysis go before a repaired text is parsed. Formatting regardless
      // of errors still takes the repairs that would make the file format
      // without them, and keeps the first parse and its undo edits for a
      // file that keeps its errors.
      std::optional<Editor::ArenaTree> FirstTree;
      if (!Force)
        FirstTree = treeToReuse(*Result);
      std::string Text = Result->getText().str();
      std::string Name = Result->getBufferName().str();
      std::vector<TextEdit> Undo = UndoEdits.unpack();
      ConvertedSource Work;
      if (Force) {
        Work.undoEdits = Undo;
        Work.seedErrors = Converted.seedErrors;
        Work.protectedRanges = Converted.protectedRanges;
        Work.beyondColumnLimit = Converted.beyondColumnLimit;
      } else {
        Result.reset();
        Converted.undoEdits = std::move(Undo);
        Work = std::move(Converted);
      }
      if (std::optional<Editor> Repaired = parseRepairedStatements(
              std::move(Text), Name, Errors, std::move(Work), Style, Streams,
              Options, std::move(FirstTree)))
        return Repaired;
      if (Force)
        UndoEdits = PackedEdits(std::move(Undo));
    }
    if (!Force) {
      Result.reset();
      SmallVector<SyntaxError, 4> Mapped;
      for (const SyntaxError &Error : Errors) {
        uint64_t Begin = mapConvertedOffset(Error.begin, Mappings);
        uint64_t End = mapConvertedOffset(Error.end, Mappings);
        if (Begin > End)
          report_fatal_error("syntax error range ends before it starts");
        Mapped.push_back({Begin, End, Error.kind});
      }
      // The file is refused: its editor needs the source text and the
      // errors, not a tree. A parse of the text as written would only add
      // errors after the first, the one reported, at the cost of a parse
      // that recovers from errors all through the file.
      SyntaxTreeAnalysis Refused;
      Refused.text = Source.getBuffer();
      Refused.syntaxErrors.append(Mapped.begin(), Mapped.end());
      return Editor(nullptr, Source.getBuffer(), Source.getBufferIdentifier(),
                    nullptr, std::move(Refused), Style, Streams);
    }
  }

  addConversionEdits(*Result, UndoEdits, Converted.protectedRanges, Style);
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

/// The conditionals to hide whole so that the parse no longer sees the
/// syntax errors of \p Parsed: the innermost one around each error line.
/// None when an error stands outside every conditional or on a directive
/// line.
std::optional<std::vector<uint32_t>>
findConditionalsAroundErrors(const Editor &Parsed, StringRef Source,
                             const ConversionOptions &Conversion) {
  std::vector<uint32_t> Enclosing =
      findEnclosingConditionals(Source, Conversion);
  std::vector<uint32_t> Groups;
  for (const SyntaxError &Error : Parsed.getAnalysis().syntaxErrors) {
    auto [First, End] = Parsed.getLineSpan(Error.begin, Error.end);
    if (First == 0 || End > Enclosing.size())
      return std::nullopt;
    // The error's statement lines lie in one conditional's branches; the
    // directive lines around them, hidden from the parse, and comment lines
    // may be in its range.
    uint32_t Group = 0;
    for (uint32_t Line = First; Line <= End; ++Line) {
      uint32_t Around = Enclosing[Line - 1];
      if (Around == NeutralLine)
        continue;
      if (Around == 0 || (Group != 0 && Around != Group))
        return std::nullopt;
      Group = Around;
    }
    if (Group == 0)
      return std::nullopt;
    Groups.push_back(Group);
  }
  llvm::sort(Groups);
  Groups.erase(std::unique(Groups.begin(), Groups.end()), Groups.end());
  return Groups;
}

/// The parse of the first branch of every conditional, for a file whose
/// branches open or close constructs differently: the directive lines and
/// the later branches are kept as written and never formatted. None when
/// that parse has syntax errors too that no statement repair takes away.
/// A conditional whose first branch holds errors is hidden whole, as a
/// compiler that takes none of its branches reads it: a line written to
/// stop the build in one configuration ("error: ...", a compiler's own
/// directive line) is no Fortran. When the first branches read with errors
/// all the same (a branch for a configuration nobody builds any more, which
/// closes constructs the code after it closes again), the last branch of
/// every conditional is parsed instead: that of its #else, or none.
/// \p LastBranches: only that configuration is parsed.
std::optional<Editor>
parseFirstBranches(MemoryBufferRef Source, const StyleConfig &Style,
                   FormatMessageStreams &Streams,
                   const FormatCommandOptions &Options,
                   std::vector<uint32_t> HiddenGroups = {},
                   bool LastBranches = false) {
  ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
  Conversion.hideAlternativeBranches = true;
  bool Retry = HiddenGroups.empty() && !LastBranches;
  if (LastBranches)
    findLastBranches(Source.getBuffer(), Conversion);
  else
    Conversion.hiddenGroups = std::move(HiddenGroups);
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
  PackedEdits UndoEdits(std::move(Converted.undoEdits));
  std::optional<Editor> Result = parseAndBuildEditor(
      {std::move(Converted.buffer), {}, {}}, Kept, Streams, Options.ranges,
      ConvertedComments, Converted.seedErrors,
      AnalysisDepth::FullWithoutErrors);
  if (!Result)
    return std::nullopt;
  // The statements of the branch parsed may need repairs too.
  if (!Result->getAnalysis().syntaxErrors.empty()) {
    std::optional<std::vector<uint32_t>> Groups;
    if (Retry)
      Groups =
          findConditionalsAroundErrors(*Result, Source.getBuffer(), Conversion);
    auto WithoutGroups = [&]() -> std::optional<Editor> {
      auto WithoutErrors = [](std::optional<Editor> Parsed) {
        if (Parsed && !Parsed->getAnalysis().syntaxErrors.empty())
          Parsed.reset();
        return Parsed;
      };
      if (!Retry)
        return std::nullopt;
      if (Groups && !Groups->empty())
        if (std::optional<Editor> Hidden = WithoutErrors(
                parseFirstBranches(Source, Style, Streams, Options, *Groups)))
          return Hidden;
      return WithoutErrors(parseFirstBranches(Source, Style, Streams, Options,
                                              {}, /*LastBranches=*/true));
    };
    if (!Conversion.fixedForm) {
      Result.reset();
      return WithoutGroups();
    }
    const auto &Found = Result->getAnalysis().syntaxErrors;
    SmallVector<SyntaxError, 4> Errors(Found.begin(), Found.end());
    std::optional<Editor::ArenaTree> FirstTree = treeToReuse(*Result);
    std::string Text = Result->getText().str();
    std::string Name = Result->getBufferName().str();
    Result.reset();
    Converted.undoEdits = UndoEdits.unpack();
    std::optional<Editor> Repaired = parseRepairedStatements(
        std::move(Text), Name, Errors, std::move(Converted), Kept, Streams,
        Options, std::move(FirstTree));
    if (Repaired && Repaired->getAnalysis().syntaxErrors.empty())
      return Repaired;
    if (std::optional<Editor> Hidden = WithoutGroups())
      return Hidden;
    return Repaired;
  }
  addConversionEdits(*Result, UndoEdits, Converted.protectedRanges, Kept);
  return Result;
}

/// Whether the text is parsed with the first branches of its conditionals
/// straight away: a conditional stands inside a statement, or a branch
/// holds a clause of a construct it did not open. The grammar reads
/// directive lines between statements only, and branches as statements
/// of one block, so the text as written would read with a syntax error
/// there that no statement repair takes away, and the first branches
/// would be parsed after that costly parse with errors. Conditionals that
/// the style ignores are left to the conversion, which may hide them.
/// \p Scanned: the lines of fixed-form text as the conversion scans them,
/// once scanned here.
bool readsOnlyWithFirstBranches(MemoryBufferRef Source,
                                const StyleConfig &Style,
                                std::optional<SourceLines> &Scanned) {
  if (!Style.IgnoredPreprocessorDirectives.empty() ||
      !hasConditionalDirective(Source.getBuffer()))
    return false;
  ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
  if (!Conversion.fixedForm)
    return hasConditionalInsideStatement(Source.getBuffer(), Conversion) ||
           hasConditionalAcrossClauses(Source.getBuffer(), Conversion);
  Scanned = scanSourceLines(Source.getBuffer(), Conversion);
  return hasConditionalInsideStatement(*Scanned) ||
         hasConditionalAcrossClauses(*Scanned, Conversion);
}

} // namespace

bool needsConversion(const StyleConfig &Style) {
  return Style.Language == StyleLanguage::FortranFixedForm ||
         !Style.IgnoredPreprocessorDirectives.empty();
}

std::optional<Editor>
parseSourceForRules(StringRef Path, MemoryBufferRef Source,
                    const StyleConfig &Style, FormatMessageStreams &Streams,
                    const FormatCommandOptions &Options) {
  // Formatted regardless of errors, the text is parsed as written.
  std::optional<SourceLines> Scanned;
  bool TriedFirstBranches = Options.onError != OnErrorMode::Force &&
                            readsOnlyWithFirstBranches(Source, Style, Scanned);
  std::optional<Editor> TheEditor =
      TriedFirstBranches ? parseFirstBranches(Source, Style, Streams, Options)
                         : std::optional<Editor>();
  // Without a parse of the first branches, the text as written is parsed
  // for its errors, as the user sees them.
  if (!TheEditor) {
    std::optional<Editor> AsWritten =
        needsConversion(Style)
            ? convertAndBuildEditor(Path, Source, Style,
                                    ConversionOptions::fromStyle(Style),
                                    Streams, Options, std::move(Scanned))
            : parseAndBuildEditor({nullptr, Source, {}}, Style, Streams,
                                  Options.ranges, {}, {},
                                  Options.onError == OnErrorMode::Force
                                      ? AnalysisDepth::Full
                                      : AnalysisDepth::FullWithoutErrors);
    if (AsWritten)
      TheEditor.emplace(std::move(*AsWritten));
  }
  if (!TheEditor) {
    if (!needsConversion(Style))
      LockedMessageStream(Streams).error()
          << "Cannot format file '" << Path << "'\n";
    return std::nullopt;
  }
  if (!TriedFirstBranches && !TheEditor->getAnalysis().syntaxErrors.empty() &&
      hasConditionalDirective(Source.getBuffer())) {
    // A file with syntax errors is only reported, never walked by the
    // rules: its tree need not stay while the branches are parsed. Formatted
    // regardless of errors, it is walked when its first branches have
    // errors too.
    if (Options.onError != OnErrorMode::Force)
      TheEditor->releaseTree();
    if (std::optional<Editor> FirstBranches =
            parseFirstBranches(Source, Style, Streams, Options)) {
      TheEditor.reset();
      TheEditor.emplace(std::move(*FirstBranches));
    }
  }
  return TheEditor;
}

bool mayRunRulesAgain(const Editor &Parsed) {
  return Parsed.getTree() &&
         Parsed.getText().size() <= MaxReusedTreeTextBytes;
}

void runSourceRules(Editor &TheEditor,
                    ArrayRef<std::pair<uint32_t, uint32_t>> KeptLines,
                    const FormatCommandOptions &Options) {
  // Converted text keeps the source's lines.
  for (auto [First, Last] : KeptLines) {
    if (First == 0 || Last < First || Last > TheEditor.getLineCount())
      continue;
    uint64_t Begin = TheEditor.getLineStart(First);
    uint64_t End = TheEditor.getLineStart(Last + 1);
    StringRef Text = TheEditor.getText();
    // The line end stays outside, so the line after the range is formatted.
    while (End > Begin && (Text[End - 1] == '\n' || Text[End - 1] == '\r'))
      --End;
    TheEditor.getAnalysis().excludedRanges.push_back({Begin, End});
  }
  RuleList Rules = createRuleVisitors(TheEditor.getStyle());
  SmallVector<RuleVisitor *, 16> RulePointers;
  for (auto &Rule : Rules)
    RulePointers.push_back(Rule.get());
  runRuleVisitors(TheEditor, RulePointers, Options.onError);
  // The output is the text with the edits: the tree, the larger part of
  // the editor's memory, is not needed for it.
  TheEditor.releaseTree();
}

std::optional<Editor>
formatSource(StringRef Path, MemoryBufferRef Source, const StyleConfig &Style,
             FormatMessageStreams &Streams, const FormatCommandOptions &Options,
             ArrayRef<std::pair<uint32_t, uint32_t>> KeptLines) {
  std::optional<Editor> TheEditor =
      parseSourceForRules(Path, Source, Style, Streams, Options);
  if (TheEditor)
    runSourceRules(*TheEditor, KeptLines, Options);
  return TheEditor;
}

std::optional<std::string> renderFormattedSource(
    Editor &TheEditor, StringRef Path, StringRef Source,
    FormatMessageStreams &Streams, DenseSet<IssueHandle> &Fixed,
    std::vector<std::pair<uint32_t, uint32_t>> *BeyondLimit) {
  // The output is written piece by piece, an unchanged stretch and an
  // edit's text at a time: into a buffer, and the string has room for about
  // the text it gets.
  std::string Formatted;
  StringRef Text = TheEditor.getText();
  Formatted.reserve(Text.size() + Text.size() / 8);
  raw_string_ostream OS(Formatted);
  OS.SetBufferSize(64 * 1024);
  Fixed = writeFormattedOutput(TheEditor, OS);
  OS.flush();
  const StyleConfig &Style = TheEditor.getStyle();
  // Compilers ignore what stands past the fixed-form line length: a file
  // whose formatting would push code there is left as it is.
  if (needsConversion(Style)) {
    ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
    // The converted text ends continued lines with "&": blanks in front of
    // it, and those the line wrapper leaves before its breaks, end the
    // written lines. In a file with syntax errors, formatted regardless of
    // them, only the lines the rules wrote lose theirs: the lines they
    // left alone are written back as they were.
    std::vector<uint32_t> Lines =
        Conversion.fixedForm && Style.RemoveTrailingWhitespace
            ? removeTrailingStatementBlanksAndFindLinesBeyond(
                  Formatted, Source, Conversion,
                  !TheEditor.getAnalysis().syntaxErrors.empty())
            : findLinesBeyondColumnLimit(Formatted, Source, Conversion);
    if (!Lines.empty()) {
      std::vector<uint32_t> Original = findOriginalLines(TheEditor, Lines);
      if (BeyondLimit) {
        *BeyondLimit = findStatementLines(Source, Original, Conversion);
        return std::nullopt;
      }
      LockedMessageStream(Streams).error()
          << "Cannot format fixed-form file '" << Path
          << "': formatting would move code past column "
          << Conversion.columnLimit << " on line " << Original.front() << '\n';
      return std::nullopt;
    }
  }
  return Formatted;
}

} // namespace talvo::format
