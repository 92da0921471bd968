#include "format/command/SourceFormatting.h"

#include "format/edits/EditedOutput.h"
#include "format/fixed-form/FixedFormConversion.h"
#include "format/parse/ParsePipeline.h"
#include "format/parse/RepairedStatementsParse.h"
#include "format/rule-runner/RuleContext.h"
#include "format/run/FormatMessageStreams.h"
#include "format/fixed-form/WrittenLineChecks.h"

#include "llvm/ADT/DenseSet.h"

using namespace llvm;

namespace talvo::format {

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
