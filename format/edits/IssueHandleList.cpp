#include "format/edits/IssueHandleList.h"

#include "llvm/Support/MathExtras.h"

#include <algorithm>

namespace talvo::format {

size_t IssueHandleList::capacityFor(size_t Count) {
  return llvm::PowerOf2Ceil(std::max<size_t>(Count, 2));
}

void IssueHandleList::append(const IssueHandle *First,
                             const IssueHandle *Last) {
  size_t Added = Last - First;
  if (Added == 0)
    return;
  size_t Count = size();
  size_t NewCount = Count + Added;
  if (NewCount == 1) {
    setWord((uint64_t(*First) << 32) | SingleTag);
    return;
  }
  if (Count >= 2 && NewCount <= capacityFor(Count)) {
    // The room is there, and the handles added do not lie in it.
    uint32_t *Block = block();
    std::copy(First, Last, Block + 1 + Count);
    Block[0] = uint32_t(NewCount);
    return;
  }
  // The handles may lie in this list: they are copied before its storage
  // goes. A count above 32 bits would need more issues than handles.
  uint32_t *Block = new uint32_t[1 + capacityFor(NewCount)];
  std::copy(begin(), end(), Block + 1);
  std::copy(First, Last, Block + 1 + Count);
  Block[0] = uint32_t(NewCount);
  clear();
  setWord(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Block)));
}

void IssueHandleList::clear() {
  uint64_t Word = word();
  if (Word != Empty && !(Word & SingleTag))
    delete[] block();
  setWord(Empty);
}

} // namespace talvo::format
