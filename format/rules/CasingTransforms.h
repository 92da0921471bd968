// Re-casing one word of Fortran source as a `Casing` setting asks. Letters
// are ASCII; every other byte, UTF-8 included, is kept, and the result has
// the word's length.
#ifndef TALVO_FORMAT_CASINGTRANSFORMS_H
#define TALVO_FORMAT_CASINGTRANSFORMS_H

#include "format/style/StyleConfig.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"

#include <string>

namespace talvo::format {

/// The word under \p Casing; FirstOccurrence keeps it as it is. For
/// keywords, operators, constants and inserted words.
std::string applySimpleCasing(llvm::StringRef Word, CasingStyle Casing);

/// applySimpleCasing would give \p Word back as it is: most words of a file
/// are cased as asked, which this tells without building their copy.
bool hasSimpleCasing(llvm::StringRef Word, CasingStyle Casing);

/// As applySimpleCasing, but FirstOccurrence gives the first spelling of
/// the word met in this file, recorded in \p FirstSpellings (keyed by the
/// lower-cased word). For identifiers.
std::string applyCasing(llvm::StringRef Word, CasingStyle Casing,
                        llvm::StringMap<std::string> &FirstSpellings);

} // namespace talvo::format

#endif
