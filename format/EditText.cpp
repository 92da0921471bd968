#include "format/EditText.h"

namespace talvo::format {

void EditText::assign(llvm::StringRef Text) {
  size_t Size = Text.size();
  if (Size <= InlineCapacity) {
    // The text may lie in this value: copy it out before the old storage
    // goes.
    char Copy[InlineCapacity];
    if (Size != 0)
      std::memcpy(Copy, Text.data(), Size);
    release();
    if (Size != 0)
      std::memcpy(Storage, Copy, Size);
    Storage[TagByte] = static_cast<char>(Size);
    return;
  }
  char *Block = new char[sizeof(size_t) + Size];
  std::memcpy(Block, &Size, sizeof(size_t));
  std::memcpy(Block + sizeof(size_t), Text.data(), Size);
  release();
  std::memcpy(Storage, &Block, sizeof(Block));
  Storage[TagByte] = static_cast<char>(HeapTag);
}

} // namespace talvo::format
