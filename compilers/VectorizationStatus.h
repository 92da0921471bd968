// What a compiler's vectorization report says about a loop, reduced to one
// status per message, and the verdict of a loop from all its messages.
#ifndef TALVO_COMPILERS_VECTORIZATIONSTATUS_H
#define TALVO_COMPILERS_VECTORIZATIONSTATUS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>
#include <string>

namespace talvo {

enum class VectorizationStatus : int32_t {
  Auto = 0,   ///< "auto": vectorized by the compiler
  NoVgen = 1, ///< the SIMD instruction generator does not support it
  NoCost = 2, ///< the cost model advises against it
  NoCtrl = 3, ///< complex control flow
  NoDep = 4,  ///< a dependence, real or assumed
  NoOutr = 5, ///< unsupported outer loop
  NoOthr = 6, ///< any other reason
  NoPrec = 7, ///< would risk a loss of precision
  NoUnrl = 8, ///< fully unrolled
  NoCall = 9, ///< replaced by a library call
  NotApplicable = 10, ///< nothing usable was said
};

enum class VectorizationClass : int32_t {
  NotVectorized = 0,
  Vectorized = 1,
  NotApplicable = 2,
};

/// The verdict of one loop; Mark is set when the loop was vectorized
/// although another message about it said "no".
struct LoopVectorizationStatus {
  VectorizationStatus status = VectorizationStatus::NotApplicable;
  bool mark = false;
};

llvm::StringRef getVectorizationStatusName(VectorizationStatus Status);
VectorizationClass getVectorizationStatusClass(VectorizationStatus Status);

/// The name, with "*" appended when the verdict is marked ("auto*").
std::string formatVectorizationStatus(const LoopVectorizationStatus &Status);

/// The status of one report message (the text after its position).
VectorizationStatus classifyVectorizationMessage(llvm::StringRef Message);

/// The verdict from the statuses of all messages at one position: the
/// status of highest rank, the earliest among equals.
LoopVectorizationStatus
combineVectorizationStatuses(llvm::ArrayRef<VectorizationStatus> Statuses);

/// The status of a SIMD scope that AutoFix verified, from its flag word and
/// scope kind.
VectorizationStatus getSimdScopeStatus(std::optional<uint32_t> Flags,
                                       uint8_t ScopeKind, bool Force);

} // namespace talvo

#endif
