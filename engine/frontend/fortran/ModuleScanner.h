// The module structure of a Fortran source: the modules it defines and the
// modules it uses, read from its "module", "submodule" and "use"
// statements. One scanner serves the visit's prescan and the ordering of
// compilation-database entries.
#ifndef ZQ_FRONTEND_FORTRAN_MODULESCANNER_H
#define ZQ_FRONTEND_FORTRAN_MODULESCANNER_H

#include "model/Invocation.h"

#include <string>
#include <string_view>
#include <vector>

namespace zq {

struct FortranModules {
  bool Readable = false;
  std::vector<std::string> Provides; // lower case, in order of definition
  // Lower case, first use order, no duplicates; a submodule uses its parent
  // module. Modules used with "use, intrinsic" are left out.
  std::vector<std::string> Uses;
  // External procedures: subroutines and functions outside every module,
  // program and interface block; lower case, in order of definition.
  std::vector<std::string> Procedures;
  // The names the source calls with "call", lower case, first call order.
  std::vector<std::string> Calls;
};

/// How the scanner reads the text.
struct FortranSourceForm {
  bool FixedForm = false;
  // Fixed form: the columns that hold the statement (0: no limit).
  unsigned FixedLineLength = 72;
};

/// Scans Fortran source text, after preprocessing when the source needs it
/// (lines starting with "#" are skipped).
FortranModules scanFortranModuleText(std::string_view Text, FortranSourceForm Form);

/// Scans input Input of an invocation: its source form from the extension
/// and the command's options, preprocessed with the command's macros when
/// the input needs it (so a "use" inside "#ifdef" counts only when the
/// command selects it).
FortranModules scanFortranModules(const ZQOpaqueInvocation &Inv, unsigned Input);

/// Scans a file on its own, with no command: the source form and the need
/// for preprocessing come from its extension.
FortranModules scanFortranModules(const std::string &Path);

/// The source form of input Input of an invocation.
FortranSourceForm sourceFormOf(const ZQOpaqueInvocation &Inv, unsigned Input);

/// Whether a module comes with the compiler (iso_fortran_env, omp_lib, ...).
bool isIntrinsicModule(const std::string &Name);

} // namespace zq

#endif
