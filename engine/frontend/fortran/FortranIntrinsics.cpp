// The table of intrinsic procedures, and the named constants of the
// compiler's modules.
#include "frontend/fortran/FortranIntrinsics.h"

#include <set>

namespace zq {

namespace {

// Answers two questions by name alone: what kind of intrinsic procedure a name is and whether its
// result has a fixed numeric type, and whether a name is a constant of the compiler's modules.
// Both lookups compare exactly against lower-case names, so a caller has to pass the name in lower
// case. Neither knows about scopes: a user's own variable or procedure with a listed name matches
// too.
struct Entry {
  std::string_view Name;
  IntrinsicKind Kind;
  // Set when the result is real or complex whatever the arguments are, as for "sqrt" or "dble". No
  // row sets both this and Integer.
  bool Floating;
  // Set when the result is an integer whatever the arguments are, as for "size" or "nint". With
  // both flags false the type follows the arguments ("abs", "max", "sum") or is not numeric at all
  // ("allocated", "trim").
  bool Integer;
};

// Short names for the kinds, used in the rows below. The Effect rows are the intrinsic
// subroutines, which are called for what they store in their arguments and return no value.
constexpr IntrinsicKind M = IntrinsicKind::Math, C = IntrinsicKind::Conversion,
                        Q = IntrinsicKind::Inquiry, R = IntrinsicKind::Reduction,
                        E = IntrinsicKind::Effect;

// Specific names get their own rows because their type is fixed where the generic one's is not:
// "abs" sets neither flag, "dabs" sets Floating and "iabs" sets Integer. The search doesn't depend
// on the order of the rows, but a second row with the same name would never be reached.
constexpr Entry Table[] = {
    {"abs", M, false, false},          {"achar", C, false, false},
    {"acos", M, true, false},          {"acosh", M, true, false},
    {"aimag", M, true, false},         {"aint", M, true, false},
    {"all", R, false, false},          {"allocated", Q, false, false},
    {"amax1", M, true, false},         {"amin1", M, true, false},
    {"anint", M, true, false},         {"any", R, false, false},
    {"asin", M, true, false},          {"asinh", M, true, false},
    {"associated", Q, false, false},   {"atan", M, true, false},
    {"atan2", M, true, false},         {"atanh", M, true, false},
    {"bessel_j0", M, true, false},     {"bessel_j1", M, true, false},
    {"btest", C, false, false},        {"ceiling", C, false, true},
    {"char", C, false, false},         {"cmplx", C, true, false},
    {"conjg", M, true, false},         {"cos", M, true, false},
    {"cosh", M, true, false},          {"count", R, false, true},
    {"cpu_time", E, false, false},     {"dabs", M, true, false},
    {"dble", C, true, false},          {"dcos", M, true, false},
    {"dexp", M, true, false},          {"digits", Q, false, true},
    {"dim", M, false, false},          {"dlog", M, true, false},
    {"dmax1", M, true, false},         {"dmin1", M, true, false},
    {"dot_product", R, false, false},  {"dprod", M, true, false},
    {"dsin", M, true, false},          {"dsqrt", M, true, false},
    {"epsilon", Q, true, false},       {"erf", M, true, false},
    {"erfc", M, true, false},          {"exp", M, true, false},
    {"float", C, true, false},         {"floor", C, false, true},
    {"fraction", M, true, false},      {"gamma", M, true, false},
    {"huge", Q, false, false},         {"hypot", M, true, false},
    {"iabs", M, false, true},          {"iachar", C, false, true},
    {"iand", C, false, true},          {"ichar", C, false, true},
    {"ieor", C, false, true},          {"ifix", C, false, true},
    {"index", Q, false, true},         {"int", C, false, true},
    {"ior", C, false, true},           {"ishft", C, false, true},
    {"kind", Q, false, true},          {"lbound", Q, false, true},
    {"len", Q, false, true},           {"len_trim", Q, false, true},
    {"log", M, true, false},           {"log10", M, true, false},
    {"log_gamma", M, true, false},     {"logical", C, false, false},
    {"matmul", R, false, false},       {"max", M, false, false},
    {"maxloc", R, false, true},        {"maxval", R, false, false},
    {"merge", C, false, false},        {"min", M, false, false},
    {"minloc", R, false, true},        {"minval", R, false, false},
    {"mod", M, false, false},          {"modulo", M, false, false},
    {"nint", C, false, true},          {"norm2", R, true, false},
    {"present", Q, false, false},      {"product", R, false, false},
    {"random_number", E, false, false}, {"random_seed", E, false, false},
    {"real", C, true, false},          {"reshape", R, false, false},
    {"shape", Q, false, true},         {"sign", M, false, false},
    {"sin", M, true, false},           {"sinh", M, true, false},
    {"size", Q, false, true},          {"sngl", C, true, false},
    {"spread", R, false, false},       {"sqrt", M, true, false},
    {"sum", R, false, false},          {"system_clock", E, false, false},
    {"tan", M, true, false},           {"tanh", M, true, false},
    {"tiny", Q, true, false},          {"transpose", R, false, false},
    {"trim", C, false, false},         {"ubound", Q, false, true},
};

} // namespace

// Linear search; the first row with the name wins. "floor" gives Conversion with Integer set,
// "maxval" gives Reduction with neither flag.
IntrinsicInfo intrinsicOf(std::string_view Name) {
  for (const Entry &En : Table)
    if (En.Name == Name)
      return {En.Kind, En.Floating, En.Integer};
  // A name that is not in the table gives a default IntrinsicInfo, not an error.
  return {};
}

// The answer doesn't say which module the constant comes from, or whether the program unit uses
// that module.
bool isIntrinsicModuleConstant(std::string_view Name) {
  // Built once, on the first call, and shared by later calls. The views stay valid because they
  // point to string literals.
  static const std::set<std::string_view> Names = {
      // iso_c_binding: kinds, characters and null pointers.
      "c_int", "c_short", "c_long", "c_long_long", "c_signed_char", "c_size_t", "c_int8_t",
      "c_int16_t", "c_int32_t", "c_int64_t", "c_int_least8_t", "c_int_least16_t",
      "c_int_least32_t", "c_int_least64_t", "c_int_fast8_t", "c_int_fast16_t",
      "c_int_fast32_t", "c_int_fast64_t", "c_intmax_t", "c_intptr_t", "c_ptrdiff_t",
      "c_float", "c_double", "c_long_double", "c_float_complex", "c_double_complex",
      "c_long_double_complex", "c_bool", "c_char", "c_null_char", "c_alert", "c_backspace",
      "c_form_feed", "c_new_line", "c_carriage_return", "c_horizontal_tab", "c_vertical_tab",
      "c_null_ptr", "c_null_funptr",
      // iso_fortran_env.
      "atomic_int_kind", "atomic_logical_kind", "character_kinds", "character_storage_size",
      "error_unit", "file_storage_size", "input_unit", "int8", "int16", "int32", "int64",
      "integer_kinds", "iostat_end", "iostat_eor", "iostat_inquire_internal_unit",
      "logical_kinds", "numeric_storage_size", "output_unit", "real16", "real32", "real64",
      "real128", "real_kinds", "stat_failed_image", "stat_locked", "stat_locked_other_image",
      "stat_stopped_image", "stat_unlocked", "stat_unlocked_failed_image", "initial_team",
      "current_team", "parent_team"};
  return Names.count(Name) != 0;
}

} // namespace zq
