// The tags that each check carries and the tree of tag groups.
#ifndef ZQ_CHECKS_CHECKTAGGING_H
#define ZQ_CHECKS_CHECKTAGGING_H

#include "zq/Checks.h"

#include <span>
#include <vector>

namespace zq {

/// The group head of a member tag; 0 for a head, for 0 and for unknown tags.
CheckTag getTagGroup(CheckTag Tag);

/// True when Tag is Ancestor or one of its members.
bool isTagAncestorOfOrEqual(CheckTag Ancestor, CheckTag Tag);

/// Hardware, CWE, SEI CERT and ISO/IEC 24772-8 tags of a check, each group in
/// the order the checks listing prints it.
std::span<const CheckTag> getCheckStandardTags(ZQCheckID Id);

/// The category tags of a check, and whether it is excluded by default.
std::span<const CheckTag> getCheckCategoryTags(ZQCheckID Id);
bool isCheckExcludedByDefault(ZQCheckID Id);

/// Every tag the check carries (group heads not included).
std::vector<CheckTag> getCheckTags(ZQCheckID Id);

/// The members of one group that the check carries, in table order.
std::vector<CheckTag> getCheckTagsUnder(ZQCheckID Id, CheckTag Group);

/// True when the check carries Tag, or any member of it when Tag is a group.
bool isCheckTaggedWith(ZQCheckID Id, CheckTag Tag);

} // namespace zq

#endif
