// What the parse of a converted text hands on from the conversion: the
// comments it made of preprocessor directives, and the undo edits that
// bring the written text back to the source layout.
#ifndef TALVO_FORMAT_CONVERSIONEDITS_H
#define TALVO_FORMAT_CONVERSIONEDITS_H

#include "format/edits/Editor.h"
#include "format/edits/PackedEdits.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"

namespace talvo::format {

/// Gives the editor of a converted text the undo edits that bring the
/// written text back to the source layout, taken one by one from the list
/// that held them while the text was parsed, and keeps rules out of the
/// ranges the conversion protects.
void addConversionEdits(Editor &Result, PackedEdits &UndoEdits,
                        llvm::ArrayRef<ByteRange> ProtectedRanges,
                        const StyleConfig &Style);

/// The comments that the conversion made of preprocessor directives.
llvm::SmallVector<uint64_t, 4>
convertedComments(llvm::ArrayRef<TextEdit> UndoEdits);

} // namespace talvo::format

#endif
