/*
 * Grows and frees a handle list's storage, where Count alone tells whether Words holds the handles
 * or a heap block's address.
 */
#include "format/IssueHandleList.h"

#include "llvm/Support/MathExtras.h"

#include <algorithm>

namespace talvo::format {

size_t IssueHandleList::capacityFor(size_t Count) {
  return Count <= InlineCapacity ? InlineCapacity
                                 : llvm::PowerOf2Ceil(Count);
}

void IssueHandleList::append(const IssueHandle *First,
                             const IssueHandle *Last) {
  size_t Added = Last - First;
  if (Added == 0)
    return;
  size_t NewCount = Count + Added;
  // The capacity is not stored but follows from Count: 3 handles imply a block of 4, so a fifth
  // moves the list to 8.
  if (NewCount <= capacityFor(Count)) {
    // The room is there, and the handles added do not lie in it.
    IssueHandle *Into = Count <= InlineCapacity && NewCount <= InlineCapacity
                            ? Words
                            : heap();
    std::copy(First, Last, Into + Count);
    Count = NewCount;
    return;
  }
  IssueHandle *Block = new IssueHandle[capacityFor(NewCount)];
  // Both copies precede the delete and the write to Words, as First may point into either.
  std::copy(begin(), end(), Block);
  std::copy(First, Last, Block + Count);
  if (Count > InlineCapacity)
    delete[] heap();
  std::memcpy(Words, &Block, sizeof(Block));
  Count = NewCount;
}

void IssueHandleList::clear() {
  if (Count > InlineCapacity)
    delete[] heap();
  Count = 0;
}

} // namespace talvo::format
