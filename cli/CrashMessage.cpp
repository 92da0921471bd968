#include "cli/CrashMessage.h"

#include "cli/OptionTable.h"
#include "cli/ParsedArguments.h"
#include "support/CrashContext.h"
#include "support/CrashReduction.h"
#include "support/ShellQuoting.h"

#include "BuildSettings.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Option/Arg.h"
#include "llvm/Support/PrettyStackTrace.h"
#include "llvm/Support/Signals.h"
#include "llvm/Support/raw_ostream.h"

#include <atomic>

using namespace llvm;

namespace talvo {

namespace {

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
// front of it; they stay silent until start-up arms them. Adding a callback
// installs LLVM's signal handlers once and for all, so the closed-pipe exit
// that main asks of InitLLVM (status 74, never SIGPIPE) is chosen here too.
[[maybe_unused]] const bool CallbacksRegistered = [] {
  sys::SetOneShotPipeSignalFunction(sys::DefaultOneShotPipeSignalHandler);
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
        "talvo crashed by using the '"
     << getOptionSpelling(OptionID::Exclude) << "' filter:\n  ";
  OS << joinShellQuoted(*Exclude) << '\n';
}

void installCrashCallbacks() {
  setBugReportMsg("");
  CallbacksArmed = true;
}

} // namespace talvo

namespace talvo {

void recordCommandLineForCrash(const ParsedArguments &Arguments) {
  // The echo's own words, cut before the compiler part: a re-split of the
  // printed text could cut inside a value that happens to be "--".
  SmallVector<std::string, 32> Words;
  auto RerunOnly = [](void *, OptionID ID) { return isRerunOption(ID); };
  size_t CompilerStart = Arguments.collectCommandLine(
      Words, Arguments.getSubcommand(), {}, std::nullopt, RerunOnly, nullptr,
      /*Style=*/1);
  SmallVector<StringRef, 32> Refs(Words.begin(),
                                  Words.begin() + CompilerStart);
  CrashContext::get().setToolArguments(Refs);
}

} // namespace talvo
