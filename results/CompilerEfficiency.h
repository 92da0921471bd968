// The compiler-efficiency analysis: per compiler invocation, what the target
// compiler vectorizes at the build's optimization level and at the highest,
// beside the loops the analysis finds in the invocation.
#ifndef TALVO_RESULTS_COMPILEREFFICIENCY_H
#define TALVO_RESULTS_COMPILEREFFICIENCY_H

#include "compilers/CompilerRunResult.h"
#include "compilers/PrivateDirectory.h"
#include "results/LoopSummary.h"
#include "visitors/AnalyzerVisitor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

class TargetCompilerCache;
struct OutputStreams;

struct CompilerEfficiencyRecord {
  explicit CompilerEfficiencyRecord(const TargetCompilerInfo &Compiler)
      : current(Compiler), suggested(Compiler) {}

  std::vector<std::string> currentFlags;
  std::vector<std::string> suggestedFlags;
  std::vector<LoopSummaryRecord> loops;
  CompilerRunResult current;
  CompilerRunResult suggested;
  /// Absolute paths of the invocation's input files.
  std::vector<std::string> inputs;
};

/// A new record for Compiler: both runs labelled, nothing else filled.
CompilerEfficiencyRecord
makeCompilerEfficiencyRecord(const TargetCompilerInfo &Compiler);

/// The invocation's compiler when it can give vectorization reports; else
/// prints the problem and "Unable to use compiler", sets the error flag and
/// returns null.
const TargetCompilerInfo *identifyInvocationCompiler(
    ZQOpaqueInvocation *Invocation, TargetCompilerCache &Compilers,
    OutputStreams &Streams);

/// Opens one record per invocation, compiles it twice with reports, and at
/// the end of the invocation takes over the loops that the loop summary
/// visitor collected meanwhile.
class CompilerEfficiencyVisitor : public AnalyzerVisitor {
public:
  CompilerEfficiencyVisitor(std::vector<CompilerEfficiencyRecord> &Records,
                            OutputStreams &Streams,
                            TargetCompilerCache &Compilers,
                            LoopSummaryVisitor &LoopSummary)
      : AnalyzerVisitor(VisitorKind::CompilerEfficiency), streams(&Streams),
        compilers(&Compilers), loopSummary(&LoopSummary), records(&Records) {}

  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult exitInvocation() override;
  VisitResult enterDependency(ZQOpaqueInvocation *&Invocation) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "CompilerEfficiency";
  }

private:
  /// The shared module folder for a Fortran invocation; empty for others,
  /// and when the folder cannot be made.
  llvm::StringRef moduleDirectoryFor(ZQOpaqueInvocation *Invocation);

  OutputStreams *streams;
  TargetCompilerCache *compilers;
  LoopSummaryVisitor *loopSummary;
  std::vector<CompilerEfficiencyRecord> *records;
  /// The Fortran modules of the report compiles: the analysis visits the
  /// providers of modules before their users, so each compile finds the
  /// modules it uses here, whether or not the user's build made them.
  PrivateDirectory moduleDirectory{ModuleFolderPrefix};
};

std::unique_ptr<CompilerEfficiencyVisitor> makeCompilerEfficiencyVisitor(
    std::vector<CompilerEfficiencyRecord> &Records, OutputStreams &Streams,
    TargetCompilerCache &Compilers, LoopSummaryVisitor &LoopSummary);

} // namespace talvo

#endif
