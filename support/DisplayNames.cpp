/*
 * Turns enumeration values into the fixed texts that reports and messages show. The enumeration
 * functions are plain switches over string literals, so their results need no owner and stay valid
 * for the whole run. A cast can produce a number that has no enumerator, so each switch also
 * settles what such a number reads as: the empty text in some, a catch-all name in others. The
 * last two functions ask the analysis library for the text instead.
 */
#include "support/DisplayNames.h"

#include "zq/Checks.h"
#include "zq/CompilerSupport.h"

using namespace llvm;

namespace talvo {

// None gives the empty text and NotApplicable gives "n/a", so the two stay distinct in the output.
StringRef getMemoryPatternName(MemoryPattern Value) {
  switch (Value) {
  case MemoryPattern::NotApplicable:
    return "n/a";
  case MemoryPattern::None:
    return "";
  case MemoryPattern::Linear:
    return "linear";
  case MemoryPattern::RowMajor:
    return "row-major";
  case MemoryPattern::ColMajor:
    return "col-major";
  case MemoryPattern::Other:
    return "other";
  }
  // Reached only by a number without an enumerator, such as 6. With no default case above,
  // compilers can warn when a new enumerator is left out of the switch.
  return "";
}

// This enumeration has no None, so an empty result comes only from an unlisted number.
// NotApplicable is 5 here but 0 among the memory patterns, so the numbers of the two cannot be
// exchanged.
StringRef getAccessPatternName(AccessPattern Value) {
  switch (Value) {
  case AccessPattern::Sequential:
    return "sequential";
  case AccessPattern::Strided:
    return "strided";
  case AccessPattern::Invariant:
    return "invariant";
  case AccessPattern::Indirect:
    return "indirect";
  case AccessPattern::NonSequential:
    return "non-sequential";
  case AccessPattern::NotApplicable:
    return "n/a";
  }
  return "";
}

StringRef getVariableKindName(VariableKind Value) {
  switch (Value) {
  case VariableKind::Scalar:
    return "scalar";
  case VariableKind::Array:
    return "array";
  case VariableKind::Dynarray:
    return "dynarray";
  case VariableKind::Pointer:
    return "pointer";
  case VariableKind::Derived:
    return "derived";
  case VariableKind::Other:
    return "other";
  }
  return "";
}

StringRef getSourceLanguageName(SourceLanguage Value) {
  switch (Value) {
  case SourceLanguage::C:
    return "C";
  case SourceLanguage::Cxx:
    return "C++";
  case SourceLanguage::Fortran:
    return "Fortran";
  // Further languages share this text, so it cannot be mapped back to one value.
  default:
    return "Other";
  }
}

// The brackets are part of the text, so callers add only separators. None keeps them, while an
// unlisted number gives no text at all.
StringRef getMessageSeverityName(MessageSeverity Value) {
  switch (Value) {
  case MessageSeverity::None:
    return "[]";
  case MessageSeverity::Verbose:
    return "[VERBOSE]";
  case MessageSeverity::Info:
    return "[INFO]";
  case MessageSeverity::Warning:
    return "[WARNING]";
  case MessageSeverity::Error:
    return "[ERROR]";
  case MessageSeverity::Fatal:
    return "[FATAL]";
  }
  return "";
}

// None and an unlisted number both give the empty text, so an empty result does not identify None.
StringRef getComputePatternName(ComputePattern Value) {
  switch (Value) {
  case ComputePattern::None:
    return "";
  case ComputePattern::Sequential:
    return "sequential";
  case ComputePattern::Forall:
    return "forall";
  case ComputePattern::Reduction:
    return "reduction";
  case ComputePattern::Sparse:
    return "sparse";
  case ComputePattern::Recurrence:
    return "recurrence";
  case ComputePattern::LoopCarriedDependencies:
    return "loop carried dependencies";
  case ComputePattern::NotApplicable:
    return "n/a";
  }
  return "";
}

// Short changes only the read and write forms; "n/a" and the empty text are the same either way.
StringRef getAccessKindName(AccessKind Value, bool Short) {
  switch (Value) {
  case AccessKind::NotApplicable:
    return "n/a";
  case AccessKind::None:
    return "";
  case AccessKind::Read:
    return Short ? "ro" : "read";
  case AccessKind::Write:
    return Short ? "wo" : "write";
  default: // ReadWrite, and the library's two further read-write values.
    return Short ? "rw" : "read/write";
  }
}

StringRef getAutoFixParadigmName(AutoFixParadigm Value) {
  switch (Value) {
  case AutoFixParadigm::Invalid:
    return "invalid";
  case AutoFixParadigm::MultiThreading:
    return "multi-threading";
  case AutoFixParadigm::Taskloop:
    return "taskloop";
  case AutoFixParadigm::Tasking:
    return "tasking";
  case AutoFixParadigm::Offloading:
    return "offloading";
  case AutoFixParadigm::OffloadingWithoutTeams:
    return "offloading without teams";
  case AutoFixParadigm::Simd:
    return "SIMD";
  case AutoFixParadigm::NativeParallelization:
    return "native parallelization";
  case AutoFixParadigm::LoopInterchange:
    return "loop interchange";
  case AutoFixParadigm::Modernization:
    return "modernization";
  }
  return "";
}

// These names are hyphenated and hold no spaces, unlike some paradigm names: LoopInterchange is
// "loop-interchange" here and "loop interchange" there.
StringRef getAutoFixKindName(AutoFixKind Value) {
  switch (Value) {
  case AutoFixKind::Unknown:
    return "unknown";
  case AutoFixKind::OmpParallelLoop:
    return "omp-parallel-loop";
  case AutoFixKind::OmpPrivatizedParallelLoop:
    return "omp-parallel-loop-with-privatization";
  case AutoFixKind::OmpParallelTasking:
    return "omp-parallel-tasking";
  case AutoFixKind::OmpParallelTaskloop:
    return "omp-parallel-taskloop";
  case AutoFixKind::OmpTargetParallelLoop:
    return "omp-target-parallel-loop";
  case AutoFixKind::OmpSimd:
    return "omp-simd";
  case AutoFixKind::AccParallelLoop:
    return "acc-parallel-loop";
  case AutoFixKind::NativeParallel:
    return "native-parallel";
  case AutoFixKind::ClangLoopVectorize:
    return "clang-loop-vectorize";
  case AutoFixKind::GnuIvdep:
    return "gnu-ivdep";
  case AutoFixKind::IntelIvdep:
    return "intel-ivdep";
  case AutoFixKind::LoopInterchange:
    return "loop-interchange";
  case AutoFixKind::InsertImplicitNone:
    return "insert-implicit-none";
  case AutoFixKind::InsertArgumentIntent:
    return "insert-argument-intent";
  case AutoFixKind::AdjustUseExprs:
    return "adjust-use-exprs";
  case AutoFixKind::AddExplicitSave:
    return "add-explicit-save";
  case AutoFixKind::SplitVariableInitialization:
    return "split-variable-initialization";
  }
  return "";
}

StringRef getIncompleteActionName(IncompleteAction Value) {
  switch (Value) {
  case IncompleteAction::None:
    return "none";
  case IncompleteAction::CheckProcedureNotCalledWithLiteralValues:
    return "check procedure not called with literal values";
  // Takes 2 and every other unlisted number, so 7 reads the same as OptimizeArrayRanges.
  default:
    return "optimize array ranges";
  }
}

// For Yes the caller's own pointer comes back uncopied, so that text must live as long as the
// result is used.
const char *TriState::format(const char *YesText) const {
  switch (V) {
  case Yes:
    return YesText ? YesText : "";
  case NotApplicable:
    return "n/a";
  default:
    return "";
  }
}

// The result refers to the library's characters without copying them; a null answer becomes an
// empty view.
StringRef getCheckTextId(ZQCheckID Id) {
  const char *Text = libzq_CheckID_getTextID(Id);
  return Text ? StringRef(Text) : StringRef();
}

// A null name becomes the empty text here too, so callers test for empty.
StringRef getSupportedCompilerKindName(int32_t Kind) {
  const char *Name = libzq_SupportedCompilerKind_getName(Kind);
  return Name ? StringRef(Name) : StringRef();
}


} // namespace talvo
