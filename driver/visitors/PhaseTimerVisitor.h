// Splits the time of each analysed module between the library's front end
// (reading or replaying its sources, from the start of the file analysis to
// the module's entry) and the visit of the module, on the named timers
// "FrontendActionTimer" and "ModuleVisitTimer".
#ifndef TALVO_DRIVER_VISITORS_PHASETIMERVISITOR_H
#define TALVO_DRIVER_VISITORS_PHASETIMERVISITOR_H

#include "visitors/ComposedVisitor.h"

#include <chrono>
#include <optional>

namespace talvo {

class PhaseTimerVisitor : public ComposedVisitor {
public:
  explicit PhaseTimerVisitor(VisitorPtr Inner)
      : ComposedVisitor(VisitorKind::PhaseTimer, std::move(Inner)) {}

  VisitResult beginFileAnalysis() override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult exitModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult exitInvocation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override;

private:
  using Clock = std::chrono::steady_clock;
  /// The start of the phase under way; empty between invocations.
  std::optional<Clock::time_point> phaseStart;
  bool inModule = false;
};

/// Adds Elapsed to the accumulated time of the named timer.
void accumulateTimer(llvm::StringRef Name, std::chrono::nanoseconds Elapsed);

} // namespace talvo

#endif
