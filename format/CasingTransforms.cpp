/*
 * Turns a word into the spelling that a casing style asks for. applyCasing handles the one style
 * that needs memory, using a map owned by the caller, and leaves the rest to applySimpleCasing,
 * which looks at the word alone.
 */
#include "format/CasingTransforms.h"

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
    // An empty word has no character to raise.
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

std::string applyCasing(StringRef Word, CasingStyle Casing,
                        StringMap<std::string> &FirstSpellings) {
  if (Casing != CasingStyle::FirstOccurrence || Word.empty())
    return applySimpleCasing(Word, Casing);
  // The lower-case key joins all spellings of a word, and try_emplace keeps an existing entry:
  // after "Foo", "FOO" also gives "Foo".
  return FirstSpellings.try_emplace(Word.lower(), Word.str()).first->second;
}

} // namespace talvo::format
