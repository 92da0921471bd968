/*
 * Builds a word in a requested casing and tests whether it already has it; both switches must
 * agree for every style, since hasSimpleCasing predicts whether applySimpleCasing would change the
 * word.
 */
#include "format/rules/CasingTransforms.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo::format {

std::string applySimpleCasing(StringRef Word, CasingStyle Casing) {
  switch (Casing) {
  case CasingStyle::Uppercase:
    return Word.upper();
  case CasingStyle::Lowercase:
    return Word.lower();
  case CasingStyle::Capitalized: {
    std::string Result = Word.lower();
    // ".and." gives ".And.": the capital follows a leading full stop.
    size_t At = Result.size() > 1 && Result[0] == '.' ? 1 : 0;
    // An empty word has no byte at index 0 to write.
    if (!Result.empty())
      Result[At] = toUpper(Result[At]);
    return Result;
  }
  case CasingStyle::Preserve:
  case CasingStyle::FirstOccurrence:
    break;
  }
  return Word.str();
}

bool hasSimpleCasing(StringRef Word, CasingStyle Casing) {
  switch (Casing) {
  case CasingStyle::Uppercase:
    // Digits and underscores are not lower case, so "X_1" passes.
    return llvm::none_of(Word, isLower);
  case CasingStyle::Lowercase:
    return llvm::none_of(Word, isUpper);
  case CasingStyle::Capitalized: {
    // The capital stands where applySimpleCasing puts it.
    size_t At = Word.size() > 1 && Word[0] == '.' ? 1 : 0;
    // ".AND." fails at index 2, where "N" should be lower case.
    for (size_t I = 0, N = Word.size(); I < N; ++I)
      if (I == At ? isLower(Word[I]) : isUpper(Word[I]))
        return false;
    return true;
  }
  case CasingStyle::Preserve:
  case CasingStyle::FirstOccurrence:
    break;
  }
  return true;
}

std::string applyCasing(StringRef Word, CasingStyle Casing,
                        StringMap<std::string> &FirstSpellings) {
  if (Casing != CasingStyle::FirstOccurrence || Word.empty())
    return applySimpleCasing(Word, Casing);
  // try_emplace keeps an existing entry, so "Foo" followed by "FOO" gives "Foo" both times, and
  // call order decides the spelling.
  return FirstSpellings.try_emplace(Word.lower(), Word.str()).first->second;
}

} // namespace talvo::format
