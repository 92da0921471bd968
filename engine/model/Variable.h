// Variables and their types as the front ends find them, and the objects
// behind ZQOpaqueVariable, ZQOpaqueType, ZQOpaqueIdentifer and
// ZQOpaqueDataMember.
#ifndef ZQ_MODEL_VARIABLE_H
#define ZQ_MODEL_VARIABLE_H

#include "model/Position.h"
#include "model/SourceLanguage.h"

#include <memory>
#include <string>
#include <vector>

namespace zq {

/// VariableKind of the C interface.
enum VariableKind : int {
  KindScalar = 0,
  KindArray = 1,
  KindDynarray = 2,
  KindPointer = 3,
  KindDerived = 4,
  KindOther = 5,
};

/// A field of a C or C++ struct, or a component of a Fortran derived type.
struct FieldInfo {
  std::string Name; // Fortran: lower case
  bool Pointer = false;     // a C pointer, a Fortran pointer component
  bool Allocatable = false; // a Fortran allocatable component
  bool Array = false;       // an array (C: of fixed extent)
};

/// The type of a variable, shared by every handle that refers to it.
struct TypeInfo {
  bool Valid = true;
  VariableKind Kind = KindOther;
  bool Floating = false;    // the (element) type is a floating-point type
  std::string Spelling;     // as the front end prints it
  std::vector<long long> Extents; // constant array extents, outermost first (0 = unknown)
  // Fortran: the declared lower bound of each dimension with a known
  // extent (empty when every one is 1); C arrays start at 0.
  std::vector<long long> LowerBounds;
  // The fields of the struct or derived type the variable is, holds an
  // array of or points to, in declaration order; empty for other types and
  // where some fields are not known (a base class or parent type, a union,
  // type parameters).
  std::vector<FieldInfo> Fields;
};

/// One declared variable.
struct VarInfo {
  std::string Name;
  std::shared_ptr<const TypeInfo> Type;
  Language Lang = LangC;
  ZQOpaquePosition Declaration;
  bool IsParameter = false;
  bool IsGlobal = false;
  bool IsOptional = false; // Fortran: an optional dummy argument
  // C: the extents of an array that a function-like macro declares, as the
  // macro's expansion writes them ("N" of "DECLARE(a, N)" -> "a[N]"),
  // outermost first; empty where the declarator writes them itself.
  std::vector<std::string> MacroExtents;
};

using VarRef = std::shared_ptr<const VarInfo>;

/// Name comparison by the rules of the language: Fortran names ignore case.
bool sameName(Language Lang, const std::string &A, const std::string &B);

} // namespace zq

struct ZQOpaqueIdentifer {
  std::string Name;
  zq::Language Lang = zq::LangC;
};

struct ZQOpaqueType {
  std::shared_ptr<const zq::TypeInfo> Info;
};

struct ZQOpaqueVariable {
  zq::VarRef Info;
};

struct ZQOpaqueVariableList {
  std::vector<zq::VarRef> Items;
};

struct ZQOpaqueDataMember {
  std::string Name;
  zq::Language Lang = zq::LangC;
  std::shared_ptr<const zq::TypeInfo> Type;
};

#endif
