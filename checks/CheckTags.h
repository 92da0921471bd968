// Display names of the check tags and the lookup of a tag from the word a
// user types (architectures, categories).
#ifndef TALVO_CHECKS_CHECKTAGS_H
#define TALVO_CHECKS_CHECKTAGS_H

#include "zq/Common.h"

#include "llvm/ADT/StringRef.h"

namespace talvo {

/// Tag values that the tool names in code. The analysis library numbers the
/// tags; each group head is followed by its members.
namespace tags {
constexpr CheckTag None = 0;
constexpr CheckTag Hardware = 1;
constexpr CheckTag CPU = 2;
constexpr CheckTag GPU = 3;
constexpr CheckTag MCU = 4;
constexpr CheckTag Category = 5;
constexpr CheckTag Modern = 6;
constexpr CheckTag Scalar = 7;
constexpr CheckTag Control = 8;
constexpr CheckTag Memory = 9;
constexpr CheckTag Vector = 10;
constexpr CheckTag Multi = 11;
constexpr CheckTag Offload = 12;
constexpr CheckTag Correctness = 13;
constexpr CheckTag Security = 14;
constexpr CheckTag Other = 15;
constexpr CheckTag Portability = 16;
constexpr CheckTag ExcludedByDefault = 17;
constexpr CheckTag CWE = 18;
constexpr CheckTag ISO = 49;
constexpr CheckTag SeiCertC = 80;
constexpr CheckTag SeiCertCpp = 103;
constexpr CheckTag Last = 104;
} // namespace tags

/// The display name of a tag ("CPU", "CWE125", "ISO/IEC 24772-8", ...); the
/// empty text for 0 and for values the tool does not know.
llvm::StringRef getCheckTagName(CheckTag Tag);

/// The tag whose lower-case key or alias is exactly Word, or 0. The word is
/// not lowered: "cpu" and "x86_64" are found, "CPU" is not.
CheckTag lookupCheckTag(llvm::StringRef Word);

} // namespace talvo

#endif
