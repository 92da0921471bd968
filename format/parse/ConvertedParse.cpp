/*
 * Takes a source through conversion, a first parse, an optional parse with repaired statements,
 * and the final editor or a refusal. ConvertedParse carries the state between these steps: the
 * editor, the packed undo edits and what is left of the conversion. The undo edits are attached
 * only in the finishing step, so the repairs can still move them. Whether the first parse outlives
 * a repair attempt depends on the Force mode.
 */
#include "format/parse/ConvertedParse.h"

#include "format/parse/ConversionEdits.h"
#include "format/parse/ParseDriver.h"
#include "format/parse/RepairedStatementsParse.h"
#include "format/run/FormatMessageStreams.h"

#include "llvm/Support/ErrorHandling.h"

using namespace llvm;

namespace talvo::format {

std::optional<ConvertedSource>
convertSourceOrReport(StringRef Path, MemoryBufferRef Source,
                      const StyleConfig &Style,
                      const ConversionOptions &Conversion,
                      FormatMessageStreams &Streams,
                      std::optional<SourceLines> Scanned) {
  // Lines passed in must come from this same source under the same conversion options, as they
  // replace the scan.
  ConvertedSource Converted =
      Scanned ? convertScannedSource(Source, Conversion, std::move(*Scanned))
              : convertSourceForParsing(Source, Conversion);
  if (Converted.status != 0) {
    LockedMessageStream(Streams).error()
        << "Cannot format file '" << Path
        << " due to a preprocessor directive lines mismatching'\n";
    return std::nullopt;
  }
  // Code past a limit that was only assumed may mean the assumed line length is wrong, so the user
  // has to state it. With ColumnLimitSet the conversion is accepted as it is.
  if (Conversion.fixedForm && Converted.beyondColumnLimit &&
      !Style.ColumnLimitSet) {
    LockedMessageStream(Streams).error()
        << "Cannot format fixed-form file '" << Path
        << "': You must explicitly set `ColumnLimit` to match the fixed line "
           "length of the source file\n";
    return std::nullopt;
  }
  return Converted;
}

ConvertedParse parseConverted(ConvertedSource Converted,
                              const StyleConfig &Style,
                              FormatMessageStreams &Streams,
                              const FormatCommandOptions &Options) {
  // Must run before the undo edits are moved into their packed form below.
  SmallVector<uint64_t, 4> Comments = convertedComments(Converted.undoEdits);
  ConvertedParse Parse;
  // The undo edits wait packed while the text is parsed.
  Parse.undoEdits = PackedEdits(std::move(Converted.undoEdits));
  if (std::optional<Editor> Parsed = parseAndBuildEditor(
          {std::move(Converted.buffer), {}, {}}, Style, Streams,
          Options.ranges, Comments, Converted.seedErrors,
          Options.onError == OnErrorMode::Force
              ? AnalysisDepth::Full
              : AnalysisDepth::FullWithoutErrors))
    Parse.editor.emplace(std::move(*Parsed));
  // Moved last because the parse above still reads the seed errors. The buffer and undo edits are
  // gone from it by now; the seed errors, protected ranges and line mappings remain for later
  // steps.
  Parse.converted = std::move(Converted);
  return Parse;
}

// Needs an editor in Parse. Outside Force mode that editor is destroyed before Errors is read, so
// Errors must not point into its analysis. On failure the result is none, and Parse then holds a
// usable first parse only in Force mode.
std::optional<Editor> parseConvertedWithRepairs(
    ConvertedParse &Parse, ArrayRef<SyntaxError> Errors,
    const StyleConfig &Style, FormatMessageStreams &Streams,
    const FormatCommandOptions &Options) {
  bool Force = Options.onError == OnErrorMode::Force;
  std::optional<Editor::ArenaTree> FirstTree;
  // The tree can be given away only when the first editor is not needed again.
  if (!Force)
    FirstTree = treeToReuse(*Parse.editor);
  std::string Text = Parse.editor->getText().str();
  std::string Name = Parse.editor->getBufferName().str();
  std::vector<TextEdit> Undo = Parse.undoEdits.unpack();
  ConvertedSource Work;
  // Force mode works on copies, since the first parse with its errors is the fallback if the
  // repairs fail. Otherwise everything is moved and the first editor freed before the next parse,
  // so that both are not held at once.
  if (Force) {
    Work.undoEdits = Undo;
    Work.seedErrors = Parse.converted.seedErrors;
    Work.protectedRanges = Parse.converted.protectedRanges;
    Work.beyondColumnLimit = Parse.converted.beyondColumnLimit;
  } else {
    Parse.editor.reset();
    Parse.converted.undoEdits = std::move(Undo);
    Work = std::move(Parse.converted);
  }
  if (std::optional<Editor> Repaired = parseRepairedStatements(
          std::move(Text), Name, Errors, std::move(Work), Style, Streams,
          Options, std::move(FirstTree)))
    return Repaired;
  // Puts back the edits unpacked above, so that the first parse can still be finished with them.
  if (Force)
    Parse.undoEdits = PackedEdits(std::move(Undo));
  return std::nullopt;
}

Editor refuseWithSourceErrors(MemoryBufferRef Source,
                              ArrayRef<SyntaxError> Errors,
                              ArrayRef<LineMapping> Mappings,
                              const StyleConfig &Style,
                              FormatMessageStreams &Streams) {
  SmallVector<SyntaxError, 4> Mapped;
  for (const SyntaxError &Error : Errors) {
    // Errors are found at offsets of the converted text, but the editor built below shows the
    // source, so both ends are mapped back. Mapping must keep their order; a reversed range stops
    // the program.
    uint64_t Begin = mapConvertedOffset(Error.begin, Mappings);
    uint64_t End = mapConvertedOffset(Error.end, Mappings);
    if (Begin > End)
      report_fatal_error("syntax error range ends before it starts");
    Mapped.push_back({Begin, End, Error.kind});
  }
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

// Needs an editor in Parse and may run only once for it: the undo edits are drained and the editor
// is moved out.
std::optional<Editor> finishConvertedParse(ConvertedParse &Parse,
                                           const StyleConfig &Style) {
  addConversionEdits(*Parse.editor, Parse.undoEdits,
                     Parse.converted.protectedRanges, Style);
  return std::move(Parse.editor);
}

} // namespace talvo::format
