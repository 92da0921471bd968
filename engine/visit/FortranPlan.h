// The Fortran module plan of a visit: which sources the selected
// invocations are, which other invocations provide the modules they use,
// and which modules nobody provides.
#ifndef ZQ_VISIT_FORTRANPLAN_H
#define ZQ_VISIT_FORTRANPLAN_H

#include "frontend/fortran/ModuleScanner.h"
#include "model/Invocation.h"
#include "model/Message.h"
#include "visit/FileHashes.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zq {

struct FortranPlan {
  // Fortran inputs of the selected invocations, absolute paths, in order.
  std::vector<std::string> Targets;
  // Fortran inputs of the invocations analysed as dependencies.
  std::vector<std::string> DependencyFiles;
  std::vector<ZQOpaqueModuleConfig *> Dependencies;
  // By scanKey: a source compiled with other options (macros) may use
  // other modules. Only ever looked up: its keys are long and share their
  // path's prefix, which a hash reads once where an ordered map's
  // comparisons read it at each level.
  std::unordered_map<std::string, FortranModules> Scans;
  std::set<std::string> Unreadable;              // paths
  std::map<std::string, std::string> ProviderOf; // module -> path
  // External procedure -> the path of the one source that defines it
  // (empty when several do).
  std::map<std::string, std::string> ProcedureProviderOf;
  std::vector<ZQOpaqueMessage> Messages;
  // The content hashes of the run, which those of the providers join.
  std::shared_ptr<FileHashes> Hashes = std::make_shared<FileHashes>();

  /// What a Fortran input's analysis depends on: each module it uses, and
  /// each external procedure of another source it calls, with its provider
  /// and the provider's content hash.
  std::string dependencyText(const ZQOpaqueInvocation &Inv, unsigned Input) const;

  /// The scan of a Fortran input of the invocation; null for other inputs.
  const FortranModules *scanOf(const ZQOpaqueInvocation &Inv, unsigned Input) const;

  /// Whether the prescan could read the source at Path.
  bool readable(const std::string &Path) const { return !Unreadable.count(Path); }

  /// The modules an invocation uses that no source of the project provides.
  std::vector<std::string> missingModules(const ZQOpaqueInvocation &Inv) const;
};

/// The key of input Input of an invocation among FortranPlan::Scans.
std::string scanKey(const ZQOpaqueInvocation &Inv, unsigned Input);

/// Scans made before a visit, of inputs of commands equal to those of the
/// visit's invocations (reading a compilation database scans its Fortran
/// sources to order them), by earlierScanKey.
using EarlierScans = std::map<std::string, FortranModules>;
/// scanKey with the executable in front, whose macros a scan depends on.
std::string earlierScanKey(const ZQOpaqueInvocation &Inv, unsigned Input);

/// The plan of a visit; the Fortran sources of All are scanned Jobs at a
/// time, but for those that Earlier holds. Hashes, when given, holds the
/// content hashes the run took so far.
FortranPlan planFortran(const std::vector<ZQOpaqueModuleConfig *> &All,
                        const std::vector<ZQOpaqueModuleConfig *> &Selected, unsigned Jobs = 1,
                        const EarlierScans *Earlier = nullptr,
                        std::shared_ptr<FileHashes> Hashes = nullptr);

} // namespace zq

#endif
