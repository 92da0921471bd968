// talvo-crash-trigger: a test program that crashes the way talvo would, with
// talvo's crash callbacks armed, so that the crash message and the crash
// reduction can be checked from the outside.
//
//   talvo-crash-trigger [OPTION]... [-- COMPILER ARG... FILE...]
//     --crash            crash at once
//     --crash-on=TEXT    crash when an input file holds TEXT
//     --record           record the invocation after "--" for the reduction
//     --with-exclude     record the command line that excludes the inputs
//
// The words before "--" are recorded as the tool's command line, as talvo
// records its own. Inputs are the words after "--" that name files.
#include "cli/CrashMessage.h"
#include "support/CrashContext.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/InitLLVM.h"
#include "llvm/Support/MemoryBuffer.h"

#include <string>
#include <vector>

using namespace llvm;
using namespace talvo;

namespace {

bool holds(StringRef Path, StringRef Text) {
  auto Buffer = MemoryBuffer::getFile(Path);
  return Buffer && (*Buffer)->getBuffer().contains(Text);
}

} // namespace

int main(int argc, char **argv) {
  InitLLVM X(argc, argv);
  installCrashCallbacks();

  std::vector<StringRef> ToolWords;
  std::vector<std::string> Invocation;
  bool AfterSeparator = false;
  for (int I = 0; I < argc; ++I) {
    StringRef Word = argv[I];
    if (!AfterSeparator && Word == "--")
      AfterSeparator = true;
    else if (AfterSeparator)
      Invocation.push_back(Word.str());
    else
      ToolWords.push_back(Word);
  }
  CrashContext &Context = CrashContext::get();
  Context.setToolArguments(ToolWords);

  std::vector<std::string> Inputs;
  for (size_t I = 1; I < Invocation.size(); ++I)
    if (Invocation[I - 1] != "-I" && sys::fs::is_regular_file(Invocation[I]))
      Inputs.push_back(Invocation[I]);

  bool Crash = false;
  for (StringRef Word : ToolWords) {
    if (Word == "--crash")
      Crash = true;
    if (Word.consume_front("--crash-on="))
      for (const std::string &Input : Inputs)
        Crash |= holds(Input, Word);
    if (Word == "--record" && !Invocation.empty()) {
      StringRef Compiler = Invocation.front();
      bool Fortran = Compiler.ends_with("flang") || Compiler.ends_with("fortran");
      std::vector<std::string> Arguments;
      for (size_t I = 1; I < Invocation.size(); ++I)
        if (!llvm::is_contained(Inputs, Invocation[I]))
          Arguments.push_back(Invocation[I]);
      Context.enterInvocation(Fortran ? 1 : 0, std::move(Arguments), Inputs);
    }
    if (Word == "--with-exclude") {
      std::optional<std::vector<std::string>> Exclude(
          std::vector<std::string>(ToolWords.begin(), ToolWords.end()));
      for (const std::string &Input : Inputs) {
        Exclude->push_back("--exclude");
        Exclude->push_back(Input);
      }
      Context.exchangeAnalyzedFiles(Exclude);
    }
  }
  if (Crash) {
    // A real fault: LLVM's handler returns into the faulting store, which
    // then ends the process with SIGSEGV once the handler is gone.
    volatile int *Null = nullptr;
    *Null = 1;
  }
  return 0;
}
