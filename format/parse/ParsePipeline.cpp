// The parse stage, one fallback after the other. Each stage runs only when
// the stages before it gave no parse that the rules may walk:
//
//  1. First branches at once: a text whose conditionals stand inside a
//     statement, or whose branches hold clauses of constructs they did not
//     open, reads with errors while every branch is seen; unless formatted
//     regardless of errors it is parsed with the first branch of every
//     conditional straight away (stage 3).
//  2. The text as written, so that its errors are found where the user
//     sees them. A text that needs no conversion is parsed as it is. A
//     converted text (fixed form, or preprocessor groups the style
//     ignores):
//     a. fixed form whose lines split names and numbers at the line
//        length: parsed with those statements whole;
//     b. the converted text parsed;
//     c. fixed form with syntax errors: parsed again with its statements
//        repaired (RepairedStatementsParse.h);
//     d. errors that remain: the file is refused, its errors mapped back
//        to the source, unless formatted regardless of errors.
//  3. First branches after errors, for a text with conditionals that stage
//     2 read with errors:
//     a. the first branch of every conditional, in fixed form with its
//        statements repaired;
//     b. the conditionals around the errors of (a) hidden whole;
//     c. the last branch of every conditional;
//     and, when none of them reads without errors, the repaired parse of
//     (a) that keeps some.
#include "format/parse/ParsePipeline.h"

#include "format/fixed-form/FixedFormConversion.h"
#include "format/parse/BranchesParse.h"
#include "format/parse/ConvertedParse.h"
#include "format/parse/ParseDriver.h"
#include "format/parse/RepairedStatementsParse.h"
#include "format/run/FormatMessageStreams.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Stage 2 for a converted text. None after a printed error.
std::optional<Editor> parseConvertedAsWritten(
    StringRef Path, MemoryBufferRef Source, const StyleConfig &Style,
    FormatMessageStreams &Streams, const FormatCommandOptions &Options,
    std::optional<SourceLines> Scanned) {
  ConversionOptions Conversion = ConversionOptions::fromStyle(Style);
  std::optional<ConvertedSource> Converted = convertSourceOrReport(
      Path, Source, Style, Conversion, Streams, std::move(Scanned));
  if (!Converted)
    return std::nullopt;
  bool Force = Options.onError == OnErrorMode::Force;
  // 2a
  if (Conversion.fixedForm && !Force)
    if (std::optional<Editor> Repaired = parseWithLineLengthSplitsWhole(
            *Converted, Conversion, Style, Streams, Options))
      return Repaired;
  // 2b
  ConvertedParse Parse =
      parseConverted(std::move(*Converted), Style, Streams, Options);
  if (!Parse.editor) {
    LockedMessageStream(Streams).error()
        << "Cannot format fixed-form file '" << Path << "'\n";
    return std::nullopt;
  }
  const auto &Found = Parse.editor->getAnalysis().syntaxErrors;
  if (Found.empty())
    return finishConvertedParse(Parse, Style);
  SmallVector<SyntaxError, 4> Errors(Found.begin(), Found.end());
  // Where the errors stand in the source, should they be reported. The
  // repairs move the converted text, but these mappings serve for the
  // errors of the text as converted; the repairs' editor needs none.
  std::vector<LineMapping> Mappings = std::move(Parse.converted.lineMappings);
  Parse.converted.lineMappings.clear();
  // 2c
  if (Conversion.fixedForm)
    if (std::optional<Editor> Repaired =
            parseConvertedWithRepairs(Parse, Errors, Style, Streams, Options))
      return Repaired;
  // 2d
  if (!Force) {
    Parse.editor.reset();
    return refuseWithSourceErrors(Source, Errors, Mappings, Style, Streams);
  }
  return finishConvertedParse(Parse, Style);
}

/// Stage 3. None when no parse of branches reads; a fixed-form text may
/// give a repaired parse with errors.
std::optional<Editor>
parseFirstBranches(MemoryBufferRef Source, const StyleConfig &Style,
                   FormatMessageStreams &Streams,
                   const FormatCommandOptions &Options) {
  auto WithoutErrors = [](BranchesParse Parse) {
    if (Parse.editor && !Parse.editor->getAnalysis().syntaxErrors.empty())
      Parse.editor.reset();
    return std::move(Parse.editor);
  };
  // 3a
  BranchesParse First = parseBranches(Source, Style, Streams, Options, {},
                                      /*FindGroups=*/true);
  if (!First.readWithErrors ||
      (First.editor && First.editor->getAnalysis().syntaxErrors.empty()))
    return std::move(First.editor);
  // 3b
  if (First.groupsAroundErrors && !First.groupsAroundErrors->empty())
    if (std::optional<Editor> Hidden = WithoutErrors(
            parseBranches(Source, Style, Streams, Options,
                          {false, *First.groupsAroundErrors}, false)))
      return Hidden;
  // 3c
  if (std::optional<Editor> Last = WithoutErrors(parseBranches(
          Source, Style, Streams, Options, {true, {}}, false)))
    return Last;
  return std::move(First.editor);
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
  bool Force = Options.onError == OnErrorMode::Force;
  // 1. Formatted regardless of errors, the text is parsed as written.
  std::optional<SourceLines> Scanned;
  bool TriedFirstBranches =
      !Force && readsOnlyWithFirstBranches(Source, Style, Scanned);
  std::optional<Editor> TheEditor =
      TriedFirstBranches ? parseFirstBranches(Source, Style, Streams, Options)
                         : std::optional<Editor>();
  // 2. Without a parse of the first branches, the text as written is parsed
  // for its errors, as the user sees them.
  if (!TheEditor) {
    std::optional<Editor> AsWritten =
        needsConversion(Style)
            ? parseConvertedAsWritten(Path, Source, Style, Streams, Options,
                                      std::move(Scanned))
            : parseAndBuildEditor({nullptr, Source, {}}, Style, Streams,
                                  Options.ranges, {}, {},
                                  Force ? AnalysisDepth::Full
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
  // 3.
  if (!TriedFirstBranches && !TheEditor->getAnalysis().syntaxErrors.empty() &&
      hasConditionalDirective(Source.getBuffer())) {
    // A file with syntax errors is only reported, never walked by the
    // rules: its tree need not stay while the branches are parsed. Formatted
    // regardless of errors, it is walked when its first branches have
    // errors too.
    if (!Force)
      TheEditor->releaseTree();
    if (std::optional<Editor> FirstBranches =
            parseFirstBranches(Source, Style, Streams, Options)) {
      TheEditor.reset();
      TheEditor.emplace(std::move(*FirstBranches));
    }
  }
  return TheEditor;
}

} // namespace talvo::format
