#include "driver/visitors/PhaseTimerVisitor.h"

#include "support/NamedTimer.h"

#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

void accumulateTimer(StringRef Name, std::chrono::nanoseconds Elapsed) {
  getNamedTimer(Name).accumulated[0][0] += Elapsed.count() / 1e9;
}

VisitResult PhaseTimerVisitor::beginFileAnalysis() {
  phaseStart = Clock::now();
  return inner->beginFileAnalysis();
}

VisitResult PhaseTimerVisitor::enterModule(EngineHandle<ZQOpaqueModule> &M) {
  Clock::time_point Now = Clock::now();
  if (phaseStart)
    accumulateTimer("FrontendActionTimer", Now - *phaseStart);
  phaseStart = Now;
  inModule = true;
  return inner->enterModule(M);
}

VisitResult PhaseTimerVisitor::exitModule(EngineHandle<ZQOpaqueModule> &M) {
  // The visit's share is taken before the inner visitors see the end of
  // the module: those that print it read the timers later, at the end of
  // the invocation.
  if (phaseStart)
    accumulateTimer("ModuleVisitTimer", Clock::now() - *phaseStart);
  phaseStart.reset();
  inModule = false;
  return inner->exitModule(M);
}

VisitResult PhaseTimerVisitor::exitInvocation() {
  // A module that could not be built spent its whole time in the front end.
  if (phaseStart && !inModule)
    accumulateTimer("FrontendActionTimer", Clock::now() - *phaseStart);
  phaseStart.reset();
  inModule = false;
  return inner->exitInvocation();
}

raw_ostream &PhaseTimerVisitor::printName(raw_ostream &OS) const {
  return OS << "PhaseTimerVisitor";
}

} // namespace talvo
