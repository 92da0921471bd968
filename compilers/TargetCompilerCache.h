// The run's store of identified target compilers.
#ifndef TALVO_COMPILERS_TARGETCOMPILERCACHE_H
#define TALVO_COMPILERS_TARGETCOMPILERCACHE_H

#include "compilers/TargetCompiler.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"

#include <deque>
#include <string>

typedef struct ZQOpaqueInvocation ZQOpaqueInvocation;

namespace talvo {

/// One per run. Every lookup goes through it, so each usable executable is
/// run at most once for its version banner. Only identified compilers are
/// kept; a failed detection is tried again on the next lookup.
class TargetCompilerCache {
public:
  /// TALVO_BANNER_TIMEOUT, in seconds, replaces the banner time limit.
  TargetCompilerCache();
  TargetCompilerCache(const TargetCompilerCache &) = delete;
  TargetCompilerCache &operator=(const TargetCompilerCache &) = delete;

  /// Resolves Name (on PATH, then against BaseDirectory) and identifies the
  /// compiler for Language.
  TargetCompilerLookup getCompiler(llvm::StringRef Name,
                                   llvm::StringRef BaseDirectory,
                                   SourceLanguage Language);

  /// Records never move once stored: lookups hand out pointers to them.
  std::deque<TargetCompilerInfo> compilers;
  llvm::StringMap<TargetCompilerInfo *> byPath;
  /// Seconds a compiler gets to print its version banner before it is
  /// killed and reported as not executable.
  unsigned bannerTimeLimit = DefaultBannerTimeLimit;

  static constexpr unsigned DefaultBannerTimeLimit = 1;
};

/// The absolute path of a compiler name: a bare name is looked up on PATH
/// only (empty when it is not there); a name with a directory separator is
/// made absolute against BaseDirectory. Empty for an empty name.
std::string resolveCompilerPath(llvm::StringRef Name,
                                llvm::StringRef BaseDirectory);

/// Examines the file at Path and runs it once for its version banner. On
/// success the new record is already in the store.
TargetCompilerLookup detectTargetCompiler(TargetCompilerCache &Store,
                                          llvm::StringRef GivenName,
                                          llvm::StringRef Path,
                                          SourceLanguage Language);

/// The compiler of an invocation of the analysis library.
TargetCompilerLookup getInvocationCompiler(TargetCompilerCache &Store,
                                           ZQOpaqueInvocation *Invocation);

} // namespace talvo

#endif
