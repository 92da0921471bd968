/*
 * Writes the held duration through printDuration, ignoring style text in the placeholder.
 */
#include "format/command/DurationFormatAdapter.h"

using namespace llvm;

namespace talvo::format {

void DurationFormatAdapter::format(raw_ostream &OS, StringRef) {
  printDuration(Item, OS, Testable);
}

} // namespace talvo::format
