// The undo edits of a converted text applied to it, for the tests of the
// fixed-form conversion and of the statement repair.
#ifndef TALVO_TESTS_UNIT_FORMAT_UNDOEDITS_H
#define TALVO_TESTS_UNIT_FORMAT_UNDOEDITS_H

#include "format/edits/EditRecords.h"

#include "llvm/ADT/StringRef.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace talvo::format {

/// \p Text with \p Edits applied; an insertion goes before a replacement
/// that starts at its place.
inline std::string applyUndoEdits(llvm::StringRef Text,
                                  std::vector<TextEdit> Edits) {
  std::stable_sort(Edits.begin(), Edits.end(),
                   [](const TextEdit &A, const TextEdit &B) {
                     return std::pair(A.begin, A.end) <
                            std::pair(B.begin, B.end);
                   });
  std::string Out;
  uint64_t Last = 0;
  for (const TextEdit &E : Edits) {
    Out += Text.slice(Last, E.begin);
    Out += E.text.str();
    Last = E.end;
  }
  Out += Text.drop_front(Last);
  return Out;
}

} // namespace talvo::format

#endif
