/*
 * Records the function name, the loop flag and the open scope on entering a scope, and drops the
 * innermost scope on exit, for derived visitors to read.
 */
#include "visitors/LocationTrackVisitor.h"

#include "support/EngineHandle.h"

#include "zq/zq.h"

namespace talvo {

VisitResult
LocationTrackVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  inLoop = libzq_Scope_isLoopScope(Scope.get()) != 0;
  EngineHandle<ZQOpaqueIdentifer> Name(libzq_Scope_getFunctionName(Scope.get()),
                                       libzq_Identifier_dispose);
  // The scopes of a function share its name: it is copied only when it
  // changes.
  EngineHandle<ZQOpaqueString> Text(
      Name ? libzq_Identifier_getName(Name.get()) : nullptr,
      libzq_String_dispose);
  const char *Data = Text ? libzq_String_getData(Text.get()) : nullptr;
  // NewName points into Text's string, so it must be copied into functionName before Text is
  // disposed; a string without data gives an empty name, not the unknown marker.
  llvm::StringRef NewName =
      !Text ? llvm::StringRef("<unknown>") : Data ? llvm::StringRef(Data) : "";
  if (functionName != NewName)
    functionName.assign(NewName.data(), NewName.size());
  scopes.emplace_back(Scope.get());
  return VisitResult::Continue;
}

VisitResult LocationTrackVisitor::exitScope(EngineHandle<ZQOpaqueScope> &) {
  if (!scopes.empty())
    scopes.pop_back();
  return VisitResult::Continue;
}

} // namespace talvo
