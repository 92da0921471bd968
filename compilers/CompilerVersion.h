// The compiler versions talvo was tested with, per family, and the verdict
// of a version against them.
#ifndef TALVO_COMPILERS_COMPILERVERSION_H
#define TALVO_COMPILERS_COMPILERVERSION_H

#include "compilers/CompilerKind.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/VersionTuple.h"

#include <cstdint>

namespace talvo {

enum class CompilerVersionStatus : int32_t {
  InRange = 0,         ///< between the first and last tested version
  NotApplicable = 1,   ///< the kind has no family (None, Flang)
  UnsupportedKind = 2, ///< the kind belongs to no tested family
  BelowMinimum = 3,
  AboveTested = 4,
};

llvm::ArrayRef<llvm::VersionTuple> getGnuTestedVersions();
llvm::ArrayRef<llvm::VersionTuple> getLlvmTestedVersions();
llvm::ArrayRef<llvm::VersionTuple> getIntelLegacyTestedVersions();
llvm::ArrayRef<llvm::VersionTuple> getOneApiTestedVersions();
llvm::ArrayRef<llvm::VersionTuple> getMicrosoftTestedVersions();

/// The LLVM version an Apple clang version corresponds to.
llvm::VersionTuple getLlvmVersionOfAppleClang(const llvm::VersionTuple &Apple);

/// Where Version of a compiler of Kind lies against its family's tested
/// versions.
CompilerVersionStatus classifyCompilerVersion(SupportedCompilerKind Kind,
                                              const llvm::VersionTuple &Version);

} // namespace talvo

#endif
