#include "cli/CrashMessage.h"

#include "support/CrashContext.h"
#include "support/CrashReduction.h"

#include "BuildSettings.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/PrettyStackTrace.h"
#include "llvm/Support/Signals.h"
#include "llvm/Support/raw_ostream.h"

#include <atomic>

using namespace llvm;

namespace talvo {

namespace {

// A word as a POSIX shell reads it back: plain words as they are, every
// other word in single quotes, so that a pasted line runs nothing else.
void printShellWord(raw_ostream &OS, StringRef Word) {
  auto IsPlain = [](char C) {
    return isAlnum(C) || StringRef("_@%+=:,./-").contains(C);
  };
  if (!Word.empty() && llvm::all_of(Word, IsPlain)) {
    OS << Word;
    return;
  }
  OS << '\'';
  for (char C : Word) {
    if (C == '\'')
      OS << "'\\''";
    else
      OS << C;
  }
  OS << '\'';
}

std::atomic<bool> CallbacksArmed{false};

void reduceCrashWhenArmed(void *Cookie) {
  if (CallbacksArmed)
    autoreduceCrash(Cookie);
}

void printCrashMessageWhenArmed(void *) {
  if (CallbacksArmed)
    printCrashMessage();
}

// LLVM runs crash callbacks in the order they were added, and InitLLVM adds
// its stack dump first thing in main. Adding ours before main puts them in
// front of it; they stay silent until start-up arms them.
[[maybe_unused]] const bool CallbacksRegistered = [] {
  sys::AddSignalHandler(reduceCrashWhenArmed, nullptr);
  sys::AddSignalHandler(printCrashMessageWhenArmed, nullptr);
  return true;
}();

} // namespace

void printCrashMessage() {
  raw_ostream &OS = errs();
  OS << "An internal error has occurred. Please send the following "
        "information to "
     << TALVO_SUPPORT_CONTACT << " with the offending code if possible.\n\n"
     << "Package: " << TALVO_PACKAGE_NAME << '\n'
     << "Revision: " << TALVO_REVISION_TEXT << '\n';
  const std::optional<std::vector<std::string>> &Exclude =
      CrashContext::get().excludeCommandLine;
  if (!Exclude)
    return;
  OS << "\nYou can try to exclude the file that was under analysis when "
        "talvo crashed by using the '--exclude' filter:\n  ";
  ListSeparator Blank(" ");
  for (const std::string &Word : *Exclude) {
    OS << Blank;
    printShellWord(OS, Word);
  }
  OS << '\n';
}

void installCrashHandlers() {
  setBugReportMsg("");
  CallbacksArmed = true;
}

} // namespace talvo
