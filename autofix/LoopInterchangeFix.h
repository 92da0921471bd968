// The loop interchange AutoFix of one check: the attempt's report, with the
// library's rewrites deposited into the caller's rewrite set, and the
// visitor that makes one attempt per interchange check of the visit.
#ifndef TALVO_AUTOFIX_LOOPINTERCHANGEFIX_H
#define TALVO_AUTOFIX_LOOPINTERCHANGEFIX_H

#include "autofix/CheckAutoFix.h"
#include "autofix/DirectivesVisitors.h"
#include "autofix/RewriteReports.h"

#include "llvm/ADT/SmallVector.h"

#include <map>
#include <optional>

namespace talvo {

/// One interchange attempt for a check 35; empty for another check, one
/// without AutoFix, or one whose position was fixed already.
std::optional<LoopInterchangeReport>
generateLoopInterchangeReport(ZQOpaqueCheck *Check, ZQOpaqueRewrites *Rewrites,
                              FixedPositions &Fixed, bool DisableComments,
                              bool Verbose);

/// Files one report per interchange check of the visit.
class LoopInterchangeVisitor
    : public DirectivesVisitor<LoopInterchangeReport> {
public:
  LoopInterchangeVisitor(RewriteRequest Request,
                         RewriteResults<LoopInterchangeReport> *Results)
      : DirectivesVisitor(VisitorKind::LoopInterchange, std::move(Request),
                          Results) {}

  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopInterchangeVisitor";
  }

private:
  FixedPositions fixedPositions;
};

} // namespace talvo

#endif
