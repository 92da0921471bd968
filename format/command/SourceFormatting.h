// Formatting one source text in memory: the parse stage (ParsePipeline.h),
// the rules, and the formatted text.
#ifndef TALVO_FORMAT_SOURCEFORMATTING_H
#define TALVO_FORMAT_SOURCEFORMATTING_H

#include "format/edits/Editor.h"

#include "llvm/ADT/DenseSet.h"
#include "llvm/Support/MemoryBuffer.h"

#include <optional>
#include <string>

namespace talvo::format {

/// Parses \p Source (converted first when the style needs it) and runs the
/// style's rules over it. None after a printed error; \p Path names the
/// source in messages. The editor returned has released its syntax tree.
/// \p KeptLines are ranges of source lines (first, last; 1-based) that are
/// written back as they are.
std::optional<Editor>
formatSource(llvm::StringRef Path, llvm::MemoryBufferRef Source,
             const StyleConfig &Style, FormatMessageStreams &Streams,
             const FormatCommandOptions &Options,
             llvm::ArrayRef<std::pair<uint32_t, uint32_t>> KeptLines = {});

/// Runs the style's rules over \p TheEditor, a parse, and releases its
/// syntax tree; \p KeptLines as for `formatSource`.
void runSourceRules(Editor &TheEditor,
                    llvm::ArrayRef<std::pair<uint32_t, uint32_t>> KeptLines,
                    const FormatCommandOptions &Options);

/// Whether the rules may run again, with other kept lines, over a copy of
/// the parse \p Parsed that shares its tree (`Editor::copySharingTree`)
/// rather than over a new parse: the tree of a small text may stay while
/// the rules run over a copy and its output is checked.
bool mayRunRulesAgain(const Editor &Parsed);

/// The edited text, and in \p Fixed the issues it fixes. None, after a
/// printed error, when the text must not be written: fixed-form code would
/// stand past the column limit. With \p BeyondLimit, that case prints
/// nothing and gives the lines of every source statement concerned instead.
std::optional<std::string> renderFormattedSource(
    Editor &TheEditor, llvm::StringRef Path, llvm::StringRef Source,
    FormatMessageStreams &Streams, llvm::DenseSet<IssueHandle> &Fixed,
    std::vector<std::pair<uint32_t, uint32_t>> *BeyondLimit = nullptr);

} // namespace talvo::format

#endif
