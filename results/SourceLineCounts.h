// The lines of code of the source files of a run, counted once per file:
// the visitors that report them each ask for the same files. The files a
// visit will ask for can be announced; they are then read and counted on a
// thread of their own, ahead of the visit that asks for them.
#ifndef TALVO_RESULTS_SOURCELINECOUNTS_H
#define TALVO_RESULTS_SOURCELINECOUNTS_H

#include "support/SourceLanguage.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace talvo {

class SourceLineCounts {
public:
  /// A file a visit is expected to ask for, in the language it will name.
  struct ExpectedFile {
    std::string path;
    std::optional<SourceLanguage> language;
  };

  SourceLineCounts() = default;
  SourceLineCounts(const SourceLineCounts &) = delete;
  SourceLineCounts &operator=(const SourceLineCounts &) = delete;
  ~SourceLineCounts() { stopCounting(); }

  /// Files to count ahead, in the order the visit asks for them: threads of
  /// their own start counting them at once, one after another, while the
  /// visit gets ready. A file they have not reached yet is counted by the
  /// request itself.
  void expect(std::vector<ExpectedFile> Files);

  /// Ends the counting ahead; what it counted stays.
  void stopCounting();

  /// Ends the counting ahead and leaves the counts, a few allocations per
  /// file, to the end of the process: nothing asks for them any more.
  void leaveCountsToExit();

  /// countSourceLines of the path in the language, read the first time it
  /// is asked for.
  uint32_t count(llvm::StringRef Path, std::optional<SourceLanguage> Language);

private:
  /// An expected file: not taken, being counted, or counted.
  struct Slot {
    enum State : int { Free, Taken, Counted };
    ExpectedFile file;
    std::atomic<int> state{Free};
    uint32_t lines = 0;
  };

  /// The threads that count ahead, at most.
  static constexpr size_t MaxCounters = 2;

  void countAhead();
  /// The lines of an expected file, counting it here unless the thread has
  /// taken it already.
  uint32_t linesOf(Slot &S);

  /// By language (or none) and path.
  llvm::StringMap<uint32_t> counts;
  /// The expected files, and their slot by the key of counts.
  std::unique_ptr<Slot[]> slots;
  size_t numSlots = 0;
  llvm::StringMap<size_t> slotOf;
  std::atomic<bool> stopping{false};
  std::vector<std::thread> counters;
};

/// countSourceLines through Counts when there are any.
uint32_t countSourceLines(SourceLineCounts *Counts, llvm::StringRef Path,
                          std::optional<SourceLanguage> Language);

} // namespace talvo

#endif
