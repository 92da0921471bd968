/*
 * Answers which tags a check carries and how tags relate to their groups. A check's tags come from
 * three sources: the standard table here, its category tags and the excluded-by-default mark. The
 * group of a tag is not stored but worked out from its number, as members are numbered after their
 * group's head. Queries by tag go through isTagAncestorOfOrEqual, so asking for a group also finds
 * its members.
 */
#include "checks/CheckTagging.h"

#include "checks/CheckIdentity.h"

#include <algorithm>

namespace zq {
namespace {

// Hardware (MCU 4, CPU 2, GPU 3), then CWE, SEI CERT C, SEI CERT C++ and
// ISO/IEC 24772-8 members, per check from 1.
const std::vector<CheckTag> StandardTags[] = {
    {4, 2, 3, 45, 88}, // 1
    {4, 2, 3, 47, 88}, // 2
    {4, 2, 3, 63, 67}, // 3
    {2, 3}, // 4
    {2, 3}, // 5
    {2, 3}, // 6
    {2, 3, 30, 86, 90, 94, 58, 59, 60, 61, 73, 73, 79}, // 7
    {2, 3, 25, 87, 67, 78}, // 8
    {3}, // 9
    {2, 3}, // 10
    {3}, // 11
    {4, 2, 3, 19, 34, 82, 53, 54, 55}, // 12
    {3}, // 13
    {2, 3}, // 14
    {4, 2, 3}, // 15
    {4, 2, 3}, // 16
    {4, 2, 3}, // 17
    {4, 2, 3}, // 18
    {4, 2, 3}, // 19
    {4, 2, 3}, // 20
    {4, 2, 3}, // 21
    {2, 3}, // 22
    {2, 3}, // 23
    {3}, // 24
    {3}, // 25
    {4, 2, 3}, // 26
    {4, 2, 3}, // 27
    {4, 2, 3}, // 28
    {4, 2, 3}, // 29
    {4, 2, 3}, // 30
    {4, 2, 3}, // 31
    {4, 2, 3}, // 32
    {4, 2, 3}, // 33
    {4, 2, 3, 23, 97, 50, 52}, // 34
    {4, 2, 3}, // 35
    {4, 2, 3}, // 36
    {4, 2, 3}, // 37
    {4, 2, 3}, // 38
    {4, 2, 3}, // 39
    {4, 2, 3}, // 40
    {4, 2, 3}, // 41
    {4, 2, 3}, // 42
    {4, 2, 3}, // 43
    {2, 83}, // 44
    {2, 83}, // 45
    {2, 83}, // 46
    {4, 2, 3}, // 47
    {4, 2, 3}, // 48
    {3}, // 49
    {3}, // 50
    {3}, // 51
    {4, 2, 3}, // 52
    {4, 2, 3, 28, 40, 46, 64, 65, 66, 73, 76}, // 53
    {4, 2, 3, 30, 86, 90, 94, 53, 54, 55, 56, 67, 68, 72}, // 54
    {4, 2, 3, 89, 61}, // 55
    {4, 2, 3, 20, 81, 53, 54, 55}, // 56
    {4, 2, 3, 43, 48, 95, 50, 51, 52}, // 57
    {4, 2, 3, 31, 73}, // 58
    {4, 2, 3, 45, 41, 88, 70, 72}, // 59
    {4, 2, 3}, // 60
    {4, 2, 3, 27, 44, 102, 75}, // 61
    {4, 2, 3, 37, 38, 33, 92, 93, 101, 104, 57, 62, 74}, // 62
    {4, 2, 3, 37, 38, 33, 92, 93, 101, 104, 57, 62, 74}, // 63
    {4, 2, 3, 37, 38, 33, 92, 93, 101, 57, 62, 74}, // 64
    {4, 2, 3, 29, 100, 60}, // 65
    {4, 2, 3, 30, 33, 94, 101, 56, 67, 72, 74}, // 66
    {4, 2, 3, 32, 69, 71}, // 67
    {4, 2, 3, 26, 91}, // 68
    {4, 2, 3}, // 69
    {4, 2, 3, 30, 94, 67}, // 70
    {4, 2, 3, 30, 94, 67}, // 71
    {2, 24, 35, 84, 85, 77}, // 72
    {3, 21, 33, 101, 74}, // 73
    {4, 2, 3, 19, 34, 82, 53, 54, 55}, // 74
    {3, 19, 34, 21, 82, 53, 54, 55}, // 75
    {3, 19, 34, 37, 33, 82, 92, 101, 74}, // 76
    {2, 24, 35, 85, 77}, // 77
    {2, 24, 35, 19, 34, 82, 85, 101, 53, 54, 55, 74, 77}, // 78
    {2, 3, 36}, // 79
    {2, 3, 24, 36, 85, 77}, // 80
    {2, 3, 36}, // 81
    {4, 2, 3}, // 82
    {4, 2, 3}, // 83
    {4, 2, 3}, // 84
    {4, 2, 3}, // 85
    {4, 2, 3}, // 86
    {4, 2, 3, 22, 96}, // 87
};
// A new check needs a row here, even if it has few tags, because rows are found by Id - 1.
static_assert(std::size(StandardTags) == LastCheckID);

// Must stay in ascending order of tag value, as getTagGroup takes the last head below a tag.
constexpr CheckTag GroupHeads[] = {tag::Hardware, tag::Category,
                                   tag::ExcludedByDefault, tag::CWE,
                                   tag::ISO, tag::SeiCertC, tag::SeiCertCpp};

} // namespace

// The tree has two levels, so a head has no group. Were the heads 1, 5 and 9, tag 7 would get 5
// and tag 5 would get 0.
CheckTag getTagGroup(CheckTag Tag) {
  if (Tag == 0 || Tag > tag::Last)
    return 0;
  // Heads must be ruled out first, or the search below would make each a member of the head before
  // it.
  for (CheckTag Head : GroupHeads)
    if (Head == Tag)
      return 0;
  // Heads are sorted and each member follows its head.
  CheckTag Group = 0;
  for (CheckTag Head : GroupHeads)
    if (Head < Tag)
      Group = Head;
  return Group;
}

// The range test comes first because getTagGroup returns 0 for heads: without it, 0 would pass as
// the ancestor of every head, and an unknown tag as its own ancestor.
bool isTagAncestorOfOrEqual(CheckTag Ancestor, CheckTag Tag) {
  if (Ancestor == 0 || Ancestor > tag::Last || Tag == 0 || Tag > tag::Last)
    return false;
  return Ancestor == Tag || getTagGroup(Tag) == Ancestor;
}

// The span views the static table rather than a copy, so callers need not keep anything alive; an
// unknown check gives an empty span.
std::span<const CheckTag> getCheckStandardTags(ZQCheckID Id) {
  if (!isKnownCheck(Id))
    return {};
  return StandardTags[Id - 1];
}

// Standard tags come first, then categories, then the excluded mark; getCheckTagsUnder passes this
// order on.
std::vector<CheckTag> getCheckTags(ZQCheckID Id) {
  std::vector<CheckTag> Tags;
  if (!isKnownCheck(Id))
    return Tags;
  for (CheckTag Tag : getCheckStandardTags(Id))
    Tags.push_back(Tag);
  for (CheckTag Tag : getCheckCategoryTags(Id))
    Tags.push_back(Tag);
  if (isCheckExcludedByDefault(Id))
    Tags.push_back(tag::ExcludedByDefault);
  return Tags;
}

// Members keep the order of the row, not of their values: the hardware tags of check 1 come out as
// 4, 2, 3. The excluded mark is itself a head with group 0, so asking for it as Group does not
// return it; isCheckTaggedWith finds it by equality.
std::vector<CheckTag> getCheckTagsUnder(ZQCheckID Id, CheckTag Group) {
  std::vector<CheckTag> Members;
  for (CheckTag Tag : getCheckTags(Id))
    if (getTagGroup(Tag) == Group)
      Members.push_back(Tag);
  return Members;
}

// Must draw on the same three sources as getCheckTags, so a source added there has to be added
// here as well.
bool isCheckTaggedWith(ZQCheckID Id, CheckTag Tag) {
  // The tags of getCheckTags, without building the list: reports ask this
  // several times for every check they show.
  if (!isKnownCheck(Id))
    return false;
  // The tag asked for is the ancestor and the carried one the descendant. Check 9 carries only 3
  // in its row, so that row matches a question for 3 or for its group head, but not for 2.
  auto Carries = [Tag](CheckTag Carried) { return isTagAncestorOfOrEqual(Tag, Carried); };
  std::span<const CheckTag> Standard = getCheckStandardTags(Id);
  std::span<const CheckTag> Categories = getCheckCategoryTags(Id);
  return std::any_of(Standard.begin(), Standard.end(), Carries) ||
         std::any_of(Categories.begin(), Categories.end(), Carries) ||
         (isCheckExcludedByDefault(Id) && Carries(tag::ExcludedByDefault));
}

} // namespace zq
