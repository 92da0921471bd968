// The object behind ZQOpaqueProject, and the data of the prescan events.
#ifndef ZQ_MODEL_PROJECT_H
#define ZQ_MODEL_PROJECT_H

#include "model/Message.h"

#include <memory>
#include <vector>

namespace zq {
class Frontend;
}

struct ZQOpaqueProject {
  ZQOpaqueProject();
  ~ZQOpaqueProject();
  // Front ends live as long as the project, so repeated visits reuse them.
  std::unique_ptr<zq::Frontend> CFrontend;
  std::unique_ptr<zq::Frontend> FortranFrontend;
};

struct ZQOpaquePrescanInfo {
  int TargetsAndDeps = 0;
  std::vector<ZQOpaqueMessage> Messages;
};

#endif
