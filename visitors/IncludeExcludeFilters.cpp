/*
 * Decides by file, function and position which parts of a visit reach the inner visitor.
 * IncludeFilter holds back what no filter covers and keeps one bit per open function and scope, so
 * that checks inside inherit the decision and exits are forwarded only for elements the inner
 * visitor entered. ExcludeFilter holds back what a filter matches. Both resolve input paths
 * against the directory stored by enterInvocation, mark the filters that matched, and warn in
 * endVisitation about those still unmarked.
 */
#include "visitors/IncludeExcludeFilters.h"

#include "support/EngineStrings.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"

#include "zq/zq.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo {

namespace {

using PositionHandle = EngineHandle<ZQOpaquePosition>;
using IdentifierHandle = EngineHandle<ZQOpaqueIdentifer>;

std::string absoluteAgainst(StringRef Path,
                            const std::optional<std::string> &Directory) {
  return makeAbsolutePath(Path, Directory.value_or(""));
}

/// The input paths of an invocation, as the library gives them.
SmallVector<std::string, 4> readInputs(ZQOpaqueInvocation *Invocation) {
  SmallVector<std::string, 4> Inputs;
  unsigned Count = libzq_Invocation_getNumberOfInputs(Invocation);
  // An input without a string stays in the list as an empty path.
  for (unsigned I = 0; I < Count; ++I)
    Inputs.push_back(takeEngineString(libzq_Invocation_getInput(Invocation, I))
                         .value_or(""));
  return Inputs;
}

/// Forwards the invocation at the first input that Passes lets through.
template <typename Fn>
VisitResult filterInvocation(ComposedVisitor &Filter, const VisitorPtr &Inner,
                             ZQOpaqueInvocation *&Invocation, Fn &&Passes) {
  // One passing input is enough to enter the whole invocation; the other inputs are sorted out
  // later by visitInputFile. Inputs after the first that passes are not tested here, and an
  // invocation without inputs is skipped.
  for (const std::string &Input : readInputs(Invocation))
    if (Passes(Input))
      return Inner->enterInvocation(Invocation);
  return VisitResult::SkipChildren;
}

/// Asks the filters in order; the first that matches is marked.
template <typename Fn>
bool markFirstMatch(TrackedFilters &Filters, Fn &&Matches) {
  // Later filters are not asked once one has matched, so a second filter for the same place stays
  // unmarked unless another event marks it.
  for (TrackedFilter &Tracked : Filters)
    if (Matches(Tracked.filter) == FilterMatch::Matched) {
      Tracked.matched = true;
      return true;
    }
  return false;
}

void printFilterList(raw_ostream &OS, StringRef Name,
                     const TrackedFilters &Filters) {
  OS << Name << " (";
  ListSeparator Separator(", ");
  for (const TrackedFilter &Tracked : Filters)
    OS << Separator << Tracked.filter;
  OS << ")";
}

} // namespace

void appendFilterCopies(ArrayRef<TalvoFilter> Filters, TrackedFilters &Copies) {
  Copies.reserve(Copies.size() + Filters.size());
  // The absolute path is worked out once here, so the file tests need not resolve the filter's
  // path again for each input.
  for (const TalvoFilter &Filter : Filters)
    Copies.push_back({Filter, false, makeAbsolutePath(Filter.getFile(), "")});
}

void warnUnmatchedFilters(const TrackedFilters &Filters, OutputStreams &Streams,
                          bool AnalyzeIncludedFiles) {
  auto Warning = [&Streams]() -> raw_ostream & {
    return Streams.isWarningEnabled() ? Streams.beginWarning()
                                      : Streams.nullStream;
  };
  bool Reported = false;
  for (const TrackedFilter &Tracked : Filters) {
    if (Tracked.matched)
      continue;
    Warning() << "the filter '" << Tracked.filter
              << "' did not match any input file\n";
    Reported = true;
  }
  if (Reported && AnalyzeIncludedFiles)
    Warning() << "if you are trying to filter for an included file, add a "
                 "filter for the file that includes it as well\n";
}

// --- IncludeFilter

bool IncludeFilter::includesFile(StringRef Path) {
  // A filter with items lets the file through but stays unmarked, because its items may still
  // match nothing; enterFunction, enterScope or visitCheck marks it later. The loop goes on after
  // a hit so that each file-only filter covering the path is marked.
  std::string Absolute = absoluteAgainst(Path, invocationDirectory);
  bool Included = false;
  for (TrackedFilter &Tracked : filters) {
    if (!isPathPrefix(Tracked.absoluteFile, Absolute))
      continue;
    Included = true;
    if (Tracked.filter.getItems().empty())
      Tracked.matched = true;
  }
  return Included;
}

// Only the innermost function and the innermost scope count, unless inner scopes are included.
// With no matching function and scope bits 1, 0 from outer to inner, the answer is false without
// includeInnerScopes and true with it.
bool IncludeFilter::isCovered() const {
  if (!functionStack.empty() && functionStack.test(functionStack.size() - 1))
    return true;
  if (!scopeStack.empty() && scopeStack.test(scopeStack.size() - 1))
    return true;
  return includeInnerScopes && scopeStack.any();
}

VisitResult IncludeFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // Stored before the inputs are tested, since includesFile resolves relative paths against it.
  invocationDirectory = getInvocationDirectory(Invocation);
  return filterInvocation(*this, inner, Invocation, [this](StringRef Input) {
    return includesFile(Input);
  });
}

VisitResult IncludeFilter::visitInputFile(StringRef Path) {
  if (!includesFile(Path))
    return VisitResult::SkipChildren;
  return inner->visitInputFile(Path);
}

VisitResult IncludeFilter::exitInvocation() {
  invocationDirectory.reset();
  return inner->exitInvocation();
}

VisitResult IncludeFilter::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  // An unmatched function gets a bit as well: it returns Continue, so the visit still goes into
  // its scopes and its exit event pops the bit.
  functionStack.push_back(false);
  PositionHandle Position(libzq_Function_getPosition(F.get()),
                          libzq_Position_dispose);
  IdentifierHandle Name(libzq_Function_getName(F.get()),
                        libzq_Identifier_dispose);
  if (!markFirstMatch(filters, [&](const TalvoFilter &Filter) {
        return Filter.matchFunction(Position, &Name);
      }))
    return VisitResult::Continue;
  VisitResult Result = inner->enterFunction(F);
  if (Result == VisitResult::Continue)
    functionStack.set(functionStack.size() - 1);
  else
    // No exit event follows an element that was not entered.
    functionStack.pop_back();
  return Result;
}

VisitResult IncludeFilter::exitFunction(EngineHandle<ZQOpaqueFunction> &F) {
  if (functionStack.empty())
    return VisitResult::Continue;
  // The bit tells whether the inner visitor entered this function, which keeps its enter and exit
  // events paired.
  bool Forwarded = functionStack.test(functionStack.size() - 1);
  functionStack.pop_back();
  return Forwarded ? inner->exitFunction(F) : VisitResult::Continue;
}

VisitResult IncludeFilter::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  // A scope inherits coverage from an enclosing covered scope, if inner scopes are included, or
  // from the innermost function. The filters are asked only when neither applies, so an inherited
  // scope marks no filter.
  bool Inside = includeInnerScopes && scopeStack.any();
  if (!Inside && !functionStack.empty())
    Inside = functionStack.test(functionStack.size() - 1);
  scopeStack.push_back(false);
  if (!Inside) {
    PositionHandle Begin(libzq_Scope_getBeginPosition(S.get()),
                         libzq_Position_dispose);
    Inside = markFirstMatch(filters, [&](const TalvoFilter &Filter) {
      return Filter.matchPosition(Begin);
    });
  }
  if (!Inside)
    return VisitResult::Continue;
  scopeStack.set(scopeStack.size() - 1);
  VisitResult Result = inner->enterScope(S);
  // A skipped scope has no exit event, so its bit must go now; otherwise the next exitScope would
  // pop the wrong one.
  if (Result == VisitResult::SkipChildren)
    scopeStack.pop_back();
  return Result;
}

VisitResult IncludeFilter::exitScope(EngineHandle<ZQOpaqueScope> &S) {
  if (scopeStack.empty())
    return VisitResult::Continue;
  bool Forwarded = scopeStack.test(scopeStack.size() - 1);
  scopeStack.pop_back();
  return Forwarded ? inner->exitScope(S) : VisitResult::Continue;
}

VisitResult
IncludeFilter::enterAnalysisConfig(EngineHandle<ZQOpaqueAnalysisConfig> &C) {
  // Has no position test of its own: coverage comes from the open function or scope alone.
  if (!isCovered())
    return VisitResult::SkipChildren;
  return inner->enterAnalysisConfig(C);
}

VisitResult IncludeFilter::visitCheck(ZQOpaqueCheck *&Check) {
  if (isCovered())
    return inner->visitCheck(Check);
  // Outside covered code a check is judged by its own positions, in two passes: filters with items
  // over all positions, then file-only filters. An item match at position 1 therefore wins over a
  // file match at position 0, and only the winning filter is marked. A null list counts as empty,
  // and the check is skipped.
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  unsigned Size = List ? libzq_PositionList_size(List.get()) : 0;
  auto PositionAt = [&](unsigned I) {
    return PositionHandle(libzq_PositionList_get(List.get(), I),
                          libzq_Position_dispose);
  };
  for (unsigned I = 0; I < Size; ++I) {
    PositionHandle Position = PositionAt(I);
    for (TrackedFilter &Tracked : filters)
      if (!Tracked.filter.getItems().empty() &&
          Tracked.filter.matchPosition(Position) == FilterMatch::Matched) {
        Tracked.matched = true;
        return inner->visitCheck(Check);
      }
  }
  for (unsigned I = 0; I < Size; ++I) {
    PositionHandle Position = PositionAt(I);
    const char *Path =
        Position ? libzq_Position_getFilePath(Position.get()) : nullptr;
    if (!Path)
      continue;
    // With analyzeIncludedFiles a file-only filter accepts any position that has a path, since an
    // included file need not lie under the filter's own path.
    for (TrackedFilter &Tracked : filters)
      if (Tracked.filter.getItems().empty() &&
          (analyzeIncludedFiles ||
           isPathPrefix(Tracked.absoluteFile, Path))) {
        Tracked.matched = true;
        return inner->visitCheck(Check);
      }
  }
  return VisitResult::SkipChildren;
}

VisitResult IncludeFilter::endVisitation() {
  warnUnmatchedFilters(filters, *streams, analyzeIncludedFiles);
  return inner->endVisitation();
}

raw_ostream &IncludeFilter::printName(raw_ostream &OS) const {
  printFilterList(OS, "IncludeFilter", filters);
  return OS;
}

// --- ExcludeFilter

bool ExcludeFilter::excludesFile(StringRef Path) {
  std::string Absolute = absoluteAgainst(Path, invocationDirectory);
  bool Excluded = false;
  // Filters with items never exclude a whole file; they take effect in holdBackScope. No early
  // exit, so overlapping filters are all marked.
  for (TrackedFilter &Tracked : filters)
    if (Tracked.filter.getItems().empty() &&
        isPathPrefix(Tracked.absoluteFile, Absolute)) {
      Tracked.matched = true;
      Excluded = true;
    }
  return Excluded;
}

VisitResult ExcludeFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  invocationDirectory = getInvocationDirectory(Invocation);
  // The invocation is skipped only if each input is excluded. With a.cc excluded and b.cc not, it
  // is entered for b.cc, and visitInputFile drops a.cc.
  return filterInvocation(*this, inner, Invocation, [this](StringRef Input) {
    return !excludesFile(Input);
  });
}

VisitResult ExcludeFilter::visitInputFile(StringRef Path) {
  if (excludesFile(Path))
    return VisitResult::SkipChildren;
  return inner->visitInputFile(Path);
}

VisitResult ExcludeFilter::exitInvocation() {
  invocationDirectory.reset();
  return inner->exitInvocation();
}

template <typename Fn>
VisitResult ExcludeFilter::holdBackScope(ZQOpaqueScope *Scope, Fn &&Forward) {
  // Without a scope or a valid begin position there is nothing to match, and the element is
  // forwarded. A match returns SkipChildren, which holds back everything nested in it, so no stack
  // of bits is needed here.
  if (Scope) {
    PositionHandle Begin(libzq_Scope_getBeginPosition(Scope),
                         libzq_Position_dispose);
    if (Begin && libzq_Position_isValid(Begin.get())) {
      IdentifierHandle Name(libzq_Scope_getFunctionName(Scope),
                            libzq_Identifier_dispose);
      if (markFirstMatch(filters, [&](const TalvoFilter &Filter) {
            return Filter.matchFunction(Begin, &Name);
          }))
        return VisitResult::SkipChildren;
    }
  }
  return Forward();
}

VisitResult ExcludeFilter::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  // A function is tested through its scope, so functions and scopes obey the same rule.
  EngineHandle<ZQOpaqueScope> Scope(libzq_Function_getScope(F.get()),
                                    libzq_Scope_dispose);
  return holdBackScope(Scope.get(), [&] { return inner->enterFunction(F); });
}

VisitResult ExcludeFilter::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  return holdBackScope(S.get(), [&] { return inner->enterScope(S); });
}

VisitResult ExcludeFilter::endVisitation() {
  // Comes at the end because any earlier event may still mark a filter.
  warnUnmatchedFilters(filters, *streams, analyzeIncludedFiles);
  return inner->endVisitation();
}

raw_ostream &ExcludeFilter::printName(raw_ostream &OS) const {
  printFilterList(OS, "ExcludeFilter", filters);
  return OS;
}

} // namespace talvo
