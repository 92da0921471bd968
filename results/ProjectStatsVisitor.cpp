/*
 * Builds per-file records while the library walks an invocation, its input files, its module and
 * its checks. visitInputFile resets a record and marks it as not analysed, enterModule marks it
 * analysed and restarts the clock, and exitInvocation writes the same total time to each file in
 * invocationFiles. A check is charged to the file of its first position, which gets a record then
 * if it has none. enterInvocation must come first, as it clears the previous invocation's state.
 */
#include "results/ProjectStatsVisitor.h"

#include "support/PathCompare.h"

namespace talvo {

std::optional<std::string> getFirstCheckFile(ZQOpaqueCheck *Check) {
  EngineHandle<ZQOpaquePosition> First;
  {
    // The inner block disposes of the list before the position is used; the position has a handle
    // of its own.
    EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                            libzq_PositionList_dispose);
    if (!List || libzq_PositionList_size(List.get()) == 0)
      return std::nullopt;
    First = EngineHandle<ZQOpaquePosition>(
        libzq_PositionList_get(List.get(), 0), libzq_Position_dispose);
  }
  const char *Path = First ? libzq_Position_getFilePath(First.get()) : nullptr;
  if (!Path)
    return std::nullopt;
  return makeAbsolutePath(Path);
}

const std::string *BaseProjectStatsVisitor::firstCheckFile(ZQOpaqueCheck *Check) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  if (!List || libzq_PositionList_size(List.get()) == 0)
    return nullptr;
  // This position has no handle of its own, so it is used only while List lives.
  ZQOpaquePosition *First = libzq_PositionList_at(List.get(), 0);
  const char *Path = First ? libzq_Position_getFilePath(First) : nullptr;
  if (!Path)
    return nullptr;
  // An empty lastCheckFile means nothing is remembered yet; without that test an empty Path would
  // equal the initial lastCheckPath and skip the conversion. The returned pointer refers to the
  // member, so the next check in another file changes the string behind it.
  if (lastCheckFile.empty() || lastCheckPath != Path) {
    lastCheckFile = makeAbsolutePath(Path);
    lastCheckPath = Path;
  }
  return &lastCheckFile;
}

VisitResult BaseProjectStatsVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  FileTrackVisitor::enterInvocation(I);
  invocationFiles.clear();
  invocationTime.start();
  preparationTime.reset();
  invocationLanguage =
      static_cast<SourceLanguage>(libzq_Invocation_getLanguage(I));
  return VisitResult::Continue;
}

VisitResult BaseProjectStatsVisitor::visitInputFile(llvm::StringRef Path) {
  FileTrackVisitor::visitInputFile(Path);
  // The reset comes first so that a file seen in an earlier invocation starts again from zero, and
  // the lookup then finds that record.
  addFileStatistics(*currentFile);
  FileStatistics &Statistics = getFileStatistics(*currentFile);
  Statistics.linesOfCode =
      countSourceLines(lineCounts, *currentFile,
                       invocationLanguage.value_or(SourceLanguage::Other));
  // Analysed once the library enters the invocation's module.
  Statistics.analyzed = false;
  invocationFiles.insert(*currentFile);
  return VisitResult::Continue;
}

// The time is not divided among the files: with 3 s of events and 1 s of preparation, each file of
// the invocation gets 4 s.
VisitResult BaseProjectStatsVisitor::exitInvocation() {
  FileTrackVisitor::exitInvocation();
  invocationTime.stop();
  // A file's time is its own: its preparation, on whichever thread the
  // library did it, and its events here. Waiting for a worker does not
  // count, nor does the time in which a worker prepared it ahead.
  if (invocationTime.Start)
    for (const std::string &File : invocationFiles)
      getFileStatistics(File).analysisTime =
          invocationTime.getDuration() +
          preparationTime.value_or(std::chrono::nanoseconds(0));
  return VisitResult::Continue;
}

VisitResult
BaseProjectStatsVisitor::enterModule(EngineHandle<ZQOpaqueModule> &M) {
  FileTrackVisitor::enterModule(M);
  for (const std::string &File : invocationFiles)
    getFileStatistics(File).analyzed = true;
  preparationTime =
      std::chrono::nanoseconds(libzq_Module_getPreparationTime(M.get()));
  invocationTime.start();
  return VisitResult::Continue;
}

VisitResult BaseProjectStatsVisitor::visitModuleResult(ModuleResult &R) {
  FileTrackVisitor::visitModuleResult(R);
  // A result in place of the module: its inputs were prepared all the same.
  if (!preparationTime) {
    // Zero counts as no time given, and the clock then keeps running from enterInvocation.
    if (uint64_t Time = libzq_ModuleReport_getPreparationTime(R.report.get())) {
      preparationTime = std::chrono::nanoseconds(Time);
      invocationTime.start();
    }
  }
  return VisitResult::Continue;
}

VisitResult BaseProjectStatsVisitor::visitCheck(ZQOpaqueCheck *&C) {
  if (const std::string *File = firstCheckFile(C))
    ++getFileStatistics(*File).numChecks;
  return VisitResult::Continue;
}

// Counts the check itself instead of calling the base method, which would add to numChecks a
// second time.
VisitResult ProjectStatsVisitor::visitCheck(ZQOpaqueCheck *&C) {
  if (const std::string *File = firstCheckFile(C)) {
    ProjectStatistics &Statistics = checkFileStatistics(*File);
    ++Statistics.checksById[libzq_Check_getID(C)];
    ++Statistics.numChecks;
  }
  return VisitResult::Continue;
}

ProjectStatistics &
ProjectStatsVisitor::checkFileStatistics(llvm::StringRef Path) {
  // An index survives the growth of the map's vector, where a pointer could dangle. The bound
  // covers an empty map, and the path comparison covers the initial 0.
  if (lastCheckRecord < statistics->size()) {
    auto &Last = *(statistics->begin() + lastCheckRecord);
    if (llvm::StringRef(Last.first) == Path)
      return Last.second;
  }
  ProjectStatistics &Record = getFileStatistics(Path);
  lastCheckRecord = static_cast<size_t>(
      statistics->find(llvm::SmallString<128>(Path)) - statistics->begin());
  return Record;
}

ProjectStatistics &
ProjectStatsVisitor::getFileStatistics(llvm::StringRef Path) {
  return findOrInsertRecord(*statistics, Path);
}

void ProjectStatsVisitor::addFileStatistics(llvm::StringRef Path) {
  (*statistics)[llvm::SmallString<128>(Path)] = ProjectStatistics();
}

} // namespace talvo
