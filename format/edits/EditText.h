// The replacement text of a pending edit, in sixteen bytes, with the number
// of line breaks it holds. A large file holds hundreds of thousands of
// edits, and nearly all of them put in or take out a few blanks: a text of
// up to fourteen bytes stays inside the value, a longer one goes to the
// heap behind a pointer.
#ifndef TALVO_FORMAT_EDITTEXT_H
#define TALVO_FORMAT_EDITTEXT_H

#include "llvm/ADT/StringRef.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace talvo::format {

/// The number of line breaks in \p Text; "\r\n" and "\n\r" count as one.
unsigned countLineBreaks(llvm::StringRef Text);

class EditText {
public:
  /// The longest text kept inside the value.
  static constexpr size_t InlineCapacity = 14;

  EditText() { setInlineSize(0); }
  EditText(llvm::StringRef Text) : EditText() { assign(Text); }
  EditText(const EditText &Other) {
    // A text inside the value is copied with it.
    if (Other.isInline()) {
      std::memcpy(Storage, Other.Storage, sizeof(Storage));
    } else {
      setInlineSize(0);
      *this = Other;
    }
  }
  EditText(EditText &&Other) noexcept {
    std::memcpy(Storage, Other.Storage, sizeof(Storage));
    Other.setInlineSize(0);
  }
  EditText &operator=(const EditText &Other);
  EditText &operator=(EditText &&Other) noexcept {
    if (this != &Other) {
      release();
      std::memcpy(Storage, Other.Storage, sizeof(Storage));
      Other.setInlineSize(0);
    }
    return *this;
  }
  EditText &operator=(llvm::StringRef Text) {
    assign(Text);
    return *this;
  }
  ~EditText() { release(); }

  /// Replaces the text by \p Text, which may lie in this one.
  void assign(llvm::StringRef Text);
  void assign(const char *First, const char *Last) {
    assign(llvm::StringRef(First, Last - First));
  }

  const char *data() const {
    return isInline() ? Storage : heapBlock() + HeaderSize;
  }
  size_t size() const {
    if (isInline())
      return static_cast<unsigned char>(Storage[TagByte]);
    return heapHeader().size;
  }
  bool empty() const { return size() == 0; }
  /// The line breaks in the text, as countLineBreaks counts them.
  uint32_t lineBreaks() const {
    if (isInline())
      return static_cast<unsigned char>(Storage[BreaksByte]);
    return heapHeader().breaks;
  }
  const char *begin() const { return data(); }
  const char *end() const { return data() + size(); }
  llvm::StringRef str() const { return llvm::StringRef(data(), size()); }
  operator llvm::StringRef() const { return str(); }

  friend bool operator==(const EditText &A, const EditText &B) {
    return A.str() == B.str();
  }
  friend bool operator!=(const EditText &A, const EditText &B) {
    return !(A == B);
  }
  friend bool operator==(const EditText &A, llvm::StringRef B) {
    return A.str() == B;
  }
  friend bool operator!=(const EditText &A, llvm::StringRef B) {
    return A.str() != B;
  }
  friend bool operator==(const EditText &A, const char *B) {
    return A.str() == B;
  }
  friend bool operator!=(const EditText &A, const char *B) {
    return A.str() != B;
  }

private:
  /// Inside the value, the text's bytes come first, then its line break
  /// count and, in the last byte, its size. A text on the heap leaves the
  /// address of its block in the first bytes and HeapTag in the last; the
  /// block starts with a Header and goes on with the text.
  static constexpr size_t BreaksByte = InlineCapacity;
  static constexpr size_t TagByte = InlineCapacity + 1;
  static constexpr unsigned char HeapTag = 0x80;
  struct Header {
    size_t size;
    uint32_t breaks;
  };
  static constexpr size_t HeaderSize = sizeof(Header);

  bool isInline() const {
    return static_cast<unsigned char>(Storage[TagByte]) != HeapTag;
  }
  void setInlineSize(size_t Size) {
    Storage[TagByte] = static_cast<char>(Size);
  }
  char *heapBlock() const {
    char *Block;
    std::memcpy(&Block, Storage, sizeof(Block));
    return Block;
  }
  Header heapHeader() const {
    Header Head;
    std::memcpy(&Head, heapBlock(), sizeof(Head));
    return Head;
  }
  void release() {
    if (!isInline())
      delete[] heapBlock();
    setInlineSize(0);
    Storage[BreaksByte] = 0;
  }

  /// Byte-aligned, so that an edit needs no more than 32-bit alignment.
  char Storage[InlineCapacity + 2] = {};
};

static_assert(sizeof(EditText) == 16, "an edit's text takes sixteen bytes");

} // namespace talvo::format

#endif
