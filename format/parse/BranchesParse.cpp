/*
 * Parses a text with at most one branch of each preprocessor conditional visible, and tells
 * beforehand whether a text calls for that. A plain search for directive lines comes before the
 * costlier look for conditionals that cut through statements or clauses. The parse converts the
 * source with the other branches hidden, builds an editor and, when no syntax error remains,
 * attaches the undo edits. Otherwise it can name the conditionals around the errors, and it hands
 * fixed-form text to the statement repairs.
 */
#include "format/parse/BranchesParse.h"

#include "format/edits/PackedEdits.h"
#include "format/fixed-form/PreprocessorConditionals.h"
#include "format/parse/ConversionEdits.h"
#include "format/parse/ParseDriver.h"
#include "format/parse/RepairedStatementsParse.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// The conditionals to hide whole so that the parse no longer sees the
/// syntax errors of \p Parsed: the innermost one around each error line.
/// None when an error stands outside every conditional or on a directive
/// line.
std::optional<std::vector<uint32_t>>
findConditionalsAroundErrors(const Editor &Parsed, StringRef Source,
                             const ConversionOptions &Conversion) {
  // One entry per source line, read at index line - 1: 0 outside every conditional, NeutralLine
  // for a line that decides nothing, else the number of a conditional. Error lines are counted in
  // the parsed text, so the lookup relies on the conversion keeping line numbers.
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
      // Entries 3, neutral, 3 give group 3. With 3 and 5, or 3 and 0, no single conditional holds
      // the error, so the whole search gives up, whatever the other errors gave.
      if (Around == 0 || (Group != 0 && Around != Group))
        return std::nullopt;
      Group = Around;
    }
    if (Group == 0)
      return std::nullopt;
    Groups.push_back(Group);
  }
  // Errors may share a conditional: 7, 3, 7 becomes 3, 7.
  llvm::sort(Groups);
  Groups.erase(std::unique(Groups.begin(), Groups.end()), Groups.end());
  return Groups;
}

} // namespace

bool hasConditionalDirective(StringRef Text) {
  for (size_t At = Text.find('#'); At != StringRef::npos;
       At = Text.find('#', At + 1)) {
    // On the first line find_last_of gives npos, and npos + 1 wraps to 0, so nothing is dropped
    // and the text from the start is checked.
    StringRef Before = Text.take_front(At);
    Before = Before.drop_front(std::min(Before.find_last_of("\r\n") + 1,
                                        Before.size()));
    if (!Before.ltrim(" \t").empty())
      continue;
    StringRef Word = Text.drop_front(At + 1).ltrim(" \t");
    // Prefixes are enough: "if" also covers #ifdef and #ifndef, "el" covers #else and #elif.
    if (Word.starts_with("if") || Word.starts_with("el") ||
        Word.starts_with("endif"))
      return true;
  }
  return false;
}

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
  // Filled even when the answer is false, so that a caller can pass the lines to the conversion
  // instead of scanning again. Free-form text and the early return above leave it as it was.
  Scanned = scanSourceLines(Source.getBuffer(), Conversion);
  return hasConditionalInsideStatement(*Scanned) ||
         hasConditionalAcrossClauses(*Scanned, Conversion);
}

BranchesParse parseBranches(MemoryBufferRef Source, const StyleConfig &Style,
                            FormatMessageStreams &Streams,
                            const FormatCommandOptions &Options,
                            BranchChoice Choice, bool FindGroups) {
  BranchesParse Parse;
  ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
  Conversion.hideAlternativeBranches = true;
  if (Choice.last)
    findLastBranches(Source.getBuffer(), Conversion);
  else
    Conversion.hiddenGroups = std::move(Choice.hiddenGroups);
  // A failure here returns without a message, with no editor and readWithErrors still false, which
  // sets it apart from a parse that found syntax errors.
  ConvertedSource Converted = convertSourceForParsing(Source, Conversion);
  if (Converted.status != 0 ||
      (Conversion.fixedForm && Converted.beyondColumnLimit &&
       !Style.ColumnLimitSet))
    return Parse;
  SmallVector<uint64_t, 4> ConvertedComments;
  for (const TextEdit &Edit : Converted.undoEdits)
    if (Edit.kind == EditKind::UndoCommentedPreprocessorDirective)
      ConvertedComments.push_back(Edit.begin);
  StyleConfig Kept = Style;
  Kept.EndStatementFormat = EndFormatStyle::Preserve;
  // The comment offsets above must be collected first, since this move empties the list they come
  // from.
  PackedEdits UndoEdits(std::move(Converted.undoEdits));
  std::optional<Editor> Result = parseAndBuildEditor(
      {std::move(Converted.buffer), {}, {}}, Kept, Streams, Options.ranges,
      ConvertedComments, Converted.seedErrors,
      AnalysisDepth::FullWithoutErrors);
  if (!Result)
    return Parse;
  if (Result->getAnalysis().syntaxErrors.empty()) {
    addConversionEdits(*Result, UndoEdits, Converted.protectedRanges, Kept);
    Parse.editor.emplace(std::move(*Result));
    return Parse;
  }
  // Stays true even if the repairs below succeed, so an editor and this flag can come back
  // together.
  Parse.readWithErrors = true;
  if (FindGroups)
    Parse.groupsAroundErrors =
        findConditionalsAroundErrors(*Result, Source.getBuffer(), Conversion);
  if (!Conversion.fixedForm)
    return Parse;
  // The statements of the branch parsed may need repairs too.
  const auto &Found = Result->getAnalysis().syntaxErrors;
  // Errors, text and name are copied, and the tree taken over, before the reset destroys the
  // editor that holds them.
  SmallVector<SyntaxError, 4> Errors(Found.begin(), Found.end());
  std::optional<Editor::ArenaTree> FirstTree = treeToReuse(*Result);
  std::string Text = Result->getText().str();
  std::string Name = Result->getBufferName().str();
  Result.reset();
  // The repairs move the undo edits along with the text, so they need the unpacked list again. The
  // converted buffer went to the first parse, which is why the text is passed separately.
  Converted.undoEdits = UndoEdits.unpack();
  if (std::optional<Editor> Repaired = parseRepairedStatements(
          std::move(Text), Name, Errors, std::move(Converted), Kept, Streams,
          Options, std::move(FirstTree)))
    Parse.editor.emplace(std::move(*Repaired));
  return Parse;
}

} // namespace talvo::format
