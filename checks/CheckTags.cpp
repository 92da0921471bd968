#include "checks/CheckTags.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringMap.h"

using namespace llvm;

namespace talvo {
namespace {

struct TagEntry {
  const char *Name;
  const char *Key;
  /// Further words that find the tag, separated by commas.
  const char *Aliases;
};

// One row per tag, starting at 1.
constexpr TagEntry Tags[] = {
#include "checks/TagRows.inc"
};
static_assert(std::size(Tags) == tags::Last);

void fillLookupMap(StringMap<CheckTag> &Map) {
  for (CheckTag Tag = 1; Tag <= tags::Last; ++Tag) {
    const TagEntry &Entry = Tags[Tag - 1];
    Map[StringRef(Entry.Key).lower()] = Tag;
    SmallVector<StringRef, 16> Aliases;
    StringRef(Entry.Aliases).split(Aliases, ',', -1, /*KeepEmpty=*/false);
    for (StringRef Alias : Aliases)
      Map[Alias.lower()] = Tag;
  }
}

} // namespace

StringRef getCheckTagName(CheckTag Tag) {
  if (Tag == 0 || Tag > tags::Last)
    return "";
  return Tags[Tag - 1].Name;
}

CheckTag lookupCheckTag(StringRef Word) {
  // Filled on first use and kept for the whole process; only the command
  // line looks tags up, on the main thread.
  static StringMap<CheckTag> Map;
  if (Map.empty())
    fillLookupMap(Map);
  auto It = Map.find(Word);
  return It == Map.end() ? tags::None : It->second;
}

} // namespace talvo
