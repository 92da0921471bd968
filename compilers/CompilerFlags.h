// The flags talvo adds to target compiler invocations: OpenMP SIMD,
// maximum optimization and vectorization reports.
#ifndef TALVO_COMPILERS_COMPILERFLAGS_H
#define TALVO_COMPILERS_COMPILERFLAGS_H

#include "compilers/CompilerKind.h"
#include "compilers/CompilerVersion.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <vector>

typedef struct ZQOpaqueInvocation ZQOpaqueInvocation;

namespace talvo {

struct TargetCompilerInfo;

/// The flags of a report run, or why the compiler gives no report.
struct VectorizationReportFlags {
  bool available = false;
  llvm::SmallVector<const char *, 16> flags;
  /// NotApplicable, UnsupportedKind or BelowMinimum when not available.
  CompilerVersionStatus reason = CompilerVersionStatus::NotApplicable;
};

/// The flag that makes the compiler honour OpenMP SIMD directives; empty
/// when the kind has none.
llvm::StringRef getOpenMPSimdFlag(SupportedCompilerKind Kind);

/// Appends the kind's highest optimization flags after the user's own.
void appendMaxOptimizationFlags(std::vector<std::string> &Args,
                                SupportedCompilerKind Kind);

VectorizationReportFlags
getVectorizationReportFlags(const TargetCompilerInfo &Info);

/// The invocation's own arguments followed by the report flags; no value
/// when the invocation has no arguments or the compiler gives no report.
std::optional<std::vector<std::string>>
buildVectorizationReportArgs(ZQOpaqueInvocation *Invocation,
                             const TargetCompilerInfo &Info);

} // namespace talvo

#endif
