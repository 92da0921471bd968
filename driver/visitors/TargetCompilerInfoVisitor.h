// Compiler-driven mode, during the prescan: which target compiler compiles
// each invocation and with which optimization flags, and the report of it.
#ifndef TALVO_DRIVER_VISITORS_TARGETCOMPILERINFOVISITOR_H
#define TALVO_DRIVER_VISITORS_TARGETCOMPILERINFOVISITOR_H

#include "compilers/TargetCompiler.h"
#include "visitors/AnalyzerVisitor.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SmallVector.h"

#include <string>
#include <utility>
#include <vector>

namespace talvo {

class TargetCompilerCache;
struct OutputStreams;

/// The optimization flags of one invocation and its language.
struct LanguageFlags {
  SourceLanguage language;
  std::vector<std::string> flags;
};

class TargetCompilerInfoVisitor : public AnalyzerVisitor {
public:
  TargetCompilerInfoVisitor(OutputStreams &Streams,
                            TargetCompilerCache &Compilers)
      : AnalyzerVisitor(VisitorKind::TargetCompilerInfo), streams(&Streams),
        compilers(&Compilers) {}

  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "TargetCompilerInfoVisitor";
  }

  /// The target compiler report on the log stream, problems on the error
  /// stream; called once after the prescan.
  void printReport(bool ForRewriting);

  /// False once a target compiler problem was fatal.
  bool verdict = true;

private:
  OutputStreams *streams;
  TargetCompilerCache *compilers;
  llvm::MapVector<const TargetCompilerInfo *, std::vector<LanguageFlags>>
      compilerFlags;
  llvm::SmallVector<TargetCompilerLookup, 1> lookups;
  bool noFlagsWarned = false;
  bool unsupportedWarned = false;
};

/// The flags part of a report line for the entries of one compiler,
/// followed by Extra.
void printOptimizationFlags(llvm::ArrayRef<LanguageFlags> Entries,
                            llvm::raw_ostream &OS,
                            llvm::ArrayRef<std::string> Extra);

} // namespace talvo

#endif
