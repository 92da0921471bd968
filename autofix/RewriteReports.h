// The record of one AutoFix attempt, one kind per AutoFix family, and the
// container in which a rewrite action collects them during the visit,
// beside the library's rewrite set and the content of every visited file.
#ifndef TALVO_AUTOFIX_REWRITEREPORTS_H
#define TALVO_AUTOFIX_REWRITEREPORTS_H

#include "autofix/SimdVerificationData.h"
#include "support/AtomicFileWrite.h"
#include "support/EngineEnums.h"
#include "support/EngineHandle.h"
#include "support/EngineMessage.h"
#include "support/FilePosition.h"
#include "support/PathCompare.h"

#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringMap.h"

#include "zq/zq.h"

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace talvo {

class BaseRewriteReport {
public:
  virtual ~BaseRewriteReport() = default;

  virtual const std::optional<FilePosition> &getLocation() const = 0;
  virtual std::vector<std::optional<FilePosition>> getLocations() const {
    return {getLocation()};
  }

  /// The library produced at least one rewrite for the attempt.
  bool codegenSuccess = false;
  /// The code generator's messages; kept only for verbose requests.
  std::vector<EngineMessage> messages;
};

/// A report about one place: a procedure or a variable.
template <ZQCheckID Check> class PlaceRewriteReport : public BaseRewriteReport {
public:
  const std::optional<FilePosition> &getLocation() const override {
    return location;
  }

  std::optional<FilePosition> location;
};

using InsertImplicitNoneReport = PlaceRewriteReport<7>;
using ArgumentIntentReport = PlaceRewriteReport<8>;
using AdjustUseExprsReport = PlaceRewriteReport<55>;
using VariableInitializationReport = PlaceRewriteReport<58>;

class LoopInterchangeReport : public BaseRewriteReport {
public:
  const std::optional<FilePosition> &getLocation() const override {
    return location;
  }
  std::vector<std::optional<FilePosition>> getLocations() const override {
    return {location, innerLoopLocation};
  }

  std::optional<FilePosition> location;
  std::optional<FilePosition> innerLoopLocation;
};

/// One directive attempt: one analysed section and one variant.
class ParallelizationReport : public BaseRewriteReport {
public:
  const std::optional<FilePosition> &getLocation() const override {
    return location;
  }

  /// The section is a candidate for the variant and its scope compatible
  /// with the variant's technology, so code generation ran.
  bool isOpportunity = false;
  int simdAttributes = 0;
  /// IncompleteAction bits of the generator.
  int incompleteActions = 0;
  /// 0 for the loop itself, 1 for the inner loop of a combined pair.
  unsigned opportunityDepth = 0;
  std::optional<FilePosition> location;
  AutoFixParadigm paradigm = AutoFixParadigm::Invalid;
  bool isLoop = false;
};

/// Reports by file (absolute, dot-free path), then line, then column, each
/// level in order of first arrival.
template <typename Report>
using ReportsByPosition = llvm::StringMap<
    llvm::MapVector<unsigned, llvm::MapVector<unsigned, std::vector<Report>>>>;

using VisitedFiles =
    llvm::SetVector<llvm::SmallString<128>, std::vector<llvm::SmallString<128>>,
                    std::set<llvm::SmallString<128>>>;

/// What one visit collects for one kind of report.
template <typename Report> class RewriteResults {
public:
  RewriteResults() : rewrites(libzq_Rewrites_create(), libzq_Rewrites_dispose) {}
  RewriteResults(const RewriteResults &) = delete;
  RewriteResults &operator=(const RewriteResults &) = delete;

  /// Files a copy under its position; a report without one is not filed.
  void addReport(const Report &R);

  /// Records the file as visited, with the content it has now: rewrites
  /// are applied only to that content.
  void addVisitedFile(llvm::StringRef Path);

  VisitedFiles visitedFiles;
  ReportsByPosition<Report> reports;
  EngineHandle<ZQOpaqueRewrites> rewrites;
  std::vector<std::string> errors;
  std::set<int> minimumSoftwareVersions;
  /// The content of each visited file when the visit first met it, by
  /// absolute path; absent when it could not be read.
  llvm::StringMap<FileFingerprint> fingerprints;
  /// Compiler-driven SIMD rewrites only.
  SimdVerificationData simd;
};

/// The vector for the report's absolute position, created when missing;
/// null when the report has no position.
template <typename Report>
std::vector<Report> *findReportSlot(ReportsByPosition<Report> &Reports,
                                    const std::optional<FilePosition> &Where);

/// Records Path in Files and, the first time, its fingerprint.
void recordVisitedFile(VisitedFiles &Files,
                       llvm::StringMap<FileFingerprint> &Fingerprints,
                       llvm::StringRef Path);

template <typename Report>
std::vector<Report> *findReportSlot(ReportsByPosition<Report> &Reports,
                                    const std::optional<FilePosition> &Where) {
  if (!Where)
    return nullptr;
  std::string Absolute = makeAbsolutePath(Where->getPath());
  return &Reports[Absolute][Where->getLine()][Where->getColumn()];
}

template <typename Report>
void RewriteResults<Report>::addReport(const Report &R) {
  std::optional<FilePosition> Where = R.getLocation();
  if (std::vector<Report> *Slot = findReportSlot(reports, Where)) {
    Slot->push_back(R);
  }
}

template <typename Report>
void RewriteResults<Report>::addVisitedFile(llvm::StringRef Path) {
  recordVisitedFile(visitedFiles, fingerprints, Path);
}

/// The checks whose AutoFix is applied check by check.
const std::set<ZQCheckID> &getAutoFixCheckIds();

/// The reports of one position in a rewrite-all run, one vector per family:
/// implicit none, argument intent, use expressions, variable
/// initialization, loop interchange.
using RewriteReportSet =
    std::tuple<std::vector<InsertImplicitNoneReport>,
               std::vector<ArgumentIntentReport>,
               std::vector<AdjustUseExprsReport>,
               std::vector<VariableInitializationReport>,
               std::vector<LoopInterchangeReport>>;

/// What a rewrite-all visit collects: the reports of every family by
/// position, and one rewrite set for all of them.
class AllRewriteResults {
public:
  AllRewriteResults() : rewrites(libzq_Rewrites_create(), libzq_Rewrites_dispose) {}
  AllRewriteResults(const AllRewriteResults &) = delete;
  AllRewriteResults &operator=(const AllRewriteResults &) = delete;

  /// Files a copy in the set of its position; a report without one is not
  /// filed.
  template <typename Report> void addReport(const Report &R) {
    const std::optional<FilePosition> &Where = R.getLocation();
    if (!Where)
      return;
    RewriteReportSet &Set = reportSets[makeAbsolutePath(Where->getPath())]
                                      [Where->getLine()][Where->getColumn()];
    std::get<std::vector<Report>>(Set).push_back(R);
  }

  void addVisitedFile(llvm::StringRef Path) {
    recordVisitedFile(visitedFiles, fingerprints, Path);
  }

  llvm::StringMap<
      llvm::MapVector<unsigned, llvm::MapVector<unsigned, RewriteReportSet>>>
      reportSets;
  VisitedFiles visitedFiles;
  EngineHandle<ZQOpaqueRewrites> rewrites;
  llvm::StringMap<FileFingerprint> fingerprints;
};

} // namespace talvo

#endif
