// A visitor that remembers which file the visit is in: the module, the
// invocation's directory and the current input file. Visitors that also need
// the open scopes derive from LocationTrackVisitor instead.
#ifndef TALVO_VISITORS_FILETRACKVISITOR_H
#define TALVO_VISITORS_FILETRACKVISITOR_H

#include "visitors/AnalyzerVisitor.h"

#include <optional>
#include <string>

namespace talvo {

class FileTrackVisitor : public AnalyzerVisitor {
public:
  using AnalyzerVisitor::AnalyzerVisitor;

  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &Module) override;
  VisitResult exitModule(EngineHandle<ZQOpaqueModule> &Module) override;

protected:
  /// Borrowed; the library keeps the module alive until its exit event.
  ZQOpaqueModule *module = nullptr;
  std::optional<std::string> invocationDirectory;
  /// Absolute and free of "." and "..".
  std::optional<std::string> currentFile;
};

} // namespace talvo

#endif
