// The object behind ZQOpaqueProject, and the data of the prescan events.
#ifndef ZQ_MODEL_PROJECT_H
#define ZQ_MODEL_PROJECT_H

#include "db/AnalysisDatabase.h"
#include "model/Message.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zq {
class FileHashes;
class Frontend;
struct FortranModules;
}

struct ZQOpaqueProject {
  ZQOpaqueProject();
  ~ZQOpaqueProject();
  /// The incremental analysis database, open after
  /// libzq_Project_openOrCreateDb succeeded.
  zq::db::AnalysisDatabase Database;
  // Front ends live as long as the project, so repeated visits reuse them.
  std::unique_ptr<zq::Frontend> CFrontend;
  std::unique_ptr<zq::Frontend> FortranFrontend;
  /// Threads of a visit; 0 for the default.
  unsigned Jobs = 0;
  /// Module scans that the next full visit takes instead of scanning those
  /// sources again (zq::EarlierScans); dropped by that visit.
  std::shared_ptr<const std::map<std::string, zq::FortranModules>> EarlierScans;
  /// The content hashes that reading the compilation database took, which
  /// the next full visit goes on with; dropped by that visit.
  std::shared_ptr<zq::FileHashes> EarlierHashes;
};

struct ZQOpaquePrescanInfo {
  int TargetsAndDeps = 0;
  std::vector<ZQOpaqueMessage> Messages;
};

#endif
