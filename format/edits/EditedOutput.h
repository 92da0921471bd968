// The edited text of a file: the source with its pending edits applied.
#ifndef TALVO_FORMAT_EDITEDOUTPUT_H
#define TALVO_FORMAT_EDITEDOUTPUT_H

#include "format/edits/Editor.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/Support/raw_ostream.h"

#include <vector>

namespace talvo::format {

/// Writes the edited text; answers the issues that count as fixed: those of
/// the edits written and the editor's already-fixed ones. An edit that
/// starts inside text an earlier edit replaced is skipped.
llvm::DenseSet<IssueHandle> writeFormattedOutput(Editor &Editor,
                                                 llvm::raw_ostream &OS);

/// The line of the editor's text that line \p OutputLine (1-based) of the
/// edited text comes from: for a line an edit inserted, the line where that
/// edit begins.
uint32_t findOriginalLine(Editor &Editor, uint32_t OutputLine);

/// The original line of each of \p OutputLines, in one walk of the edits.
std::vector<uint32_t> findOriginalLines(Editor &Editor,
                                        llvm::ArrayRef<uint32_t> OutputLines);

} // namespace talvo::format

#endif
