// Readers of the option values that validation turns into typed fields.
#ifndef TALVO_CLI_OPTIONVALUES_H
#define TALVO_CLI_OPTIONVALUES_H

#include "support/SourceLanguage.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>

namespace talvo {

/// --level: "1", "l1", "high" ... "4", "l4", "verylow", in any case.
std::optional<int32_t> parseCheckLevelValue(llvm::StringRef Text);

/// --lang: "c", "c++" or "fortran", in any case.
std::optional<SourceLanguage> parseLanguageValue(llvm::StringRef Text);

/// A decimal integer above 0 that fits in 32 bits signed; no sign, no blank.
std::optional<int32_t> parsePositiveInt32(llvm::StringRef Text);

/// A decimal number above 0, taken in full and rounded to single precision;
/// values that round to 0 or to infinity are refused.
std::optional<float> parsePositiveDecimal(llvm::StringRef Text);

} // namespace talvo

#endif
