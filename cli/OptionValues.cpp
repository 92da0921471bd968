/*
 * Turns option text into typed values, with an empty optional as the one sign of refusal; nothing
 * is printed here, so the caller words the error. The keyword readers match the whole text after
 * lower-casing it, and the number readers accept only a complete number above zero.
 */
#include "cli/OptionValues.h"

#include "llvm/ADT/StringSwitch.h"

#include <cmath>

using namespace llvm;

namespace talvo {

std::optional<int32_t> parseCheckLevelValue(StringRef Text) {
  std::string Lower = Text.lower();
  return StringSwitch<std::optional<int32_t>>(Lower)
      .Cases("1", "l1", "high", 1)
      .Cases("2", "l2", "medium", 2)
      .Cases("3", "l3", "low", 3)
      .Cases("4", "l4", "verylow", 4)
      .Default(std::nullopt);
}

std::optional<SourceLanguage> parseLanguageValue(StringRef Text) {
  std::string Lower = Text.lower();
  return StringSwitch<std::optional<SourceLanguage>>(Lower)
      .Case("c", SourceLanguage::C)
      .Case("c++", SourceLanguage::Cxx)
      .Case("fortran", SourceLanguage::Fortran)
      .Default(std::nullopt);
}

std::optional<int32_t> parsePositiveInt32(StringRef Text) {
  int32_t Value;
  // getAsInteger returns true on failure, which covers trailing text and overflow: "12x" and
  // "2147483648" stop there, while "-5" parses and falls to the last test.
  if (Text.starts_with("+") || Text.getAsInteger(10, Value) || Value <= 0)
    return std::nullopt;
  return Value;
}

std::optional<float> parsePositiveDecimal(StringRef Text) {
  // Only plain decimal forms: no hexadecimal, no "inf" or "nan" words.
  if (Text.empty() || Text.find_first_not_of("0123456789.eE+-") != StringRef::npos)
    return std::nullopt;
  double Value;
  if (Text.getAsDouble(Value))
    return std::nullopt;
  float Rounded = static_cast<float>(Value);
  // The range is tested after narrowing: "1e-60" is above zero as a double but rounds to 0 as a
  // float.
  if (!std::isfinite(Rounded) || !(Rounded > 0))
    return std::nullopt;
  return Rounded;
}

} // namespace talvo
