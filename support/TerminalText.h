// Text from sources, compilers and the analysis library shown on a terminal
// without letting its control characters drive the terminal.
#ifndef TALVO_SUPPORT_TERMINALTEXT_H
#define TALVO_SUPPORT_TERMINALTEXT_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

namespace talvo {

/// True when text written to OS ends up on a terminal: OS itself is one, or
/// it is a console stream over the standard output of a terminal.
bool isTerminalOutput(const llvm::raw_ostream &OS);

/// Writes Text; with Escape, every control character but tab is shown in
/// caret notation ("^[" for escape, "^?" for delete).
void printControlSafe(llvm::raw_ostream &OS, llvm::StringRef Text, bool Escape);

} // namespace talvo

#endif
