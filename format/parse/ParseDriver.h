// Parsing one source text into an Editor: the grammar under a time-out, the
// style's macro identifiers handed to the scanner, the debug outputs, the
// pre-analysis and the command line's formatting ranges.
#ifndef TALVO_FORMAT_PARSEDRIVER_H
#define TALVO_FORMAT_PARSEDRIVER_H

#include "format/edits/Editor.h"

#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>

namespace talvo::format {

/// The text to parse: a buffer the editor takes over, or a view of one that
/// outlives the editor; and, for a text made from an earlier parse's text by
/// a few edits, that parse's tree with the edits already recorded in it
/// (`ts_tree_edit`): the parse reuses the nodes the edits leave alone, and
/// its arena keeps the earlier one.
struct ParseSource {
  std::unique_ptr<llvm::MemoryBuffer> owned;
  llvm::MemoryBufferRef view;
  std::optional<Editor::ArenaTree> editedTree;
};

/// None after a failed parse (time-out); the message has been printed.
/// \p Depth: an editor analysed for its syntax errors alone is completed
/// with `completeAnalysis` before any rule reads it.
std::optional<Editor>
parseAndBuildEditor(ParseSource Source, const StyleConfig &Style,
                    FormatMessageStreams &Streams,
                    llvm::ArrayRef<FormatRange> Ranges,
                    llvm::ArrayRef<uint64_t> ConvertedComments,
                    llvm::ArrayRef<SyntaxError> SeedErrors,
                    AnalysisDepth Depth = AnalysisDepth::Full);

/// Gives an editor built with `AnalysisDepth::SyntaxErrorsOnly` the full
/// analysis of its tree, as `parseAndBuildEditor` would have built it with
/// the same arguments.
void completeAnalysis(Editor &TheEditor, const StyleConfig &Style,
                      llvm::ArrayRef<FormatRange> Ranges,
                      llvm::ArrayRef<uint64_t> ConvertedComments,
                      llvm::ArrayRef<SyntaxError> SeedErrors);

/// One line of the tree dump: type, position and (shortened) text.
llvm::raw_ostream &dumpSyntaxTree(TSNode Node, llvm::raw_ostream &OS,
                                  llvm::StringRef Text, llvm::StringRef Name);

/// The three-line report of one syntax error.
/// The words that open a Fortran statement or stand in one as a keyword:
/// never taken for a macro.
bool isFortranKeyword(llvm::StringRef Word);

/// The text runs through the preprocessor: it has a directive line, or its
/// extension is one of the capitalised ones that compilers preprocess.
bool isPreprocessedSource(llvm::StringRef Text, llvm::StringRef Name);

void printSyntaxErrors(const SyntaxError &Error, llvm::raw_ostream &OS,
                       const BaseEditor &Editor);

} // namespace talvo::format

#endif
