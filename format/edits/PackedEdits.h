// A list of pending edits kept in a few bytes each, for the edits that wait
// while a large syntax tree is built: the undo edits of a converted text
// take about fifty bytes each as TextEdits, and a large fixed-form file
// has one for nearly every line.
#ifndef TALVO_FORMAT_PACKEDEDITS_H
#define TALVO_FORMAT_PACKEDEDITS_H

#include "format/edits/EditRecords.h"

#include "llvm/ADT/STLExtras.h"

#include <string>
#include <vector>

namespace talvo::format {

class PackedEdits {
public:
  /// Lists shorter than this stay as they are: packing them would save
  /// little memory and cost time on every file.
  static constexpr size_t DefaultMinPackedSize = 4096;

  PackedEdits() = default;
  /// Takes over \p Edits; a list of at least \p MinPackedSize edits is
  /// packed and its storage freed.
  explicit PackedEdits(std::vector<TextEdit> &&Edits,
                       size_t MinPackedSize = DefaultMinPackedSize);

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  bool isPacked() const { return !Bytes.empty(); }

  /// Hands each edit to \p Call, in order; the list is left empty.
  void take(llvm::function_ref<void(TextEdit &&)> Call);
  /// The edits, in order, in a list with room for \p ExtraRoom more; the
  /// list is left empty.
  std::vector<TextEdit> unpack(size_t ExtraRoom = 0);

private:
  /// A short list, as it came.
  std::vector<TextEdit> Unpacked;
  std::string Bytes;
  size_t Count = 0;
};

} // namespace talvo::format

#endif
