// An identified target compiler and the outcome of looking one up.
#ifndef TALVO_COMPILERS_TARGETCOMPILER_H
#define TALVO_COMPILERS_TARGETCOMPILER_H

#include "compilers/CompilerKind.h"
#include "compilers/CompilerVersion.h"

#include "llvm/Support/VersionTuple.h"

#include <cstdint>
#include <string>

namespace llvm {
class raw_ostream;
}

namespace talvo {

enum class TargetCompilerStatus : int32_t {
  Identified = 0,
  NoCompiler = 1,
  DoesNotExist = 2,
  NotFound = 3,
  IsDirectory = 4,
  NotExecutable = 5,
  CannotExecute = 6,
  NotIdentified = 7,
  NotSupported = 8,
  LanguageNotSupported = 9,
  VersionNotTested = 10,
  UnspecifiedProblem = 11,
};

/// One identified compiler; owned by the compiler store.
struct TargetCompilerInfo {
  /// Kind after the banner check (cc may turn out to be clang).
  SupportedCompilerKind kind = SupportedCompilerKind::None;
  llvm::VersionTuple version;
  /// Kind name and version, e.g. "gcc-12.2.0".
  std::string displayName;
  /// The compiler exactly as the invocation named it.
  std::string name;
  /// The resolved absolute path; the program that is run.
  std::string path;
  /// The banner line the version was read from.
  std::string versionLine;

  CompilerVersionStatus classifyVersion() const {
    return classifyCompilerVersion(kind, version);
  }
};

/// Whether talvo relies on this compiler: from the first tested version of
/// its family on (with report flags), and always for the unsupported kinds.
bool isCompilerVersionAccepted(const TargetCompilerInfo &Info);

struct TargetCompilerLookup {
  bool hasProblem = true;
  /// The compiler in the store when Identified; borrowed.
  TargetCompilerInfo *info = nullptr;
  TargetCompilerStatus status = TargetCompilerStatus::NoCompiler;
  /// The name or path the problem message shows; empty when Identified.
  std::string path;
  SourceLanguage language = SourceLanguage::Other;

  /// Writes the message of a problem followed by the supported compiler
  /// families. With CheckReport, an identified compiler that gives no
  /// vectorization report is a problem too. True when nothing was wrong.
  bool printProblem(llvm::raw_ostream &OS, bool CheckReport) const;
};

} // namespace talvo

#endif
