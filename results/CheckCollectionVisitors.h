// The visitors that collect the checks of a visit into a ChecksReport: the
// records (ChecksVisitor), the per-language occurrence table
// (CheckTableVisitor) and the first loop as an example (LoopExampleVisitor).
#ifndef TALVO_RESULTS_CHECKCOLLECTIONVISITORS_H
#define TALVO_RESULTS_CHECKCOLLECTIONVISITORS_H

#include "compilers/TargetCompiler.h"
#include "results/ChecksReport.h"
#include "visitors/LocationTrackVisitor.h"

namespace talvo {

class Tool;
class TargetCompilerCache;

class ChecksVisitor : public LocationTrackVisitor {
public:
  ChecksVisitor(const Tool &TheTool, TargetCompilerCache &Compilers,
                std::vector<CheckRecord> &Records)
      : LocationTrackVisitor(VisitorKind::Checks), tool(&TheTool),
        compilers(&Compilers), records(&Records) {}

  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "Checks";
  }

private:
  std::optional<SourceLanguage> language;
  std::optional<TargetCompilerLookup> compiler;
  const Tool *tool;
  TargetCompilerCache *compilers;
  std::vector<CheckRecord> *records;
  std::vector<std::string> inputFiles;
};

class CheckTableVisitor : public AnalyzerVisitor {
public:
  using Table = std::map<SourceLanguage, std::map<ZQCheckID, uint32_t>>;

  explicit CheckTableVisitor(Table &Occurrences)
      : AnalyzerVisitor(VisitorKind::CheckTable), table(&Occurrences) {}

  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "CheckTable";
  }

private:
  SourceLanguage language = SourceLanguage::Other;
  Table *table;
};

class LoopExampleVisitor : public AnalyzerVisitor {
public:
  explicit LoopExampleVisitor(std::optional<FilePosition> &LoopExample)
      : AnalyzerVisitor(VisitorKind::LoopExample), loopExample(&LoopExample) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &S) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopExample";
  }

private:
  std::optional<FilePosition> *loopExample;
};

} // namespace talvo

#endif
