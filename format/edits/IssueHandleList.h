// The issues a pending edit fixes, in eight bytes. Nearly every edit fixes
// none or one issue; that one stays inside the value, and the few edits
// that gather more when rules' edits merge keep them on the heap.
#ifndef TALVO_FORMAT_ISSUEHANDLELIST_H
#define TALVO_FORMAT_ISSUEHANDLELIST_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace talvo::format {

/// Index of an issue in its editor's issue list.
using IssueHandle = uint32_t;

class IssueHandleList {
public:
  IssueHandleList() = default;
  IssueHandleList(const IssueHandleList &Other) {
    // No handle or one: the word itself is the copy.
    if (!Other.isOnHeap())
      setWord(Other.word());
    else
      append(Other);
  }
  IssueHandleList(IssueHandleList &&Other) noexcept {
    std::memcpy(Words, Other.Words, sizeof(Words));
    Other.setWord(Empty);
  }
  IssueHandleList &operator=(const IssueHandleList &Other) {
    if (this != &Other) {
      clear();
      if (!Other.isOnHeap())
        setWord(Other.word());
      else
        append(Other);
    }
    return *this;
  }
  IssueHandleList &operator=(IssueHandleList &&Other) noexcept {
    if (this != &Other) {
      clear();
      std::memcpy(Words, Other.Words, sizeof(Words));
      Other.setWord(Empty);
    }
    return *this;
  }
  ~IssueHandleList() {
    if (isOnHeap())
      clear();
  }

  size_t size() const {
    uint64_t Word = word();
    return Word == Empty ? 0 : (Word & SingleTag) ? 1 : block()[0];
  }
  bool empty() const { return word() == Empty; }
  const IssueHandle *begin() const {
    uint64_t Word = word();
    return Word == Empty          ? Words
           : (Word & SingleTag) ? Words + SingleIndex
                                : block() + 1;
  }
  const IssueHandle *end() const { return begin() + size(); }
  IssueHandle operator[](size_t I) const { return begin()[I]; }

  void push_back(IssueHandle Handle) { append(&Handle, &Handle + 1); }
  /// Appends the handles [\p First, \p Last), which may lie in this list.
  void append(const IssueHandle *First, const IssueHandle *Last);
  void append(const IssueHandleList &Other) {
    append(Other.begin(), Other.end());
  }
  void clear();

private:
  /// The value is one 64-bit word, kept in two halves so that an edit needs
  /// no more than 32-bit alignment: zero for no handle; a single handle in
  /// the upper half, with the lowest bit set; or else the address of a heap
  /// block whose first element is the count and the handles follow, with
  /// room for capacityFor(count) of them.
  static constexpr uint64_t Empty = 0;
  static constexpr uint64_t SingleTag = 1;
  /// The half of the word that holds a single handle.
  static constexpr size_t SingleIndex =
      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 1 : 0;

  /// The room of a heap block of \p Count handles: the next power of two,
  /// so that appending one at a time moves each handle a few times.
  static size_t capacityFor(size_t Count);

  /// The handles are in a heap block.
  bool isOnHeap() const {
    uint64_t Word = word();
    return Word != Empty && !(Word & SingleTag);
  }
  uint64_t word() const {
    uint64_t Word;
    std::memcpy(&Word, Words, sizeof(Word));
    return Word;
  }
  void setWord(uint64_t Word) { std::memcpy(Words, &Word, sizeof(Word)); }
  uint32_t *block() const {
    return reinterpret_cast<uint32_t *>(static_cast<uintptr_t>(word()));
  }

  IssueHandle Words[2] = {0, 0};
};

static_assert(sizeof(IssueHandleList) == 8,
              "an edit's issue list takes eight bytes");
static_assert(sizeof(uintptr_t) <= sizeof(uint64_t),
              "an address fits the list's word");

} // namespace talvo::format

#endif
