// A visitor that remembers where the visit is: the module, the function of
// the innermost scope, the open scopes, whether the innermost entered scope
// is a loop, the invocation's directory and the current input file.
#ifndef TALVO_VISITORS_LOCATIONTRACKVISITOR_H
#define TALVO_VISITORS_LOCATIONTRACKVISITOR_H

#include "visitors/AnalyzerVisitor.h"

#include "llvm/ADT/SmallVector.h"

#include <optional>
#include <string>

namespace talvo {

/// An open scope: borrowed, the library keeps it alive until its exit
/// event. Its begin position is asked for only where it is used.
struct ScopeEntry {
  explicit ScopeEntry(ZQOpaqueScope *Scope) : scope(Scope) {}

  EngineHandle<ZQOpaquePosition> &begin() const {
    if (!beginPosition)
      beginPosition = EngineHandle<ZQOpaquePosition>(
          libzq_Scope_getBeginPosition(scope), libzq_Position_dispose);
    return beginPosition;
  }

  ZQOpaqueScope *scope;

private:
  mutable EngineHandle<ZQOpaquePosition> beginPosition;
};

class LocationTrackVisitor : public AnalyzerVisitor {
public:
  using AnalyzerVisitor::AnalyzerVisitor;

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &Module) override;
  VisitResult exitModule(EngineHandle<ZQOpaqueModule> &Module) override;

protected:
  /// Borrowed; the library keeps the module alive until its exit event.
  ZQOpaqueModule *module = nullptr;
  std::string functionName;
  llvm::SmallVector<ScopeEntry, 12> scopes;
  bool inLoop = false;
  std::optional<std::string> invocationDirectory;
  /// Absolute and free of "." and "..".
  std::optional<std::string> currentFile;
};

} // namespace talvo

#endif
