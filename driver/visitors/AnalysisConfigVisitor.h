// Hands the user's --temporary variables to the analysis of the scopes that
// their positions designate.
#ifndef TALVO_DRIVER_VISITORS_ANALYSISCONFIGVISITOR_H
#define TALVO_DRIVER_VISITORS_ANALYSISCONFIGVISITOR_H

#include "support/FilePosition.h"
#include "visitors/ComposedVisitor.h"

#include "llvm/ADT/ArrayRef.h"

#include <vector>

namespace talvo {

struct OutputStreams;

class AnalysisConfigVisitor : public ComposedVisitor {
public:
  AnalysisConfigVisitor(VisitorPtr Inner,
                        std::vector<FilePositionWithVar> Temporaries,
                        OutputStreams &Streams)
      : ComposedVisitor(VisitorKind::AnalysisConfig, std::move(Inner)),
        temporaries(std::move(Temporaries)), streams(&Streams) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult
  enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &Config) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "AnalysisConfig";
  }

private:
  std::vector<FilePositionWithVar> temporaries;
  /// The temporaries that designate the scope entered last.
  std::vector<FilePositionWithVar> scopeTemporaries;
  OutputStreams *streams;
};

/// Parses the --temporary values (relative paths are made absolute against
/// the working directory) and wraps Visitor, which is returned as it is when
/// there are none; empty, after an error, when a value is malformed.
VisitorPtr addAnalysisConfigVisitor(llvm::ArrayRef<llvm::StringRef> Values,
                                    OutputStreams &Streams, VisitorPtr Visitor);

} // namespace talvo

#endif
