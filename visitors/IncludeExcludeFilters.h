// The filters of the positional inputs (IncludeFilter) and of --exclude
// (ExcludeFilter): what lies inside at least one input filter passes, what
// lies inside an exclude filter is held back; both warn at the end of the
// visit about every filter that matched nothing.
#ifndef TALVO_VISITORS_INCLUDEEXCLUDEFILTERS_H
#define TALVO_VISITORS_INCLUDEEXCLUDEFILTERS_H

#include "support/TalvoFilter.h"
#include "visitors/ComposedVisitor.h"

#include "llvm/ADT/SmallBitVector.h"
#include "llvm/ADT/SmallVector.h"

#include <optional>
#include <string>

namespace talvo {

struct OutputStreams;

struct TrackedFilter {
  TalvoFilter filter;
  bool matched = false;
  /// The filter's file made absolute once, so that comparing it with a path
  /// asks the system for nothing.
  std::string absoluteFile;
};

using TrackedFilters = llvm::SmallVector<TrackedFilter, 1>;

void appendFilterCopies(llvm::ArrayRef<TalvoFilter> Filters,
                        TrackedFilters &Copies);

/// Warns about every filter that never matched.
void warnUnmatchedFilters(const TrackedFilters &Filters, OutputStreams &Streams,
                          bool AnalyzeIncludedFiles);

class IncludeFilter : public ComposedVisitor {
public:
  IncludeFilter(VisitorPtr Inner, TrackedFilters Filters,
                OutputStreams &Streams, bool IncludeInnerScopes,
                bool AnalyzeIncludedFiles)
      : ComposedVisitor(VisitorKind::IncludeFilter, std::move(Inner)),
        filters(std::move(Filters)), includeInnerScopes(IncludeInnerScopes),
        streams(&Streams), analyzeIncludedFiles(AnalyzeIncludedFiles) {}

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult exitFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &S) override;
  VisitResult exitScope(EngineHandle<ZQOpaqueScope> &S) override;
  VisitResult
  enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) override;
  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult endVisitation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override;

  bool includesFile(llvm::StringRef Path);
  const TrackedFilters &getFilters() const { return filters; }

private:
  bool isCovered() const;

  TrackedFilters filters;
  bool includeInnerScopes;
  OutputStreams *streams;
  bool analyzeIncludedFiles;
  llvm::SmallBitVector scopeStack;
  llvm::SmallBitVector functionStack;
  std::optional<std::string> invocationDirectory;
};

class ExcludeFilter : public ComposedVisitor {
public:
  ExcludeFilter(VisitorPtr Inner, TrackedFilters Filters,
                OutputStreams &Streams, bool AnalyzeIncludedFiles)
      : ComposedVisitor(VisitorKind::ExcludeFilter, std::move(Inner)),
        filters(std::move(Filters)), streams(&Streams),
        analyzeIncludedFiles(AnalyzeIncludedFiles) {}

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult enterScope(EngineHandle<ZQOpaqueScope> &S) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult endVisitation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override;

  bool excludesFile(llvm::StringRef Path);
  const TrackedFilters &getFilters() const { return filters; }

private:
  /// SkipChildren when a filter holds back the scope, else the inner
  /// visitor's answer to Forward.
  template <typename Fn>
  VisitResult holdBackScope(ZQOpaqueScope *Scope, Fn &&Forward);

  TrackedFilters filters;
  OutputStreams *streams;
  bool analyzeIncludedFiles;
  std::optional<std::string> invocationDirectory;
};

} // namespace talvo

#endif
