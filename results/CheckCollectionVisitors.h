// The visitors that collect the checks of a visit into a ChecksReport: the
// records (ChecksVisitor), the per-language occurrence table
// (CheckTableVisitor) and the first loop as an example (LoopExampleVisitor).
#ifndef TALVO_RESULTS_CHECKCOLLECTIONVISITORS_H
#define TALVO_RESULTS_CHECKCOLLECTIONVISITORS_H

#include "compilers/TargetCompiler.h"
#include "results/ChecksReport.h"
#include "visitors/FileTrackVisitor.h"

namespace talvo {

class Tool;
class TargetCompilerCache;

class ChecksVisitor : public FileTrackVisitor {
public:
  ChecksVisitor(const Tool &TheTool, TargetCompilerCache &Compilers,
                std::vector<CheckRecord> &Records)
      : FileTrackVisitor(VisitorKind::Checks), records(&Records) {
    context.tool = &TheTool;
    context.compilers = &Compilers;
    context.compiler = &compiler;
  }
  // The context points into the visitor.
  ChecksVisitor(const ChecksVisitor &) = delete;
  ChecksVisitor &operator=(const ChecksVisitor &) = delete;

  /// Records only what a summary of each check shows (see
  /// CheckRecordContext::summaryOnly).
  void setSummaryOnly(bool SummaryOnly) { context.summaryOnly = SummaryOnly; }

  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "Checks";
  }

private:
  /// The records the list makes room for first.
  static constexpr size_t MinRecordCapacity = 256;

  std::optional<TargetCompilerLookup> compiler;
  /// Where the checks of the current invocation are found; kept up to date
  /// by the invocation's events, so that a check costs no copy of it.
  CheckRecordContext context;
  std::vector<CheckRecord> *records;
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
