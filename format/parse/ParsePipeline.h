// The parse stage of the formatter: one source text parsed into an editor
// for the rules, with every fallback the stage takes when the text reads
// with syntax errors. ParsePipeline.cpp lists the stages in the order they
// are tried.
#ifndef TALVO_FORMAT_PARSEPIPELINE_H
#define TALVO_FORMAT_PARSEPIPELINE_H

#include "format/edits/Editor.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/MemoryBuffer.h"

#include <optional>

namespace talvo::format {

/// Fixed-form text and text with ignored preprocessor groups are converted
/// before they are parsed.
bool needsConversion(const StyleConfig &Style);

/// The parse of \p Source (converted first when the style needs it) that
/// the rules run over. None after a printed error; \p Path names the
/// source in messages.
std::optional<Editor>
parseSourceForRules(llvm::StringRef Path, llvm::MemoryBufferRef Source,
                    const StyleConfig &Style, FormatMessageStreams &Streams,
                    const FormatCommandOptions &Options);

} // namespace talvo::format

#endif
