// The replacement text of a pending edit, in sixteen bytes. A large file
// holds hundreds of thousands of edits, and nearly all of them put in or
// take out a few blanks: a text of up to fifteen bytes stays inside the
// value, a longer one goes to the heap behind a pointer.
#ifndef TALVO_FORMAT_EDITTEXT_H
#define TALVO_FORMAT_EDITTEXT_H

#include "llvm/ADT/StringRef.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace talvo::format {

class EditText {
public:
  /// The longest text kept inside the value.
  static constexpr size_t InlineCapacity = 15;

  EditText() { Storage[TagByte] = 0; }
  EditText(llvm::StringRef Text) : EditText() { assign(Text); }
  EditText(const EditText &Other) : EditText() { assign(Other.str()); }
  EditText(EditText &&Other) noexcept {
    std::memcpy(Storage, Other.Storage, sizeof(Storage));
    Other.Storage[TagByte] = 0;
  }
  EditText &operator=(const EditText &Other) {
    if (this != &Other)
      assign(Other.str());
    return *this;
  }
  EditText &operator=(EditText &&Other) noexcept {
    if (this != &Other) {
      release();
      std::memcpy(Storage, Other.Storage, sizeof(Storage));
      Other.Storage[TagByte] = 0;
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
    return isInline() ? Storage : heapBlock() + sizeof(size_t);
  }
  size_t size() const {
    if (isInline())
      return static_cast<unsigned char>(Storage[TagByte]);
    size_t Size;
    std::memcpy(&Size, heapBlock(), sizeof(Size));
    return Size;
  }
  bool empty() const { return size() == 0; }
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
  /// The last byte tells the inline size, or HeapTag when the text lies on
  /// the heap: the first bytes then hold the address of a block that starts
  /// with the size and goes on with the text.
  static constexpr size_t TagByte = InlineCapacity;
  static constexpr unsigned char HeapTag = 0x80;

  bool isInline() const {
    return static_cast<unsigned char>(Storage[TagByte]) != HeapTag;
  }
  char *heapBlock() const {
    char *Block;
    std::memcpy(&Block, Storage, sizeof(Block));
    return Block;
  }
  void release() {
    if (!isInline())
      delete[] heapBlock();
    Storage[TagByte] = 0;
  }

  alignas(void *) char Storage[InlineCapacity + 1];
};

static_assert(sizeof(EditText) == 16, "an edit's text takes sixteen bytes");

} // namespace talvo::format

#endif
