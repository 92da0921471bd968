#include "visitors/LocationTrackVisitor.h"

#include "support/PathCompare.h"

namespace talvo {

VisitResult
LocationTrackVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  inLoop = libzq_Scope_isLoopScope(Scope.get()) != 0;
  EngineHandle<ZQOpaqueIdentifer> Name(libzq_Scope_getFunctionName(Scope.get()),
                                       libzq_Identifier_dispose);
  functionName = getIdentifierName(Name.get(), "<unknown>");
  scopes.emplace_back(Scope.get());
  return VisitResult::Continue;
}

VisitResult LocationTrackVisitor::exitScope(EngineHandle<ZQOpaqueScope> &) {
  if (!scopes.empty())
    scopes.pop_back();
  return VisitResult::Continue;
}

VisitResult
LocationTrackVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  invocationDirectory = getInvocationDirectory(Invocation);
  return VisitResult::Continue;
}

VisitResult LocationTrackVisitor::visitInputFile(llvm::StringRef Path) {
  currentFile = makeAbsolutePath(Path, invocationDirectory.value_or(""));
  return VisitResult::Continue;
}

VisitResult LocationTrackVisitor::exitInvocation() {
  invocationDirectory.reset();
  currentFile.reset();
  return VisitResult::Continue;
}

VisitResult
LocationTrackVisitor::enterModule(EngineHandle<ZQOpaqueModule> &Module) {
  module = Module.get();
  return VisitResult::Continue;
}

VisitResult LocationTrackVisitor::exitModule(EngineHandle<ZQOpaqueModule> &) {
  module = nullptr;
  return VisitResult::Continue;
}

} // namespace talvo
