// A list of pending edits kept in a few bytes each, for the edits that wait
// while a large syntax tree is built: the undo edits of a converted text
// take over a hundred bytes each as TextEdits, and a large fixed-form file
// has one for nearly every line.
#ifndef TALVO_FORMAT_PACKEDEDITS_H
#define TALVO_FORMAT_PACKEDEDITS_H

#include "format/EditRecords.h"

#include "llvm/ADT/STLExtras.h"

#include <string>
#include <vector>

namespace talvo::format {

class PackedEdits {
public:
  PackedEdits() = default;
  /// Packs \p Edits, in their order, and frees their storage.
  explicit PackedEdits(std::vector<TextEdit> &&Edits);

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }

  /// Calls \p Call with each edit, in the order packed.
  void forEach(llvm::function_ref<void(TextEdit &&)> Call) const;
  /// The edits, in the order packed, in a list with room for
  /// \p ExtraRoom more; the packed bytes are freed.
  std::vector<TextEdit> unpack(size_t ExtraRoom = 0);

private:
  std::string Bytes;
  size_t Count = 0;
};

} // namespace talvo::format

#endif
