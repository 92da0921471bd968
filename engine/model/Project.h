// The object behind ZQOpaqueProject, and the data of the prescan events.
#ifndef ZQ_MODEL_PROJECT_H
#define ZQ_MODEL_PROJECT_H

#include "db/AnalysisDatabase.h"
#include "model/Message.h"

#include <memory>
#include <vector>

namespace zq {
class Frontend;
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
};

struct ZQOpaquePrescanInfo {
  int TargetsAndDeps = 0;
  std::vector<ZQOpaqueMessage> Messages;
};

#endif
