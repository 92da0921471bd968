// Which kinds of library event a visitor acts on, and how that is found from
// its class: a visitor acts on a kind when its class (or a base below the
// one it is compared with) overrides a handler of that kind.
#ifndef TALVO_VISITORS_EVENTKINDS_H
#define TALVO_VISITORS_EVENTKINDS_H

#include "visitors/ModuleVisitor.h"

#include <cstdint>
#include <type_traits>

namespace talvo {

/// A set of event kinds, both phases of a kind together.
class EventKindSet {
public:
  constexpr EventKindSet() = default;

  static constexpr EventKindSet all() { return EventKindSet(~uint64_t(0)); }
  static constexpr EventKindSet none() { return EventKindSet(); }

  constexpr bool contains(EngineEventKind Kind) const {
    return Bits & bitOf(Kind);
  }
  constexpr EventKindSet &add(EngineEventKind Kind) {
    Bits |= bitOf(Kind);
    return *this;
  }
  constexpr EventKindSet &operator|=(EventKindSet Other) {
    Bits |= Other.Bits;
    return *this;
  }
  friend constexpr EventKindSet operator|(EventKindSet A, EventKindSet B) {
    return A |= B;
  }
  friend constexpr bool operator==(EventKindSet A, EventKindSet B) {
    return A.Bits == B.Bits;
  }
  friend constexpr bool operator!=(EventKindSet A, EventKindSet B) {
    return A.Bits != B.Bits;
  }

  /// One bit per kind, bit N for kind N: the mask the library takes.
  constexpr uint64_t bits() const { return Bits; }

private:
  explicit constexpr EventKindSet(uint64_t Bits) : Bits(Bits) {}
  static constexpr uint64_t bitOf(EngineEventKind Kind) {
    return uint64_t(1) << static_cast<unsigned>(Kind);
  }

  uint64_t Bits = 0;
};

/// The kinds whose handlers class T overrides beyond those of class Base
/// (T itself or one of its bases between T and Base). Whether a handler is
/// overridden shows in the type of its member pointer: the class named in
/// it is the one that declares the handler.
template <typename T, typename Base> constexpr EventKindSet eventsOverridden() {
  static_assert(std::is_base_of_v<Base, T>);
  EventKindSet Kinds;
#define TALVO_HANDLER(KIND, HANDLER)                                           \
  if constexpr (!std::is_same_v<decltype(&T::HANDLER),                         \
                                decltype(&Base::HANDLER)>)                     \
    Kinds.add(EngineEventKind::KIND);
  TALVO_HANDLER(Scope, enterScope)
  TALVO_HANDLER(Scope, exitScope)
  TALVO_HANDLER(Function, enterFunction)
  TALVO_HANDLER(Function, exitFunction)
  TALVO_HANDLER(AnalysisConfig, enterAnalysisConfig)
  TALVO_HANDLER(AnalysisConfig, exitAnalysisConfig)
  TALVO_HANDLER(Analysis, enterAnalysis)
  TALVO_HANDLER(Analysis, exitAnalysis)
  TALVO_HANDLER(AnalyzedSection, enterAnalyzedSection)
  TALVO_HANDLER(AnalyzedSection, exitAnalyzedSection)
  TALVO_HANDLER(UsedVariable, visitUsedVariable)
  TALVO_HANDLER(Check, visitCheck)
  TALVO_HANDLER(Directive, visitDirective)
  TALVO_HANDLER(Invocation, enterInvocation)
  TALVO_HANDLER(Invocation, exitInvocation)
  TALVO_HANDLER(InputFile, visitInputFile)
  TALVO_HANDLER(FileAnalysisStart, beginFileAnalysis)
  TALVO_HANDLER(ModuleConfig, enterModuleConfig)
  TALVO_HANDLER(ModuleConfig, exitModuleConfig)
  TALVO_HANDLER(SkippedInvocation, visitSkippedInvocation)
  TALVO_HANDLER(ModuleReport, visitModuleReport)
  TALVO_HANDLER(Module, enterModule)
  TALVO_HANDLER(Module, exitModule)
  TALVO_HANDLER(ModuleResult, visitModuleResult)
  TALVO_HANDLER(Dependency, enterDependency)
  TALVO_HANDLER(DependencyModule, exitDependency)
  TALVO_HANDLER(DependencyResult, visitDependencyResult)
  TALVO_HANDLER(SaveFailure, visitSaveFailure)
  TALVO_HANDLER(Prescan, enterPrescan)
  TALVO_HANDLER(Prescan, exitPrescan)
  TALVO_HANDLER(PrescanTargetEnd, endPrescanTarget)
  TALVO_HANDLER(PrescanTargetStart, beginPrescanTarget)
  TALVO_HANDLER(FileParse, enterFileParse)
  TALVO_HANDLER(FileParse, exitFileParse)
#undef TALVO_HANDLER
  return Kinds;
}

} // namespace talvo

#endif
