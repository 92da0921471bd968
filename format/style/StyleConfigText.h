// The YAML form of a style: reading a configuration text (a style file or
// the inline --style text) and writing the configuration dumps.
#ifndef TALVO_FORMAT_STYLECONFIGTEXT_H
#define TALVO_FORMAT_STYLECONFIGTEXT_H

#include "format/style/StyleConfig.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/MemoryBufferRef.h"
#include "llvm/Support/raw_ostream.h"

namespace talvo::format {

struct FormatMessageStreams;

/// Reads every section of the text and copies the one for \p Language into
/// \p Style. False after a printed error; \p Style is then unchanged unless
/// only the column-limit check failed.
bool parseStyleConfiguration(StyleConfig &Style, StyleLanguage Language,
                             FormatMessageStreams &Streams,
                             llvm::MemoryBufferRef Text);

/// One YAML document with every key of the style; with \p WithDocs each key
/// is preceded by its documentation comment.
void printStyleConfiguration(const StyleConfig &Style, llvm::raw_ostream &OS,
                             bool WithDocs = false);

/// The first style with every key, the others with the keys that differ.
/// With \p WithDocs the first document carries documentation comments.
void printPresetConfiguration(llvm::raw_ostream &OS,
                              llvm::ArrayRef<StyleConfig> Styles,
                              bool WithDocs = false);

} // namespace talvo::format

#endif
