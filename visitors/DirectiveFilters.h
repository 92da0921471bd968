// The two filters that wrap the visitor of every analysis run: the tool's
// suppression directives reach the library's checks-visit configuration,
// and checks that do not hold at the --fp-precision level are held back.
#ifndef TALVO_VISITORS_DIRECTIVEFILTERS_H
#define TALVO_VISITORS_DIRECTIVEFILTERS_H

#include "visitors/ComposedVisitor.h"

namespace talvo {

class TalvoSuppressPragmaFilter : public ComposedVisitor {
public:
  TalvoSuppressPragmaFilter(
      VisitorPtr Inner, EngineHandle<ZQOpaqueChecksVisitConfig> &Configuration)
      : ComposedVisitor(VisitorKind::TalvoSuppressPragmaFilter,
                        std::move(Inner)),
        configuration(&Configuration) {}

  VisitResult visitDirective(ZQOpaqueDirective *&D) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "TalvoSuppressPragmaFilter";
  }

private:
  EngineHandle<ZQOpaqueChecksVisitConfig> *configuration;
};

class FloatingPointPrecisionLevelFilter : public ComposedVisitor {
public:
  FloatingPointPrecisionLevelFilter(VisitorPtr Inner, int Level)
      : ComposedVisitor(VisitorKind::FloatingPointPrecisionLevelFilter,
                        std::move(Inner)),
        level(Level) {}

  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "FloatingPointPrecisionLevelFilter";
  }

private:
  int level;
};

} // namespace talvo

#endif
