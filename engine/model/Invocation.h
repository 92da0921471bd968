// The objects behind ZQOpaqueInvocation and ZQOpaqueModuleConfig: one
// compiler command of the project, as the analysis understands it.
#ifndef ZQ_MODEL_INVOCATION_H
#define ZQ_MODEL_INVOCATION_H

#include "model/LentString.h"
#include "model/SourceLanguage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ZQOpaqueInvocation {
  std::string Executable;
  // Every argument after the executable, inputs included.
  std::vector<std::string> Args;
  // The working directory of the command; absent = the process's.
  std::optional<std::string> Directory;
  // The source inputs as the command line spells them, and their languages.
  std::vector<std::string> Inputs;
  std::vector<zq::Language> InputLanguages;
  zq::Language Lang = zq::LangOther;
  // Set by a visit that analyses the invocation only for the modules it provides.
  bool IsDependency = false;
  // Whether a Fortran input defines a module; computed on first request.
  mutable std::optional<bool> ProvidesModules;
  // The directory and the inputs as the string handles the tool asks for,
  // made once: visitors ask for them at many events of the invocation.
  zq::LentString DirectoryHandle;
  std::vector<zq::LentString> InputHandles;

  /// The absolute, normalised path of input I.
  std::string inputPath(unsigned I) const;
  /// The working directory to resolve relative paths against.
  std::string workingDirectory() const;
};

struct ZQOpaqueModuleConfig {
  std::vector<std::string> Words;
  std::optional<std::string> Directory;
  bool DevMode = false;
  // Null when the words compile no source.
  std::unique_ptr<ZQOpaqueInvocation> Invocation;
};

namespace zq {

/// Understands a compiler command (the executable first). Returns null when
/// the words are empty, name no compiler driver, or only link objects.
std::unique_ptr<ZQOpaqueInvocation>
parseInvocation(const std::vector<std::string> &Words,
                const std::optional<std::string> &Directory);

/// Whether a program name (with or without directory, version suffix or
/// target prefix) is a C, C++ or Fortran compiler driver.
bool isCompilerDriver(const std::string &Executable);

/// The optimisation flags of a command for a SupportedCompilerKind, in order.
std::vector<std::string> optimizationFlags(const ZQOpaqueInvocation &Inv, int CompilerKind);

/// A driver's name without directory, target prefix and version suffix,
/// "/usr/bin/x86_64-linux-gnu-gfortran-12" -> "gfortran", and the version
/// ("12", "12.2" or empty).
struct DriverIdentity {
  std::string Name;
  std::string Version;
};
DriverIdentity identifyDriver(std::string_view Executable);

/// Whether a driver (as identifyDriver names it) runs GNU Fortran: gfortran,
/// or the fNN names and MPI wrappers that default to it on the systems we
/// serve.
bool isGnuFortranDriver(std::string_view Name);

/// Whether the command's driver runs GNU Fortran.
bool compilesWithGnuFortran(const ZQOpaqueInvocation &Inv);

/// Whether the command enables OpenMP (and with it OpenMP SIMD).
bool enablesOpenMPSimd(const ZQOpaqueInvocation &Inv);

/// An absolute path with no "." or ".." components.
std::string normalizePath(const std::string &Path, const std::string &Base);

/// Whether Path is absolute and what normalizePath gives for it: no empty,
/// "." or ".." component and no separator at its end.
bool isNormalAbsolutePath(std::string_view Path);

} // namespace zq

#endif
