// A visitor that remembers where the visit is: besides the file (see
// FileTrackVisitor), the function of the innermost scope, the open scopes and
// whether the innermost entered scope is a loop.
#ifndef TALVO_VISITORS_LOCATIONTRACKVISITOR_H
#define TALVO_VISITORS_LOCATIONTRACKVISITOR_H

#include "visitors/FileTrackVisitor.h"

#include "llvm/ADT/SmallVector.h"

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

class LocationTrackVisitor : public FileTrackVisitor {
public:
  using FileTrackVisitor::FileTrackVisitor;

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &Scope) override;

protected:
  std::string functionName;
  llvm::SmallVector<ScopeEntry, 12> scopes;
  bool inLoop = false;
};

} // namespace talvo

#endif
