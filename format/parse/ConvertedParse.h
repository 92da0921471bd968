// The stages of the parse of a converted text (fixed-form text, or text with
// preprocessor groups the style ignores): the conversion, the parse of the
// converted text, its statements repaired, and a refusal that reports the
// errors where they stand in the source. ParsePipeline.cpp runs them.
#ifndef TALVO_FORMAT_CONVERTEDPARSE_H
#define TALVO_FORMAT_CONVERTEDPARSE_H

#include "format/edits/Editor.h"
#include "format/edits/PackedEdits.h"
#include "format/fixed-form/FixedFormConversion.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/MemoryBuffer.h"

#include <optional>

namespace talvo::format {

/// \p Source converted with \p Conversion; none after a printed error (the
/// directive lines mismatch, or fixed-form code stands past the line length
/// while the style sets no `ColumnLimit`). \p Scanned: the lines of
/// \p Source as `scanSourceLines` finds them with \p Conversion, when they
/// were scanned before.
std::optional<ConvertedSource>
convertSourceOrReport(llvm::StringRef Path, llvm::MemoryBufferRef Source,
                      const StyleConfig &Style,
                      const ConversionOptions &Conversion,
                      FormatMessageStreams &Streams,
                      std::optional<SourceLines> Scanned);

/// A parse of a converted text: the conversion without its text, whose
/// undo edits wait packed while the text is parsed, and the editor (none
/// when the parse failed).
struct ConvertedParse {
  ConvertedSource converted;
  PackedEdits undoEdits;
  std::optional<Editor> editor;
};

/// Parses \p Converted. A parse with syntax errors serves for its errors
/// alone, unless the rules are to run regardless.
ConvertedParse parseConverted(ConvertedSource Converted,
                              const StyleConfig &Style,
                              FormatMessageStreams &Streams,
                              const FormatCommandOptions &Options);

/// The parse of the fixed-form text of \p Parse, whose first parse found
/// \p Errors, with its statements repaired; none when some error remains.
/// The first parse serves for its text and errors only: its tree and
/// analysis go before a repaired text is parsed. Formatting regardless of
/// errors still takes the repairs that would make the file format without
/// them, and keeps the first parse and its undo edits in \p Parse for a file
/// that keeps its errors.
std::optional<Editor> parseConvertedWithRepairs(
    ConvertedParse &Parse, llvm::ArrayRef<SyntaxError> Errors,
    const StyleConfig &Style, FormatMessageStreams &Streams,
    const FormatCommandOptions &Options);

/// The editor of a file refused for its syntax errors: the source text and
/// \p Errors, those of the converted text, mapped through \p Mappings to
/// where they stand in the source, so that they are reported where the
/// user sees them.
Editor refuseWithSourceErrors(llvm::MemoryBufferRef Source,
                              llvm::ArrayRef<SyntaxError> Errors,
                              llvm::ArrayRef<LineMapping> Mappings,
                              const StyleConfig &Style,
                              FormatMessageStreams &Streams);

/// The editor of \p Parse with the undo edits that bring the written text
/// back to the source layout.
std::optional<Editor> finishConvertedParse(ConvertedParse &Parse,
                                           const StyleConfig &Style);

} // namespace talvo::format

#endif
