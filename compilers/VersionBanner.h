// Reading a compiler's kind and version from its version banner.
#ifndef TALVO_COMPILERS_VERSIONBANNER_H
#define TALVO_COMPILERS_VERSIONBANNER_H

#include "compilers/CompilerKind.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/VersionTuple.h"

#include <optional>
#include <string>

namespace talvo {

struct BannerVersion {
  /// The kind, refined by the banner (cc may turn out to be clang).
  SupportedCompilerKind kind;
  llvm::VersionTuple version;
  std::string line;
};

/// The arguments that make a compiler of Kind print its banner.
llvm::StringRef getVersionBannerArgument(SupportedCompilerKind Kind);

/// True when the banner of Kind comes on standard output, not standard error.
bool isVersionBannerOnStdout(SupportedCompilerKind Kind);

/// The first banner line that gives a version. Kind is the kind of the
/// compiler's name; the returned kind may differ, and Refined receives the
/// refined kind even when no line gives a version.
std::optional<BannerVersion> parseVersionBanner(SupportedCompilerKind Kind,
                                                llvm::StringRef Text,
                                                SupportedCompilerKind *Refined =
                                                    nullptr);

} // namespace talvo

#endif
