/*
 * Decides whether output reaches a terminal and rewrites control bytes for it, copying the runs
 * between them unchanged.
 */
#include "support/TerminalText.h"

#include "llvm/Support/Process.h"

using namespace llvm;

namespace talvo {

bool isTerminalOutput(const raw_ostream &OS) {
  return OS.is_displayed() || sys::Process::StandardOutIsDisplayed();
}

void printControlSafe(raw_ostream &OS, StringRef Text, bool Escape) {
  if (!Escape) {
    OS << Text;
    return;
  }
  size_t Start = 0;
  for (size_t I = 0, E = Text.size(); I != E; ++I) {
    // Unsigned, so UTF-8 bytes from 0x80 up pass; 0x1b ^ 0x40 gives '['.
    unsigned char C = Text[I];
    if ((C >= 0x20 && C != 0x7f) || C == '\t')
      continue;
    OS << Text.slice(Start, I) << '^' << static_cast<char>(C ^ 0x40);
    Start = I + 1;
  }
  OS << Text.drop_front(Start);
}

} // namespace talvo
