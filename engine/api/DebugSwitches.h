// The process-wide developer debug switches of the library.
#ifndef ZQ_API_DEBUGSWITCHES_H
#define ZQ_API_DEBUGSWITCHES_H

#include <string>
#include <vector>

namespace zq {

struct DebugSwitches {
  /// Console debug output is on.
  bool DebugEnabled = false;
  /// The debug types asked for; empty means every type.
  std::vector<std::string> DebugTypes;
  /// Debug output goes to standard output instead of standard error.
  bool DebugToStdout = false;
  bool DotKernels = false;
  bool ViewKernels = false;
  bool Stats = false;
  /// The internal modules to verify.
  std::vector<std::string> VerifiedModules;

  /// True when debug output of the given type is on.
  bool isDebugEnabled(const std::string &Type) const;
};

/// The switches of this process. Written while the tool parses its command
/// line, before any visit; read-only afterwards.
DebugSwitches &getDebugSwitches();

} // namespace zq

#endif
