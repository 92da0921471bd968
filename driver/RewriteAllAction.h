// Rewrite-all (`rewrite --everything`): one run applies the AutoFix of every
// check of the families fixed check by check (implicit none, argument
// intent, use expressions, variable initialization, loop interchange).
#ifndef TALVO_DRIVER_REWRITEALLACTION_H
#define TALVO_DRIVER_REWRITEALLACTION_H

#include "autofix/CheckAutoFix.h"
#include "autofix/LoopInterchangeFix.h"
#include "driver/RewriteActions.h"
#include "visitors/LocationTrackVisitor.h"

namespace talvo {

class AllRewritesVisitor : public LocationTrackVisitor {
public:
  AllRewritesVisitor(AllRewriteResults *Results, bool DisableComments,
                     bool Verbose)
      : LocationTrackVisitor(VisitorKind::AllRewrites), results(Results),
        disableComments(DisableComments), verbose(Verbose) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "AllRewriteVisitor";
  }

private:
  AllRewriteResults *results;
  bool disableComments;
  bool verbose;
  /// One map for every family, so that conflicting fixes exclude each other.
  FixedPositions fixedPositions;
  /// The procedures whose specification part a fix has rewritten, by check.
  FixedPositions fixedProcedures;
};

class RewriteAllOption : public RewriteAction {
public:
  RewriteAllOption(Tool &TheTool, OutputStreams &MainStreams,
                   VisitConfiguration &Configuration,
                   TargetCompilerCache &Compilers, RewriteRequest Request);

  VisitorPtr createVisitor() override;
  /// The enabled checks among those whose AutoFix is applied check by check.
  std::vector<ZQCheckID> getCheckIds() override;
  void report() override;
  void printErrors() override {}

protected:
  bool hasVisitErrors() const override { return false; }

private:
  AllRewriteResults results;
};

} // namespace talvo

#endif
