/*
 * Writes a count, a space and its noun, ignoring the style.
 */
#include "support/NumberPluralizeAdapter.h"

using namespace llvm;

namespace talvo {

void NumberPluralizeAdapter::format(raw_ostream &OS, StringRef) {
  OS << Count << ' ';
  formatNoun(OS);
}

} // namespace talvo
