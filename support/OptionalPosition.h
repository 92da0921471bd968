// The text of a position that may be missing, as reports and suggested
// command lines show it.
#ifndef TALVO_SUPPORT_OPTIONALPOSITION_H
#define TALVO_SUPPORT_OPTIONALPOSITION_H

#include "support/FilePosition.h"

#include <optional>
#include <string>

namespace talvo {

/// The position's own print form, or "<invalid>" when there is none.
std::string formatOptionalPosition(const std::optional<FilePosition> &Position);

} // namespace talvo

#endif
