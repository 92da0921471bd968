// A visitor for tests: records the name of every handler called and answers
// what its script says for that handler (Continue otherwise).
#ifndef TALVO_TESTS_UNIT_DRIVER_RECORDINGVISITOR_H
#define TALVO_TESTS_UNIT_DRIVER_RECORDINGVISITOR_H

#include "visitors/AnalyzerVisitor.h"

#include <map>
#include <string>
#include <vector>

namespace talvo {

// Handlers share record(), so calls holds the names in the order of the events, and script is
// looked up by the same spelling. A script key that matches no handler has no effect, and that
// handler answers Continue.
class RecordingVisitor : public AnalyzerVisitor {
public:
  RecordingVisitor() : AnalyzerVisitor(VisitorKind::Dummy) {}

  std::vector<std::string> calls;
  // One answer per handler name, given at every call of it until a test changes the entry.
  std::map<std::string, VisitResult> script;
  /// Set by exitPrescan: the list handed over was readable.
  int prescanMessages = -1;

  // The call is noted before the answer is looked up, so it shows whatever the script says. find
  // is used because operator[] would add an entry to the script for each handler called.
  VisitResult record(const char *Name) {
    calls.push_back(Name);
    auto It = script.find(Name);
    return It == script.end() ? VisitResult::Continue : It->second;
  }

// #NAME turns the handler's name into the text that is recorded. The override keyword makes a
// signature that does not match the base class a compile error instead of a separate method that
// the walk would pass by. Parameters stay unnamed because they are not read.
#define RECORD(NAME, ...)                                                      \
  VisitResult NAME(__VA_ARGS__) override { return record(#NAME); }
  // A new kind of event needs a handler in this list: the event-kind test expects this class to
  // override one for each kind from 1 to FileParse.
  RECORD(enterFunction, EngineHandle<ZQOpaqueFunction> &)
  RECORD(exitFunction, EngineHandle<ZQOpaqueFunction> &)
  RECORD(enterScope, EngineHandle<ZQOpaqueScope> &)
  RECORD(exitScope, EngineHandle<ZQOpaqueScope> &)
  RECORD(enterAnalysisConfig, EngineHandle<ZQOpaqueAnalysisConfig> &)
  RECORD(exitAnalysisConfig, EngineHandle<ZQOpaqueAnalysisConfig> &)
  RECORD(enterAnalysis, EngineHandle<ZQOpaqueAnalysis> &)
  RECORD(exitAnalysis, EngineHandle<ZQOpaqueAnalysis> &)
  RECORD(enterAnalyzedSection, ZQOpaqueAnalyzedSection *&)
  RECORD(exitAnalyzedSection, ZQOpaqueAnalyzedSection *&)
  RECORD(visitUsedVariable, ZQOpaqueUsedVariable *&)
  RECORD(visitCheck, ZQOpaqueCheck *&)
  RECORD(visitDirective, ZQOpaqueDirective *&)
  RECORD(visitMessages, uint32_t, EngineHandle<ZQOpaqueMessageList> &)
  RECORD(enterInvocation, ZQOpaqueInvocation *&)
  RECORD(visitInputFile, llvm::StringRef)
  RECORD(beginFileAnalysis)
  RECORD(enterModuleConfig, EngineHandle<ZQOpaqueModuleConfig> &)
  RECORD(exitModuleConfig)
  RECORD(exitInvocation)
  RECORD(visitModuleReport, ModuleResult &)
  RECORD(enterModule, EngineHandle<ZQOpaqueModule> &)
  RECORD(exitModule, EngineHandle<ZQOpaqueModule> &)
  RECORD(visitSkippedInvocation, std::optional<ZQOpaqueInvocation *>)
  RECORD(visitModuleResult, ModuleResult &)
  RECORD(visitSaveFailure, llvm::StringRef)
  RECORD(enterDependency, ZQOpaqueInvocation *&)
  RECORD(exitDependency, EngineHandle<ZQOpaqueModule> &)
  RECORD(visitDependencyResult, ModuleResult &)
  RECORD(enterPrescan, int)
  RECORD(endPrescanTarget)
  RECORD(beginPrescanTarget)
  RECORD(enterFileParse, const char *)
  RECORD(exitFileParse, PrescanParseResult)
  RECORD(beginVisitation)
  RECORD(endVisitation)
#undef RECORD

  VisitResult exitPrescan(int,
                          EngineHandle<ZQOpaqueMessageList> &List) override {
    // Written out by hand because it reads its argument. An empty handle gives -1, which stays
    // apart from 0, the size of an empty list.
    prescanMessages =
        List ? static_cast<int>(libzq_MessageList_size(List.get())) : -1;
    return record("exitPrescan");
  }

  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "Recording";
  }
};

} // namespace talvo

#endif
