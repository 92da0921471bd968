// The object behind ZQOpaqueProject.
#ifndef ZQ_MODEL_PROJECT_H
#define ZQ_MODEL_PROJECT_H

#include "db/AnalysisDatabase.h"

struct ZQOpaqueProject {
  /// The incremental analysis database, open after
  /// libzq_Project_openOrCreateDb succeeded.
  zq::db::AnalysisDatabase Database;
};

#endif
