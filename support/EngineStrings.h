// Copying strings and string lists out of the analysis library.
#ifndef TALVO_SUPPORT_ENGINESTRINGS_H
#define TALVO_SUPPORT_ENGINESTRINGS_H

#include "zq/Strings.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

/// Copies the text of an owned library string and releases the string.
/// A null string is absent.
std::optional<std::string> takeEngineString(ZQOpaqueString *String);

/// Copies every entry of an owned library string list in index order (a
/// null entry reads as empty) and releases the list. A null list is absent.
std::optional<std::vector<std::string>>
takeEngineStringList(ZQOpaqueStringList *List);

} // namespace talvo

#endif
