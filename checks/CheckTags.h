// Display names of the check tags and the lookup of a tag from the word a
// user types (architectures, categories).
#ifndef TALVO_CHECKS_CHECKTAGS_H
#define TALVO_CHECKS_CHECKTAGS_H

#include "zq/Checks.h"

#include "llvm/ADT/StringRef.h"

namespace talvo {

/// Tag values that the tool names in code: the interface's numbering.
namespace tags = zq::tag;

/// The display name of a tag ("CPU", "CWE125", "ISO/IEC 24772-8", ...); the
/// empty text for 0 and for values the tool does not know.
llvm::StringRef getCheckTagName(CheckTag Tag);

/// The tag whose lower-case key or alias is exactly Word, or 0. The word is
/// not lowered: "cpu" and "x86_64" are found, "CPU" is not.
CheckTag lookupCheckTag(llvm::StringRef Word);

} // namespace talvo

#endif
