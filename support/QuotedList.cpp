/*
 * Writes the words in one pass, choosing each separator by position; the string form runs the
 * stream form into a local string.
 */
#include "support/QuotedList.h"

using namespace llvm;

namespace talvo {

void printQuotedList(raw_ostream &OS, ArrayRef<std::string> Words) {
  for (size_t I = 0; I < Words.size(); ++I) {
    // Three words get ", " before the second and " and " before the third; an empty list writes
    // nothing.
    if (I != 0)
      OS << (I + 1 == Words.size() ? " and " : ", ");
    OS << '\'' << Words[I] << '\'';
  }
}

std::string formatQuotedList(ArrayRef<std::string> Words) {
  std::string Text;
  raw_string_ostream OS(Text);
  printQuotedList(OS, Words);
  return Text;
}

} // namespace talvo
