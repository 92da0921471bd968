/*
 * Counts line breaks and stores replacement text, inside the value or in a heap block. The count
 * is taken once, when the text is assigned, and kept beside it; copying a heap text goes through
 * the same path, so each value owns its block.
 */
#include "format/edits/EditText.h"

#include "format/text/LineBreaks.h"

#include <algorithm>

namespace talvo::format {
unsigned countLineBreaks(llvm::StringRef Text) {
  unsigned Count = 0;
  for (size_t I = 0, N = Text.size(); I < N; ++I) {
    if (!isLineBreak(Text[I]))
      continue;
    // Two different break characters in a row are one break: "\r\n\r\n" counts 2, and so does
    // "\n\n".
    if (I + 1 < N && isLineBreak(Text[I + 1]) && Text[I + 1] != Text[I])
      ++I;
    ++Count;
  }
  return Count;
}

EditText &EditText::operator=(const EditText &Other) {
  if (this == &Other)
    return *this;
  if (Other.isInline()) {
    release();
    std::memcpy(Storage, Other.Storage, sizeof(Storage));
    return *this;
  }
  assign(Other.str());
  return *this;
}

void EditText::assign(llvm::StringRef Text) {
  size_t Size = Text.size();
  unsigned Breaks = countLineBreaks(Text);
  if (Size <= InlineCapacity) {
    // The text may lie in this value: copy it out before the old storage
    // goes.
    char Copy[InlineCapacity];
    if (Size != 0)
      std::memcpy(Copy, Text.data(), Size);
    release();
    if (Size != 0)
      std::memcpy(Storage, Copy, Size);
    // Must follow release(), which zeroes this byte. At most 14 breaks fit an inline text, so one
    // byte holds the count.
    Storage[BreaksByte] = static_cast<char>(Breaks);
    setInlineSize(Size);
    return;
  }
  char *Block = new char[HeaderSize + Size];
  Header Head{Size, Breaks};
  std::memcpy(Block, &Head, sizeof(Head));
  std::memcpy(Block + HeaderSize, Text.data(), Size);
  // The old block goes only after the copy, as Text may point into it.
  release();
  std::memcpy(Storage, &Block, sizeof(Block));
  Storage[TagByte] = static_cast<char>(HeapTag);
}

} // namespace talvo::format
