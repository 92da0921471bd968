/*
 * Joins tag names into one text before writing it, for tags held in an array or in a list of the
 * library, which is first copied into an array.
 */
#include "checks/CheckTagNames.h"

#include "checks/CheckTags.h"

#include "llvm/ADT/SmallVector.h"

using namespace llvm;

namespace talvo {

void printCheckTagNames(raw_ostream &OS, ArrayRef<CheckTag> Tags) {
  size_t Length = 0;
  // Counts a separator for every tag, slightly too many: "CPU, GPU" reserves 10 for 8 characters.
  for (CheckTag Tag : Tags)
    Length += getCheckTagName(Tag).size() + 2;
  std::string Text;
  Text.reserve(Length);
  for (size_t I = 0; I < Tags.size(); ++I) {
    if (I)
      Text += ", ";
    Text += getCheckTagName(Tags[I]);
  }
  OS << Text;
}

std::string joinCheckTagNames(ZQOpaqueCheckTagList *List) {
  SmallVector<CheckTag, 12> Tags;
  unsigned Size = libzq_CheckTagList_size(List);
  for (unsigned I = 0; I < Size; ++I)
    Tags.push_back(libzq_CheckTagList_get(List, I));
  std::string Text;
  raw_string_ostream OS(Text);
  printCheckTagNames(OS, Tags);
  return OS.str();
}

} // namespace talvo
