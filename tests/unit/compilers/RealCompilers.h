// Helpers for tests that run the compilers installed on the machine.
#ifndef TALVO_TESTS_UNIT_COMPILERS_REALCOMPILERS_H
#define TALVO_TESTS_UNIT_COMPILERS_REALCOMPILERS_H

#include "compilers/TargetCompilerCache.h"

namespace talvo {

/// A lookup of an installed compiler. A large compiler can need more than
/// the 1-second banner limit on a machine busy with parallel test runs, so
/// these lookups allow it a minute; the limit itself is tested with a
/// compiler that hangs.
inline TargetCompilerLookup lookUpInstalled(TargetCompilerCache &Store,
                                            llvm::StringRef Name,
                                            SourceLanguage Language) {
  Store.bannerTimeLimit = 60;
  return Store.getCompiler(Name, "", Language);
}

} // namespace talvo

#endif
