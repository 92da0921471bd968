/*
 * Words the messages of the two recursion checks. Each describe function fills a check its caller
 * has already made: it replaces the suggestion and appends the list built by selfCalls. Nothing
 * here looks for recursion, so the name and the positions must come from the caller.
 */
#include "checks/RecursionReports.h"

namespace zq {

namespace {

ZQOpaqueCheckRelatedCode selfCalls(const std::string &Name,
                                   const std::vector<ZQOpaquePosition> &Calls) {
  ZQOpaqueCheckRelatedCode Related;
  Related.Subtitle = "Calls of '" + Name + "' to itself";
  // Items keep the order of the positions given; an empty list still yields the subtitle, with no
  // items under it.
  for (const ZQOpaquePosition &P : Calls)
    Related.Items.push_back({P, "'" + Name + "' calls itself"});
  return Related;
}

} // namespace

void describeRecursion(ZQOpaqueCheck &C, const std::string &Name,
                       const std::vector<ZQOpaquePosition> &SelfCalls) {
  C.Suggestion = "Rewrite '" + Name +
                 "' as a loop (with an explicit stack where it needs one): each recursive "
                 "call takes stack space, and deep recursion overflows the stack";
  C.mutableRelated().push_back(selfCalls(Name, SelfCalls));
}

void describeRecursiveCallInLoop(ZQOpaqueCheck &C, const std::string &Name, unsigned LoopLine,
                                 const std::vector<ZQOpaquePosition> &SelfCalls) {
  C.Suggestion = "Call an iterative version of '" + Name + "' in the loop at line " +
                 std::to_string(LoopLine) +
                 ": a call to a recursive procedure keeps the loop from being vectorized";
  // Appends, so related code added earlier stays in front, and a second call on the same check
  // would list the calls twice.
  C.mutableRelated().push_back(selfCalls(Name, SelfCalls));
}

} // namespace zq
