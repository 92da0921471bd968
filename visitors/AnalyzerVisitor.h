// The base of every visitor of the tool: the event interface plus the kind
// that identifies the class, a name, and the library messages it kept.
#ifndef TALVO_VISITORS_ANALYZERVISITOR_H
#define TALVO_VISITORS_ANALYZERVISITOR_H

#include "support/EngineMessage.h"
#include "visitors/EventKinds.h"
#include "visitors/ModuleVisitor.h"

#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

enum class VisitorKind : uint32_t {
  AbortOnError = 0,
  Checks = 1,
  CheckTable = 2,
  Dummy = 3,
  NormalizeScopes = 4,
  AnalysisConfig = 5,
  TalvoSuppressPragmaFilter = 6,
  ExcludeFilter = 8,
  IncludeFilter = 9,
  InvocationLanguageFilter = 10,
  InvocationInputFilter = 11,
  CompilerVectorizationReportFilter = 12,
  FloatingPointPrecisionLevelFilter = 13,
  CVRSIMDScopeFilter = 14,
  MiscMessagePrinter = 15,
  RepeatedInvocationsFilter = 16,
  AnalyzableCounter = 17,
  AdjustUseExprs = 18,
  AddExplicitSave = 19,
  SplitVariableInitialization = 20,
  InsertArgumentIntent = 21,
  InsertImplicitNone = 22,
  LoopExample = 23,
  CompilerEfficiency = 24,
  LoopDatascoping = 25,
  LoopFLOPS = 26,
  LoopMemoryAccesses = 27,
  LoopMemoryFootprint = 28,
  LoopSummary = 30,
  LoopSupportStats = 31,
  FunctionSupportStats = 32,
  Multiple = 33,
  CombinedSimdDirectives = 34,
  ProjectStats = 35,
  LoopInterchange = 36,
  RepeatedInvocationsCounter = 37,
  SimpleDirectives = 38,
  InvocationSupportStats = 39,
  TargetCompilerInfo = 40,
  TechnicalDebt = 41,
  ProgressPrinter = 43,
  PrescanPrinter = 44,
  AllRewrites = 45,
  PhaseTimer = 46,
  RepeatedChecksFilter = 47
};

template <typename T, typename... Args>
std::shared_ptr<T> makeVisitor(Args &&...Arguments);

class AnalyzerVisitor : public ModuleVisitor {
public:
  explicit AnalyzerVisitor(VisitorKind Kind) : kind(Kind) {}

  /// The kinds of event on which this visitor, or a visitor it passes
  /// events to, may do more than answer Continue: an event of any other
  /// kind can be left out of the visit, both its phases, and no visitor
  /// would see a difference. Every kind unless makeVisitor made it.
  virtual EventKindSet handledEvents() const { return ownEvents; }
  /// The visitor to which this one passes the events of the kind, having
  /// done nothing else and answering what it answers; null when none.
  virtual AnalyzerVisitor *passesOnTo(EngineEventKind) const { return nullptr; }

  /// Keeps the convertible messages of lists of kinds 1 and 2.
  VisitResult visitMessages(uint32_t Kind,
                            EngineHandle<ZQOpaqueMessageList> &List) override;

  virtual llvm::raw_ostream &printName(llvm::raw_ostream &OS) const = 0;

  VisitorKind getKind() const { return kind; }
  const std::vector<EngineMessage> &getMessages() const { return messages; }

protected:
  const VisitorKind kind;
  std::vector<EngineMessage> messages;
  /// The kinds this visitor's own handlers act on (see makeVisitor).
  EventKindSet ownEvents = EventKindSet::all();

  template <typename T, typename... Args>
  friend std::shared_ptr<T> makeVisitor(Args &&...Arguments);
};

using VisitorPtr = std::shared_ptr<AnalyzerVisitor>;

/// A visitor that does nothing.
class DummyVisitor : public AnalyzerVisitor {
public:
  DummyVisitor() : AnalyzerVisitor(VisitorKind::Dummy) {}
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "Dummy";
  }
};

/// The name of an identifier handle (which stays the caller's), or Fallback.
std::string getIdentifierName(ZQOpaqueIdentifer *Identifier,
                              llvm::StringRef Fallback);
/// The invocation's directory; empty when the library gives none.
std::string getInvocationDirectory(ZQOpaqueInvocation *Invocation);

} // namespace talvo

#endif
