/*
 * Remembers line counts by language and path, and lets up to two threads fill announced slots
 * ahead of the requests. expect() puts the files into slots and starts the threads; count() looks
 * in counts, then takes or waits for the slot, and otherwise reads the file itself. A slot's
 * atomic state decides who counts it, while counts and slotOf have no lock and are not touched by
 * the counting threads.
 */
#include "results/SourceLineCounts.h"

#include "results/ProjectStatistics.h"
#include "support/LeaveToExit.h"

#include "llvm/ADT/SmallString.h"

#include <algorithm>
#include <string>

namespace talvo {

namespace {

void appendKey(llvm::SmallVectorImpl<char> &Key, llvm::StringRef Path,
               std::optional<SourceLanguage> Language) {
  // Language 3 gives "3:/src/a.c" and no language gives "-:/src/a.c", so one path can have several
  // counts.
  std::string Prefix = Language ? std::to_string(static_cast<int>(*Language)) : "-";
  Key.append(Prefix.begin(), Prefix.end());
  Key.push_back(':');
  Key.append(Path.begin(), Path.end());
}

} // namespace

void SourceLineCounts::expect(std::vector<ExpectedFile> Files) {
  // The threads must be joined before the slots they work on are replaced.
  stopCounting();
  slotOf.clear();
  numSlots = 0;
  slots = std::make_unique<Slot[]>(Files.size());
  for (ExpectedFile &File : Files) {
    llvm::SmallString<160> Key;
    appendKey(Key, File.path, File.language);
    if (counts.count(Key) || !slotOf.try_emplace(Key, numSlots).second)
      continue;
    slots[numSlots++].file = std::move(File);
  }
  stopping = false;
  // Reading and counting a file takes about as long as a cached visit takes
  // to go through it: one thread alone would keep the visit waiting.
  unsigned Cores = std::thread::hardware_concurrency();
  if (numSlots < 2 || Cores < 2)
    return;
  // With 8 cores and 3 slots this is min(2, 7, 1), so one thread.
  size_t NumCounters = std::min<size_t>({MaxCounters, Cores - 1, numSlots / 2});
  for (size_t I = 0; I < NumCounters; ++I)
    counters.emplace_back([this] { countAhead(); });
}

void SourceLineCounts::stopCounting() {
  // A thread looks at the flag between files, so the join can last as long as one count.
  stopping = true;
  for (std::thread &Counter : counters)
    Counter.join();
  counters.clear();
}

void SourceLineCounts::leaveCountsToExit() {
  stopCounting();
  leaveToExit(std::move(counts));
  leaveToExit(std::move(slotOf));
  leaveToExit(std::move(slots));
  // An empty slotOf keeps a later count() away from the slots given up here.
  counts = {};
  slotOf = {};
  numSlots = 0;
}

void SourceLineCounts::countAhead() {
  for (size_t I = 0; I < numSlots && !stopping.load(std::memory_order_relaxed); ++I) {
    Slot &S = slots[I];
    int Expected = Slot::Free;
    if (!S.state.compare_exchange_strong(Expected, Slot::Taken, std::memory_order_acq_rel))
      continue;
    S.lines = countSourceLines(S.file.path, S.file.language);
    // The release store publishes lines to the acquire load in linesOf.
    S.state.store(Slot::Counted, std::memory_order_release);
    S.state.notify_all();
  }
}

uint32_t SourceLineCounts::linesOf(Slot &S) {
  int State = Slot::Free;
  if (S.state.compare_exchange_strong(State, Slot::Taken, std::memory_order_acq_rel)) {
    S.lines = countSourceLines(S.file.path, S.file.language);
    S.state.store(Slot::Counted, std::memory_order_release);
    return S.lines;
  }
  // The failed exchange has put the current state in State. The wait ends because countAhead
  // finishes a file it has taken, even when stopping.
  while (State != Slot::Counted) {
    S.state.wait(State, std::memory_order_acquire);
    State = S.state.load(std::memory_order_acquire);
  }
  return S.lines;
}

uint32_t SourceLineCounts::count(llvm::StringRef Path,
                                 std::optional<SourceLanguage> Language) {
  llvm::SmallString<160> Key;
  appendKey(Key, Path, Language);
  auto [It, New] = counts.try_emplace(Key, 0);
  if (!New)
    return It->second;
  auto Expected = slotOf.find(Key);
  if (Expected == slotOf.end()) {
    It->second = countSourceLines(Path, Language);
    return It->second;
  }
  It->second = linesOf(slots[Expected->second]);
  return It->second;
}

uint32_t countSourceLines(SourceLineCounts *Counts, llvm::StringRef Path,
                          std::optional<SourceLanguage> Language) {
  return Counts ? Counts->count(Path, Language)
                : countSourceLines(Path, Language);
}

} // namespace talvo
