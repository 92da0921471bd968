// Enumerations of the analysis library that reach the tool's output, and the
// tool's own AutoFix paradigm. Those the library reports keep its numbering.
#ifndef TALVO_SUPPORT_ENGINEENUMS_H
#define TALVO_SUPPORT_ENGINEENUMS_H

#include "support/SourceLanguage.h"

#include <cstdint>

namespace talvo {

/// Memory layout pattern of a loop variable.
enum class MemoryPattern : int32_t {
  NotApplicable = 0,
  None = 1,
  Linear = 2,
  RowMajor = 3,
  ColMajor = 4,
  Other = 5
};

/// Access pattern of one use of a variable.
enum class AccessPattern : int32_t {
  Sequential = 0,
  Strided = 1,
  Invariant = 2,
  Indirect = 3,
  NonSequential = 4,
  NotApplicable = 5
};

/// Kind of a loop variable.
enum class VariableKind : int32_t {
  Scalar = 0,
  Array = 1,
  Dynarray = 2,
  Pointer = 3,
  Derived = 4,
  Other = 5
};

/// Severity of a message of the analysis library.
enum class MessageSeverity : int32_t {
  None = 0,
  Verbose = 1,
  Info = 2,
  Warning = 3,
  Error = 4,
  Fatal = 5
};

/// Compute pattern of a loop or a variable.
enum class ComputePattern : int32_t {
  None = 0,
  Sequential = 1,
  Forall = 2,
  Reduction = 3,
  Sparse = 4,
  Recurrence = 5,
  LoopCarriedDependencies = 6,
  NotApplicable = 7
};

/// Read and write kind of a variable; 5 and 6 read like ReadWrite.
enum class AccessKind : int32_t {
  NotApplicable = 0,
  None = 1,
  Read = 2,
  ReadWrite = 3,
  Write = 4
};

/// Family of an AutoFix rewrite.
enum class AutoFixParadigm : int32_t {
  Invalid = 0,
  MultiThreading = 1,
  Taskloop = 2,
  Tasking = 3,
  Offloading = 4,
  OffloadingWithoutTeams = 5,
  Simd = 6,
  NativeParallelization = 7,
  LoopInterchange = 8,
  Modernization = 9
};

/// One concrete AutoFix rewrite.
enum class AutoFixKind : int32_t {
  Unknown = 0,
  OmpParallelLoop = 1,
  OmpPrivatizedParallelLoop = 2,
  OmpParallelTasking = 3,
  OmpParallelTaskloop = 4,
  OmpTargetParallelLoop = 5,
  OmpSimd = 6,
  AccParallelLoop = 7,
  NativeParallel = 8,
  ClangLoopVectorize = 9,
  GnuIvdep = 10,
  IntelIvdep = 11,
  LoopInterchange = 12,
  InsertImplicitNone = 13,
  InsertArgumentIntent = 14,
  AdjustUseExprs = 15,
  AddExplicitSave = 16,
  SplitVariableInitialization = 17
};

/// Action left to the user after an AutoFix; values above the last read
/// like OptimizeArrayRanges.
enum class IncompleteAction : int32_t {
  None = 0,
  CheckProcedureNotCalledWithLiteralValues = 1,
  OptimizeArrayRanges = 2
};

/// Cell value of the loop and support tables.
struct TriState {
  enum Value : uint8_t { No = 0, Yes = 1, NotApplicable = 2 };
  Value V = No;

  constexpr TriState() = default;
  constexpr TriState(Value V) : V(V) {}

  /// For Yes the given text (empty when null), for NotApplicable "n/a", for
  /// No the empty text.
  const char *format(const char *YesText) const;
};

} // namespace talvo

#endif
