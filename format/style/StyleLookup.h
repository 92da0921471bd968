// Finding the style of one input file: the language, the inline --style
// text, the --config file and the nearest .talvo-format files.
#ifndef TALVO_FORMAT_STYLELOOKUP_H
#define TALVO_FORMAT_STYLELOOKUP_H

#include "format/style/StyleConfig.h"

#include "llvm/Support/MemoryBuffer.h"

#include <optional>

namespace talvo::format {

struct FormatMessageStreams;
struct FormatCommandOptions;
struct SourceFile;

/// The style for \p Source (none: standard input without a file). No value
/// means the file must not be formatted; the reason has been printed.
std::optional<StyleConfig> getStyleForFile(FormatMessageStreams &Streams,
                                           const SourceFile *Source,
                                           const FormatCommandOptions &Options);

/// --dump-config: the style of the first input, or of no file.
int dumpEffectiveConfiguration(const FormatCommandOptions &Options,
                               FormatMessageStreams &Streams);

} // namespace talvo::format

#endif
