/*
 * Translates between check numbers and their text identifiers and sorts the numbers into classes.
 * Both directions use one table in which the identifier of check N is at index N - 1, and the
 * classes are consecutive ranges of the same numbers, so the order of the table matters to all
 * three lookups.
 */
#include "checks/CheckIdentity.h"

#include <cstddef>
#include <iterator>

namespace zq {
namespace {

// Identifiers are dense; the numbers in their texts have gaps.
constexpr const char *TextIds[] = {
    "ZQR001", "ZQR002", "ZQR003", "ZQR004", "ZQR005", "ZQR006", "ZQR007",
    "ZQR008", "ZQR009", "ZQR012", "ZQR013", "ZQR014", "ZQR015", "ZQR016",
    "ZQR017", "ZQR018", "ZQR019", "ZQR020", "ZQR021", "ZQR022", "ZQR023",
    "ZQR024", "ZQR025", "ZQR026", "ZQR027", "ZQR028", "ZQR029", "ZQR030",
    "ZQR031", "ZQR032", "ZQR034", "ZQR035", "ZQR036", "ZQR037", "ZQR039",
    "ZQR040", "ZQR042", "ZQR043", "ZQR044", "ZQR045", "ZQR046", "ZQR048",
    "ZQR049", "ZQR050", "ZQR051", "ZQR052", "ZQR053", "ZQR054", "ZQR055",
    "ZQR056", "ZQR057", "ZQR060", "ZQR063", "ZQR068", "ZQR069", "ZQR070",
    "ZQR071", "ZQR072", "ZQR073", "ZQR074", "ZQR075", "ZQR079", "ZQR080",
    "ZQR081", "ZQR082", "ZQR083", "ZQR085", "ZQR086", "ZQR087", "ZQR088",
    "ZQR089", "ZQD002", "ZQD003", "ZQD004", "ZQD005", "ZQD006", "ZQD007",
    "ZQD008", "ZQD009", "ZQD010", "ZQD011", "RMK010", "RMK012", "RMK013",
    "RMK014", "RMK015", "RMK016"};
// Keeps Id - 1 within the table for every known check; a wrong order or a shifted class boundary
// is not caught here.
static_assert(std::size(TextIds) == LastCheckID);

// ZQD002 is entry 72 and RMK010 entry 82, so an entry inserted before them must move these limits
// too.
constexpr ZQCheckID FirstDefect = 72;
constexpr ZQCheckID FirstRemark = 82;

char toUpperAscii(char C) { return (C >= 'a' && C <= 'z') ? C - 'a' + 'A' : C; }

// Only Text is folded, so Upper must already be in upper case.
bool equalsIgnoringCase(std::string_view Text, std::string_view Upper) {
  if (Text.size() != Upper.size())
    return false;
  for (std::size_t I = 0; I < Text.size(); ++I)
    if (toUpperAscii(Text[I]) != Upper[I])
      return false;
  return true;
}

} // namespace

const char *getCheckTextId(ZQCheckID Id) {
  return isKnownCheck(Id) ? TextIds[Id - 1] : nullptr;
}

// The whole text must match: "zqd002" gives 72, while "ZQR010", which falls in a gap of the
// numbering, gives 0.
ZQCheckID parseCheckTextId(std::string_view Text) {
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    if (equalsIgnoringCase(Text, TextIds[Id - 1]))
      return Id;
  return 0;
}

CheckClass getCheckClass(ZQCheckID Id) {
  if (!isKnownCheck(Id))
    return CheckClass::Unknown;
  // Tested from the highest range down: 82 is a remark, 81 a defect and 71 a recommendation.
  if (Id >= FirstRemark)
    return CheckClass::Remark;
  if (Id >= FirstDefect)
    return CheckClass::Defect;
  return CheckClass::Recommendation;
}

} // namespace zq
