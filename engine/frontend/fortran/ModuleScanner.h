// The module structure of a Fortran source: the modules it defines and the
// modules it uses, read from its "module" and "use" statements.
#ifndef ZQ_FRONTEND_FORTRAN_MODULESCANNER_H
#define ZQ_FRONTEND_FORTRAN_MODULESCANNER_H

#include <string>
#include <vector>

namespace zq {

struct FortranModules {
  bool Readable = false;
  std::vector<std::string> Provides; // lower case, in order of definition
  std::vector<std::string> Uses;     // lower case, first use order, no duplicates
};

/// Scans a Fortran source file (free or fixed form).
FortranModules scanFortranModules(const std::string &Path);
/// Scans Fortran source text.
FortranModules scanFortranModuleText(const std::string &Text);

/// Whether a module comes with the compiler (iso_fortran_env, omp_lib, ...).
bool isIntrinsicModule(const std::string &Name);

} // namespace zq

#endif
