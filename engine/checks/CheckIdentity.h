// The text identifiers of the checks (ZQR001, ZQD002, RMK010, ...) and their
// classes: recommendations, defects and remarks.
#ifndef ZQ_CHECKS_CHECKIDENTITY_H
#define ZQ_CHECKS_CHECKIDENTITY_H

#include "zq/Common.h"

#include <string_view>

namespace zq {

constexpr ZQCheckID LastCheckID = 87;

enum class CheckClass { Unknown, Recommendation, Defect, Remark };

inline bool isKnownCheck(ZQCheckID Id) { return Id >= 1 && Id <= LastCheckID; }

/// Static text identifier, or null for an unknown check.
const char *getCheckTextId(ZQCheckID Id);

/// The check of a text identifier, compared without regard to ASCII case;
/// 0 for any other text.
ZQCheckID parseCheckTextId(std::string_view Text);

CheckClass getCheckClass(ZQCheckID Id);

} // namespace zq

#endif
