// Collects per-file statistics during a visit: lines of code, the time of
// the invocation that analysed the file and the checks reported in it.
#ifndef TALVO_RESULTS_PROJECTSTATSVISITOR_H
#define TALVO_RESULTS_PROJECTSTATSVISITOR_H

#include "results/ProjectStatistics.h"
#include "results/SourceLineCounts.h"
#include "support/Duration.h"
#include "visitors/FileTrackVisitor.h"

#include "llvm/ADT/SetVector.h"

#include <set>

namespace talvo {

/// The per-invocation and per-file bookkeeping shared by the statistics
/// collectors; subclasses own the records.
class BaseProjectStatsVisitor : public FileTrackVisitor {
public:
  using FileTrackVisitor::FileTrackVisitor;

  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult enterModule(EngineHandle<ZQOpaqueModule> &M) override;
  VisitResult visitModuleResult(ModuleResult &R) override;

  /// Counts the lines of the files through Counts, which other visitors of
  /// the run share.
  void shareLineCounts(SourceLineCounts &Counts) { lineCounts = &Counts; }

  /// The record of the path, created when missing.
  virtual FileStatistics &getFileStatistics(llvm::StringRef Path) = 0;
  /// Resets the record of the path to an empty one.
  virtual void addFileStatistics(llvm::StringRef Path) = 0;

protected:
  /// The absolute path of the first position of a check, as
  /// getFirstCheckFile gives it; null when there is none. The last path
  /// made absolute is remembered: the checks of a unit are mostly in one
  /// file.
  const std::string *firstCheckFile(ZQOpaqueCheck *Check);

  /// The record of Path in Records; when missing, one with the file's lines
  /// and a zero time is inserted and the file joins the invocation's files.
  template <typename RecordMap>
  typename RecordMap::value_type::second_type &
  findOrInsertRecord(RecordMap &Records, llvm::StringRef Path) {
    llvm::SmallString<128> Key(Path);
    auto It = Records.find(Key);
    if (It != Records.end())
      return It->second;
    typename RecordMap::value_type::second_type Record;
    Record.linesOfCode = countSourceLines(lineCounts, Path, invocationLanguage);
    Record.analysisTime = std::chrono::nanoseconds(0);
    invocationFiles.insert(Path.str());
    return Records.insert({std::move(Key), std::move(Record)}).first->second;
  }

  /// From the invocation's module on (from the invocation when it has
  /// none) to its end.
  TimeSpan invocationTime;
  /// What the library says preparing the module's inputs took.
  std::optional<std::chrono::nanoseconds> preparationTime;
  llvm::SetVector<std::string, llvm::SmallVector<std::string, 1>,
                  std::set<std::string>>
      invocationFiles;
  std::optional<SourceLanguage> invocationLanguage;
  SourceLineCounts *lineCounts = nullptr;

private:
  std::string lastCheckPath;
  std::string lastCheckFile;
};

/// The absolute path of the first position of a check; none when the check
/// has no position or its first position has no file.
std::optional<std::string> getFirstCheckFile(ZQOpaqueCheck *Check);

class ProjectStatsVisitor : public BaseProjectStatsVisitor {
public:
  explicit ProjectStatsVisitor(ProjectStatisticsMap &Statistics)
      : BaseProjectStatsVisitor(VisitorKind::ProjectStats),
        statistics(&Statistics) {}

  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "ProjectStats";
  }
  ProjectStatistics &getFileStatistics(llvm::StringRef Path) override;
  void addFileStatistics(llvm::StringRef Path) override;

private:
  /// The record of a check's file: the checks of a unit mostly name one
  /// file, so the record found last is tried before the map.
  ProjectStatistics &checkFileStatistics(llvm::StringRef Path);

  ProjectStatisticsMap *statistics;
  /// Where in the map the record of the last check's file is.
  size_t lastCheckRecord = 0;
};

} // namespace talvo

#endif
