// The object behind ZQOpaqueModule: one analysed module (an invocation's
// compilation) as the visit hands it out from its enter to its exit event.
#ifndef ZQ_MODEL_MODULE_H
#define ZQ_MODEL_MODULE_H

#include "model/Message.h"

#include <cstdint>
#include <vector>

namespace zq {

/// ModuleCacheStatus of the C interface.
enum CacheStatus : int {
  CacheDone = 0,
  CacheCached = 1,
  CacheNew = 2,
  CacheCompilerFlagsChanged = 3,
  CacheInputFileChanged = 4,
  CacheIncludedFileChanged = 5,
  CacheModuleDependencyChanged = 6,
  CacheInternalDatabaseError = 7,
};

} // namespace zq

struct ZQOpaqueModule {
  int CacheStatus = zq::CacheDone;
  std::vector<ZQOpaqueMessage> Messages;
  // SupportLevel of each input of the invocation (0 none, 1 partial, 2 full)
  // at source and at intermediate-representation level.
  std::vector<int> InputSourceSupport;
  std::vector<int> InputIRSupport;
  // Time spent preparing the inputs (reading or parsing them, finding their
  // checks), by a worker or by the visit.
  uint64_t PreparationNanoseconds = 0;
};

#endif
