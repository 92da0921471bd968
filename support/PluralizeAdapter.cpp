/*
 * Writes the stored noun into a formatv message; a count of 0 takes the plural, and the style text
 * of the replacement is ignored.
 */
#include "support/PluralizeAdapter.h"

using namespace llvm;

namespace zq {

void PluralizeAdapter::formatNoun(raw_ostream &OS) const {
  if (Count == 1)
    OS << Item;
  else if (Plural)
    OS << *Plural;
  else
    OS << Item << 's';
}

void PluralizeAdapter::format(raw_ostream &OS, StringRef) { formatNoun(OS); }

} // namespace zq
