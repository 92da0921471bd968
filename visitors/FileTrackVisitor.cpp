/*
 * Keeps the tracked state in step with enter and exit events. A derived class that overrides one
 * of these handlers must call it too, or the state goes stale.
 */
#include "visitors/FileTrackVisitor.h"

#include "support/PathCompare.h"

#include "zq/zq.h"

namespace talvo {

VisitResult FileTrackVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  invocationDirectory = getInvocationDirectory(Invocation);
  return VisitResult::Continue;
}

VisitResult FileTrackVisitor::visitInputFile(llvm::StringRef Path) {
  // Needs the directory from enterInvocation; without one the base is empty.
  currentFile = makeAbsolutePath(Path, invocationDirectory.value_or(""));
  return VisitResult::Continue;
}

VisitResult FileTrackVisitor::exitInvocation() {
  invocationDirectory.reset();
  currentFile.reset();
  return VisitResult::Continue;
}

VisitResult FileTrackVisitor::enterModule(EngineHandle<ZQOpaqueModule> &Module) {
  module = Module.get();
  return VisitResult::Continue;
}

VisitResult FileTrackVisitor::exitModule(EngineHandle<ZQOpaqueModule> &) {
  module = nullptr;
  return VisitResult::Continue;
}

} // namespace talvo
