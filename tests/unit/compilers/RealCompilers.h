// Helpers for tests that run the compilers installed on the machine.
#ifndef TALVO_TESTS_UNIT_COMPILERS_REALCOMPILERS_H
#define TALVO_TESTS_UNIT_COMPILERS_REALCOMPILERS_H

#include "compilers/TargetCompilerCache.h"
#include "support/Subprocess.h"

#include "llvm/Support/Program.h"
#include "llvm/Support/raw_ostream.h"

namespace talvo {

/// Runs the compiler once without a time limit, so that its files are in
/// the page cache before a run with the 1-second banner limit. On a busy
/// machine a cold start of a large compiler can take longer than that.
inline void warmUpCompiler(llvm::StringRef Name) {
  llvm::ErrorOr<std::string> Path = llvm::sys::findProgramByName(Name);
  if (!Path)
    return;
  Subprocess Run;
  Run.program = *Path;
  Run.arguments.push_back("-v");
  llvm::raw_null_ostream Null;
  (void)Run.runCapturingOutput(Null, Null, nullptr);
}

/// A lookup of an installed compiler. The banner run has a 1-second limit,
/// which a large compiler can exceed on a machine busy with parallel test
/// runs; a failed detection is tried again on the next lookup, as in a run
/// that meets the compiler in several invocations.
inline TargetCompilerLookup lookUpInstalled(TargetCompilerCache &Store,
                                            llvm::StringRef Name,
                                            SourceLanguage Language) {
  warmUpCompiler(Name);
  TargetCompilerLookup Lookup;
  for (int Try = 0; Try < 20; ++Try) {
    Lookup = Store.getCompiler(Name, "", Language);
    if (Lookup.status != TargetCompilerStatus::CannotExecute)
      break;
  }
  return Lookup;
}

} // namespace talvo

#endif
