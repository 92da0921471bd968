// The issues a pending edit fixes, in twelve bytes. Nearly every edit fixes
// one or two issues; those stay inside the value, and the few edits that
// gather more when rules' edits merge keep them on the heap.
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
  /// The most handles kept inside the value.
  static constexpr uint32_t InlineCapacity = 2;

  IssueHandleList() = default;
  IssueHandleList(const IssueHandleList &Other) { append(Other); }
  IssueHandleList(IssueHandleList &&Other) noexcept
      : Count(Other.Count) {
    std::memcpy(Words, Other.Words, sizeof(Words));
    Other.Count = 0;
  }
  IssueHandleList &operator=(const IssueHandleList &Other) {
    if (this != &Other) {
      clear();
      append(Other);
    }
    return *this;
  }
  IssueHandleList &operator=(IssueHandleList &&Other) noexcept {
    if (this != &Other) {
      clear();
      Count = Other.Count;
      std::memcpy(Words, Other.Words, sizeof(Words));
      Other.Count = 0;
    }
    return *this;
  }
  ~IssueHandleList() { clear(); }

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  const IssueHandle *begin() const {
    return Count <= InlineCapacity ? Words : heap();
  }
  const IssueHandle *end() const { return begin() + Count; }
  IssueHandle operator[](size_t I) const { return begin()[I]; }

  void push_back(IssueHandle Handle) { append(&Handle, &Handle + 1); }
  /// Appends the handles [\p First, \p Last), which may lie in this list.
  void append(const IssueHandle *First, const IssueHandle *Last);
  void append(const IssueHandleList &Other) {
    append(Other.begin(), Other.end());
  }
  void clear();

private:
  /// The room of a list of \p Count handles on the heap: the next power of
  /// two, so that appending one at a time moves each handle a few times.
  static size_t capacityFor(size_t Count);
  IssueHandle *heap() const {
    IssueHandle *Block;
    std::memcpy(&Block, Words, sizeof(Block));
    return Block;
  }

  uint32_t Count = 0;
  /// The handles while they fit, or the address of the heap block.
  IssueHandle Words[InlineCapacity] = {};
};

static_assert(sizeof(IssueHandleList) == 12,
              "an edit's issue list takes twelve bytes");

} // namespace talvo::format

#endif
