// What the recursion checks say, in every language: a procedure that calls
// itself (67) and a call in a loop to one (16).
#ifndef ZQ_CHECKS_RECURSIONREPORTS_H
#define ZQ_CHECKS_RECURSIONREPORTS_H

#include "checks/CheckDetector.h"

#include <string>
#include <vector>

namespace zq {

/// Fills a check of a recursive procedure: its suggestion and its calls to
/// itself as related code.
void describeRecursion(ZQOpaqueCheck &C, const std::string &Name,
                       const std::vector<ZQOpaquePosition> &SelfCalls);

/// Fills a check of a call in the loop beginning at LoopLine to a
/// recursive procedure.
void describeRecursiveCallInLoop(ZQOpaqueCheck &C, const std::string &Name, unsigned LoopLine,
                                 const std::vector<ZQOpaquePosition> &SelfCalls);

} // namespace zq

#endif
