// Word wrapping of help and description texts.
#ifndef TALVO_SUPPORT_WORDWRAP_H
#define TALVO_SUPPORT_WORDWRAP_H

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

namespace talvo {

/// Splits Text into lines of at most Width columns, breaking at single
/// blanks; each line feed starts a new paragraph. A word longer than Width
/// gets a line of its own. The lines are views into Text.
llvm::SmallVector<llvm::StringRef, 8> wrapText(llvm::StringRef Text,
                                               uint32_t Width);

} // namespace talvo

#endif
