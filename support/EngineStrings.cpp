/*
 * Copies text out of library objects that the caller hands over, with a scoped owner in each
 * function so that the object is released on return.
 */
#include "support/EngineStrings.h"

#include "support/EngineHandle.h"

namespace talvo {

std::optional<std::string> takeEngineString(ZQOpaqueString *String) {
  if (!String)
    return std::nullopt;
  EngineHandle<ZQOpaqueString> Owner(String, libzq_String_dispose);
  const char *Text = libzq_String_getData(String);
  // The copy is complete before Owner goes away, so Text is still valid while it is read.
  return std::string(Text ? Text : "");
}

std::optional<std::vector<std::string>>
takeEngineStringList(ZQOpaqueStringList *List) {
  if (!List)
    return std::nullopt;
  EngineHandle<ZQOpaqueStringList> Owner(List, libzq_StringList_dispose);
  std::vector<std::string> Entries;
  unsigned Size = libzq_StringList_size(List);
  Entries.reserve(Size);
  for (unsigned I = 0; I < Size; ++I) {
    const char *Entry = libzq_StringList_get(List, I);
    Entries.emplace_back(Entry ? Entry : "");
  }
  return Entries;
}

} // namespace talvo
