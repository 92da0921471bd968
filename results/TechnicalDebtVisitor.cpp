/*
 * Scores files by the checks reported in them and counts the functions and loops that hold debt. A
 * check marks the innermost open loop and function at once, while the legacy constructs it lists
 * have positions of their own, which wait in a pending list. When a loop or function is left, it
 * claims the pending positions inside its range. Inner scopes are left first, so a construct goes
 * to the innermost loop around it, and that loop passes the mark on to its function. Pending
 * positions last for one invocation, whereas scores and totals add up over the run.
 */
#include "results/TechnicalDebtVisitor.h"

#include "zq/CheckEvents.h"
#include "zq/Model.h"
#include "zq/Positions.h"

#include "llvm/ADT/STLExtras.h"

#include <cstring>
#include <optional>
#include <string>

namespace talvo {

namespace {

/// The checks that count once per legacy construct they list.
constexpr ZQCheckID LegacyConstructsCheck = 53;
constexpr ZQCheckID CommonBlocksCheck = 59;

/// The file offsets a scope spans, in the path the library gives.
struct ScopeRange {
  std::optional<std::string> path;
  uint64_t begin = 0;
  uint64_t end = 0;

  // The path is copied because the position handles are disposed when the constructor ends.
  // Without a path, contains() matches nothing.
  explicit ScopeRange(ZQOpaqueScope *Scope) {
    EngineHandle<ZQOpaquePosition> Begin(libzq_Scope_getBeginPosition(Scope),
                                         libzq_Position_dispose);
    EngineHandle<ZQOpaquePosition> End(libzq_Scope_getEndPosition(Scope),
                                       libzq_Position_dispose);
    if (const char *Path =
            Begin ? libzq_Position_getFilePath(Begin.get()) : nullptr)
      path = Path;
    begin = libzq_Position_getFileOffset(Begin.get());
    end = libzq_Position_getFileOffset(End.get());
  }

  /// Strictly between the begin and the end, in the same file.
  bool contains(ZQOpaquePosition *Position) const {
    const char *Path = libzq_Position_getFilePath(Position);
    // Paths are compared as text, so two spellings of the same file don't match.
    if (!Path || !path || *path != Path)
      return false;
    uint64_t Offset = libzq_Position_getFileOffset(Position);
    // Both ends are excluded: for a scope from 100 to 200, offsets 101 to 199 are inside, 100 and
    // 200 are not.
    return begin < Offset && Offset < end;
  }
};

// An exit without a matching enter yields false and so adds no debt.
bool popFlag(llvm::SmallVectorImpl<bool> &Stack) {
  return Stack.empty() ? false : Stack.pop_back_val();
}

} // namespace

bool TechnicalDebtVisitor::claimLegacyPositions(ZQOpaqueScope *Scope) {
  ScopeRange Range(Scope);
  auto Claimed = llvm::remove_if(pendingLegacyPositions, [&](const auto &P) {
    return Range.contains(P.get());
  });
  // Must be evaluated before the erase, which invalidates the iterator.
  bool Any = Claimed != pendingLegacyPositions.end();
  pendingLegacyPositions.erase(Claimed, pendingLegacyPositions.end());
  return Any;
}

VisitResult
TechnicalDebtVisitor::enterFunction(EngineHandle<ZQOpaqueFunction> &) {
  functionHasDebt.push_back(false);
  return VisitResult::Continue;
}

VisitResult
TechnicalDebtVisitor::exitFunction(EngineHandle<ZQOpaqueFunction> &F) {
  bool HasDebt = popFlag(functionHasDebt);
  EngineHandle<ZQOpaqueScope> Scope(libzq_Function_getScope(F.get()),
                                    libzq_Scope_dispose);
  // Loops inside the function have already claimed theirs, so what is left here lies outside them.
  if (Scope && claimLegacyPositions(Scope.get()))
    HasDebt = true;
  if (HasDebt)
    ++data->affectedFunctions;
  return VisitResult::Continue;
}

VisitResult
TechnicalDebtVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // The same test guards the pop in exitScope; the two must stay alike or the flags shift to the
  // wrong loop.
  if (libzq_Scope_isLoopScope(Scope.get()))
    loopHasDebt.push_back(false);
  return BaseProjectStatsVisitor::enterScope(Scope);
}

VisitResult
TechnicalDebtVisitor::exitScope(EngineHandle<ZQOpaqueScope> &Scope) {
  if (libzq_Scope_isLoopScope(Scope.get())) {
    bool HasDebt = popFlag(loopHasDebt);
    if (claimLegacyPositions(Scope.get()))
      HasDebt = true;
    if (HasDebt) {
      // Only the enclosing function learns of it, not an outer loop.
      if (!functionHasDebt.empty())
        functionHasDebt.back() = true;
      ++data->affectedLoops;
    }
  }
  return BaseProjectStatsVisitor::exitScope(Scope);
}

VisitResult TechnicalDebtVisitor::visitCheck(ZQOpaqueCheck *&C) {
  std::optional<std::string> File = getFirstCheckFile(C);
  // A check without a file is dropped whole: no score, no marks, and no call to the base class.
  if (!File)
    return VisitResult::Continue;
  TechnicalDebtStatistics &Statistics = getFileStatistics(*File);
  ZQCheckID Id = libzq_Check_getID(C);
  if (Id != LegacyConstructsCheck && Id != CommonBlocksCheck) {
    ++Statistics.technicalDebtScore;
  } else {
    for (unsigned I = 0, E = libzq_Check_getNumLegacyConstructs(C); I != E;
         ++I) {
      ZQOpaqueCheckLegacyConstruct *Construct =
          libzq_Check_getIthLegacyConstruct(C, I);
      pendingLegacyPositions.emplace_back(
          libzq_CheckLegacyConstruct_getPosition(Construct),
          libzq_Position_dispose);
      // The set ignores repeats while the score doesn't: offenses 7, 3, 7 leave 7 and 3 here but
      // add 3 to the score.
      data->legacyOffenses.insert(
          libzq_CheckLegacyConstruct_getOffense(Construct));
      ++Statistics.technicalDebtScore;
    }
  }
  if (!loopHasDebt.empty())
    loopHasDebt.back() = true;
  if (!functionHasDebt.empty())
    functionHasDebt.back() = true;
  return BaseProjectStatsVisitor::visitCheck(C);
}

VisitResult TechnicalDebtVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  // Constructs outside every loop and function are never claimed; left in the list, they could
  // match a scope of the same file in the next invocation.
  pendingLegacyPositions.clear();
  return BaseProjectStatsVisitor::enterInvocation(I);
}

VisitResult TechnicalDebtVisitor::exitInvocation() {
  for (const std::string &Path : invocationFiles) {
    // Looks up without inserting, so files that have no record don't gain one. Scores carry over
    // between invocations, so a file scored earlier counts again here.
    auto It = data->files.find(llvm::SmallString<128>(Path));
    if (It != data->files.end() && It->second.technicalDebtScore != 0)
      ++data->affectedFiles;
  }
  return BaseProjectStatsVisitor::exitInvocation();
}

TechnicalDebtStatistics &
TechnicalDebtVisitor::getFileStatistics(llvm::StringRef Path) {
  return findOrInsertRecord(data->files, Path);
}

void TechnicalDebtVisitor::addFileStatistics(llvm::StringRef Path) {
  // Assigns, so a path already present goes back to score 0 but keeps its place in the order.
  data->files[llvm::SmallString<128>(Path)] = TechnicalDebtStatistics();
}

} // namespace talvo
