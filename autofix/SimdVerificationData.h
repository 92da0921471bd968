// What the SIMD verification of compiler-driven mode records: how each
// file's compiler is run, every loop the visit entered, and the comparison
// row of each loop (compiler before, talvo's SIMD verdict, compiler after).
#ifndef TALVO_AUTOFIX_SIMDVERIFICATIONDATA_H
#define TALVO_AUTOFIX_SIMDVERIFICATIONDATA_H

#include "compilers/VectorizationStatus.h"
#include "support/FilePosition.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

struct TargetCompilerInfo;

/// Whether an invocation enables the OpenMP SIMD directives.
enum : uint8_t {
  OpenMpSimdOff = 0,
  OpenMpSimdOn = 1,
  OpenMpSimdUnknown = 2,
};

/// How one invocation of a file is compiled with the vectorization report.
struct SimdCompilerRun {
  const TargetCompilerInfo *compiler = nullptr;
  llvm::SmallString<64> directory;
  std::vector<std::string> arguments;
  /// The inputs as the invocation names them.
  std::vector<std::string> inputs;
  uint8_t openMpSimdState = OpenMpSimdOff;
  /// The file's directory is not writable: it was not verified.
  bool verificationSkipped = false;
};

/// One loop scope the visit entered.
struct SimdScopeRecord {
  std::optional<FilePosition> loopLocation;
  int loopDepth = 0;
  bool vectorizedByCompiler = false;
};

enum class SimdOutcome : int32_t { Skipped = 0, Auto = 1, Yes = 2, No = 3 };

enum class SimdVerificationOutcome : int32_t {
  Vectorized = 0,
  NotVectorized = 1,
  NotReported = 2,
  NotVerified = 3,
  NotApplicable = 4,
};

struct SimdComparisonRow {
  std::optional<FilePosition> loopLocation;
  int loopDepth = 0;
  /// Null when the loop's file has no compiler run.
  const TargetCompilerInfo *compiler = nullptr;
  uint8_t openMpSimdState = OpenMpSimdOff;
  FilePosition verifiedLocation{"", "", 0, 0};
  LoopVectorizationStatus compilerStatus;
  SimdOutcome simdOutcome = SimdOutcome::Skipped;
  VectorizationStatus simdNoReason = VectorizationStatus::NotApplicable;
  SimdVerificationOutcome verificationOutcome =
      SimdVerificationOutcome::NotApplicable;
};

/// Runs by absolute source path.
using SimdCompilerRunMap =
    llvm::StringMap<llvm::SmallVector<SimdCompilerRun, 1>>;

struct SimdVerificationData {
  SimdCompilerRunMap simdCompilerRuns;
  std::vector<SimdScopeRecord> simdScopes;
  std::vector<SimdComparisonRow> simdComparisons;
};

} // namespace talvo

#endif
