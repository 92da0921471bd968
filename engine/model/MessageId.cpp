// Unsupported features and their descriptions.
#include "model/MessageId.h"

namespace zq {

namespace {
// Indexed by the feature's number, so the order must follow the enumeration; slot 0 is None.
constexpr const char *FeatureDescriptions[] = {
    nullptr,
    "goto statement",
    "inline assembly",
    "setjmp/longjmp",
    "call through a function pointer",
    "variable-length array",
    "exception handling",
    "recursive call",
    "Fortran source that cannot be analysed",
    "EQUIVALENCE statement",
    "computed GOTO",
    "COMMON block",
    "arithmetic IF",
    "ENTRY statement",
    "assigned GOTO",
    "statement function",
};
// Compares the counts only; two swapped descriptions would still compile.
static_assert(sizeof(FeatureDescriptions) / sizeof(FeatureDescriptions[0]) ==
                  static_cast<int>(UnsupportedFeature::Last) + 1,
              "one description per unsupported feature");
} // namespace

// Identifiers 1001 to 1015 give features 1 to 15; 1000 itself and the general identifiers below it
// give None.
UnsupportedFeature unsupportedFeatureOf(int Id) {
  int F = Id - FirstUnsupportedFeature;
  if (F <= 0 || F > static_cast<int>(UnsupportedFeature::Last))
    return UnsupportedFeature::None;
  return static_cast<UnsupportedFeature>(F);
}

// Takes the feature's number, not its message identifier: 4 has a description, 1004 gives null.
const char *describeUnsupportedFeature(int Feature) {
  if (Feature <= 0 || Feature > static_cast<int>(UnsupportedFeature::Last))
    return nullptr;
  return FeatureDescriptions[Feature];
}

} // namespace zq
