// A visit of a project: the event sequence over the module configurations
// the tool selected, with the analysis of each invocation.
#ifndef ZQ_VISIT_PROJECTVISIT_H
#define ZQ_VISIT_PROJECTVISIT_H

#include "api/Checks.h"
#include "model/Project.h"
#include "zq/zq.h"

#include <cstdint>
#include <vector>

namespace zq {

struct VisitRequest {
  std::vector<ZQOpaqueModuleConfig *> All;
  std::vector<ZQOpaqueModuleConfig *> Selected;
  bool Full = true; // false: the prescan visit
  ZQEventCallback OnEvent = nullptr;
  ZQMessagesCallback OnMessages = nullptr;
  void *UserData = nullptr;
  // The kinds of event sent, bit 1 << ZQEvent_*: the others are answered
  // Continue without a call.
  uint64_t EventKinds = ~uint64_t(0);
  // The checks to report (none without a list) and the suppressions that
  // apply to them; both may change during the visit.
  const ZQOpaqueCheckIDList *Checks = nullptr;
  const ZQOpaqueChecksVisitConfig *ChecksConfig = nullptr;
  // Threads that parse inputs ahead of the events; 1 parses each input
  // when its invocation is visited.
  unsigned Jobs = 1;
};

/// Runs the visit; false when a callback answered Stop.
bool visitProject(ZQOpaqueProject &Project, const VisitRequest &Request);

} // namespace zq

#endif
