// Fortran's intrinsic procedures as the analysis sees them: which ones are
// floating-point math (one operation each in the counts, like the C math
// library), which ones only convert or inquire, and which ones have effects.
#ifndef ZQ_FRONTEND_FORTRAN_FORTRANINTRINSICS_H
#define ZQ_FRONTEND_FORTRAN_FORTRANINTRINSICS_H

#include <string_view>

namespace zq {

enum class IntrinsicKind {
  None,       // not an intrinsic
  Math,       // sqrt, exp, sin, abs, max, ...: one operation, no side effects
  Conversion, // int, real, dble, nint, ...: no operation of its own
  Inquiry,    // size, lbound, shape, allocated, kind, ...: reads no elements
  Reduction,  // sum, product, dot_product, matmul, maxval, ...: reads whole arrays
  Effect,     // random_number, cpu_time, system_clock, ...: writes its arguments
};

struct IntrinsicInfo {
  IntrinsicKind Kind = IntrinsicKind::None;
  // The result is floating-point whatever the arguments are (Conversion to
  // real, or a Math function that is always floating); otherwise the result
  // follows the arguments.
  bool FloatingResult = false;
  // The result is an integer whatever the arguments are.
  bool IntegerResult = false;
};

/// What a name (lower case) is as an intrinsic procedure.
IntrinsicInfo intrinsicOf(std::string_view Name);

/// Whether a name (lower case) is a named constant of the compiler's
/// modules iso_c_binding and iso_fortran_env (c_int, c_null_ptr, real64,
/// output_unit, ...).
bool isIntrinsicModuleConstant(std::string_view Name);

} // namespace zq

#endif
