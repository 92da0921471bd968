#include "format/parse/RepairedStatementsParse.h"

#include "format/edits/PackedEdits.h"
#include "format/fixed-form/StatementRepair.h"
#include "format/parse/ConversionEdits.h"
#include "format/parse/ParseDriver.h"
#include "format/tree/SyntaxTreeArena.h"

#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"

#include <map>
#include <utility>

using namespace llvm;

namespace talvo::format {
namespace {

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

/// The fixed-form line length that a statement field may fill.
constexpr uint32_t FixedFormLineLength = 72;

} // namespace

std::optional<Editor::ArenaTree> treeToReuse(Editor &Parsed) {
  if (Parsed.getText().size() > MaxReusedTreeTextBytes) {
    Parsed.releaseTree();
    return std::nullopt;
  }
  return Parsed.takeTree();
}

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

} // namespace talvo::format
