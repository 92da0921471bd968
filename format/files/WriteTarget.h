// Where the formatted text of a file is written, and whether it may be:
// decided before the text is written, as an editor decides before it saves.
#ifndef TALVO_FORMAT_WRITETARGET_H
#define TALVO_FORMAT_WRITETARGET_H

#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo::format {

/// The file to write for the output name \p Path. A symbolic link is kept:
/// one whose target exists is followed by the writer; one whose target
/// does not exist yet (a dangling link, or a chain of links ending in one)
/// is followed here, so that the new file appears where the link points.
/// \p Path itself otherwise, and also for a chain too long to follow.
std::string resolveWritePath(llvm::StringRef Path);

/// Why the existing regular file at \p Path must not be rewritten: it is
/// read-only (it has no write permission bit), which \p Forced overrides.
/// None when it may be written, or does not exist.
std::optional<std::string> getWriteRefusal(llvm::StringRef Path, bool Forced);

} // namespace talvo::format

#endif
