// How far the analysis library could handle a project: per invocation and
// input file, per function and per loop, with the unsupported features met.
#ifndef TALVO_RESULTS_SUPPORTSTATISTICS_H
#define TALVO_RESULTS_SUPPORTSTATISTICS_H

#include "results/LoopExtents.h"
#include "support/FilePosition.h"
#include "visitors/LocationTrackVisitor.h"

#include "llvm/ADT/SmallVector.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

/// Unsupported feature identifier to the number of times it was met.
using UnsupportedFeatureMap = std::map<int32_t, uint32_t>;

// Both support levels start at 0 and the feature map starts empty, so a fresh record alone can't
// tell "not judged yet" from a stored 0.
struct FileSupportRecord {
  std::string file;
  int32_t sourceSupport = 0;
  int32_t irSupport = 0;
  // An ordered map, so walking it gives ascending identifiers whatever order the features were met
  // in: 9, 4, 9 reads back as 4 once, then 9 twice.
  UnsupportedFeatureMap unsupportedFeatures;
};

// A fresh record reads as compiler undetermined and not accepted, so a field that is never filled
// can't pass for a positive answer.
struct InvocationSupportRecord {
  std::string invocation;
  std::string directory;
  /// 0 no, 1 yes, 2 undetermined.
  uint8_t compilerRecognized = 2;
  int32_t flagsRecognized = 0;
  bool accepted = false;
  uint64_t numChecks = 0;
  // Room for one file is kept inside the record; further files move the list to the heap, and
  // adding one may invalidate references to earlier entries.
  llvm::SmallVector<FileSupportRecord, 1> files;
};

struct FunctionSupportRecord {
  // Empty when no position was stored, which keeps that case apart from a real position.
  std::optional<FilePosition> position;
  int32_t depth = 0;
  bool sourceSupported = false;
  bool gsaSupported = false;
  uint32_t numLoops = 0;
  uint32_t numChecks = 0;
  bool autoFix = false;
  UnsupportedFeatureMap unsupportedFeatures;
};

// The five support flags are stored separately and start false; none is derived from another here,
// so whoever fills a record must set each one that holds.
struct LoopSupportRecord {
  std::optional<FilePosition> position;
  int32_t depth = 0;
  bool sourceSupported = false;
  bool gsaSupported = false;
  bool kirSupported = false;
  bool parallelSupported = false;
  bool accessSupported = false;
  uint32_t numChecks = 0;
  bool autoFix = false;
  UnsupportedFeatureMap unsupportedFeatures;
};

// One object can serve all three visitors: the invocation visitor takes it whole, the function and
// loop visitors only a reference to their own vector.
struct SupportStatistics {
  llvm::SmallVector<InvocationSupportRecord, 1> invocations;
  std::vector<FunctionSupportRecord> functions;
  std::vector<LoopSupportRecord> loops;
};

/// Counts the unsupported feature of every message of List into Features.
void countUnsupportedFeatures(UnsupportedFeatureMap &Features,
                              ZQOpaqueMessageList *List);

class InvocationSupportStatsVisitor : public AnalyzerVisitor {
public:
  // Keeps the address of the caller's object without owning it, so that object must outlive the
  // visitor.
  explicit InvocationSupportStatsVisitor(SupportStatistics &Statistics)
      : AnalyzerVisitor(VisitorKind::InvocationSupportStats),
        statistics(&Statistics) {}

  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &Module) override;
  // The invocation is optional, so an override has to check it before use.
  VisitResult
  visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> Invocation) override;
  VisitResult visitModuleResult(ModuleResult &Result) override;
  // The printed name is shorter than the visitor kind's name; searching the output for
  // InvocationSupportStats won't find it.
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "Support";
  }

private:
  SupportStatistics *statistics;
};

// Functions can nest, so the records of the open ones are tracked as a stack: a function's record
// stays reachable while functions inside it are visited.
class FunctionSupportStatsVisitor : public LocationTrackVisitor {
public:
  explicit FunctionSupportStatsVisitor(
      std::vector<FunctionSupportRecord> &Functions)
      : LocationTrackVisitor(VisitorKind::FunctionSupportStats),
        functions(&Functions) {}

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &Function) override;
  VisitResult exitFunction(EngineHandle<ZQOpaqueFunction> &Function) override;
  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  VisitResult visitMessages(uint32_t Kind,
                            EngineHandle<ZQOpaqueMessageList> &List) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "FunctionSupportStats";
  }

private:
  // Borrowed from the caller. Appending a record may reallocate the vector, which is why open
  // functions are remembered by index and not by pointer.
  std::vector<FunctionSupportRecord> *functions;
  /// Indices into functions of the open functions, innermost last.
  llvm::SmallVector<size_t, 6> openFunctions;
};

// Unlike the function visitor, it declares no exit callback and no stack of open records; what it
// keeps between callbacks is the borrowed vector and the extents.
class LoopSupportStatsVisitor : public LocationTrackVisitor {
public:
  explicit LoopSupportStatsVisitor(std::vector<LoopSupportRecord> &Loops)
      : LocationTrackVisitor(VisitorKind::LoopSupportStats), loops(&Loops) {}

  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &Scope) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&Invocation) override;
  VisitResult enterAnalysis(EngineHandle<ZQOpaqueAnalysis> &Analysis) override;
  VisitResult enterAnalyzedSection(ZQOpaqueAnalyzedSection *&Section) override;
  VisitResult visitUsedVariable(ZQOpaqueUsedVariable *&Variable) override;
  VisitResult visitCheck(ZQOpaqueCheck *&Check) override;
  VisitResult visitMessages(uint32_t Kind,
                            EngineHandle<ZQOpaqueMessageList> &List) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "LoopsSupportStats";
  }

private:
  std::vector<LoopSupportRecord> *loops;
  LoopExtents extents;
};

} // namespace talvo

#endif
