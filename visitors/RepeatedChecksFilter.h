// The filter that lets one check through per place.
#ifndef TALVO_VISITORS_REPEATEDCHECKSFILTER_H
#define TALVO_VISITORS_REPEATEDCHECKSFILTER_H

#include "visitors/ComposedVisitor.h"

#include "llvm/ADT/StringSet.h"

namespace talvo {

/// Lets through the first check of each check identifier and places (the
/// file, line and column of every position) in an invocation. Code that a
/// macro writes is analysed once per expansion, and the library reports
/// each expansion's check at the place written in the source: the macro's
/// call, or an argument that the macro uses twice. That is one finding, and
/// every report shows it once.
class RepeatedChecksFilter : public ComposedVisitor {
public:
  explicit RepeatedChecksFilter(VisitorPtr Inner)
      : ComposedVisitor(VisitorKind::RepeatedChecksFilter, std::move(Inner)) {}

  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "RepeatedChecksFilter";
  }

private:
  /// The identifier and places of the checks let through in the current
  /// invocation.
  llvm::StringSet<> seen;
};

} // namespace talvo

#endif
