/*
 * Keeps a process-wide registry of timers by name and records in them the heap use and processor
 * time at the moment of a call. Samples are taken only while the shared enabled flag is set. The
 * peak figure looks through the samples of every timer, while the JSON report writes those of the
 * global timer alone.
 */
#include "support/NamedTimer.h"

#include "support/Environment.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/Support/Format.h"
#include "llvm/Support/Process.h"
#include "llvm/Support/raw_ostream.h"

#include <chrono>
#include <malloc.h>

// Under AddressSanitizer the heap is the sanitizer's own allocator, which
// the C library's statistics do not see.
#if defined(__SANITIZE_ADDRESS__)
#define TALVO_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The nested test keeps the call syntax of __has_feature away from preprocessors that do not know
// it and would reject it.
#define TALVO_SANITIZER_HEAP 1
#endif
#endif
#ifdef TALVO_SANITIZER_HEAP
#include <sanitizer/allocator_interface.h>
#endif

using namespace llvm;

namespace talvo {

namespace {

// The constructor enters the timers under their own names, so that looking one up finds it
// complete instead of creating an unnamed one.
struct TimingState {
  StringMap<NamedTimer> registry;
  bool enabled = false;

  TimingState() {
    registry.try_emplace("GlobalTimer", "GlobalTimer", "Global Timer");
    registry.try_emplace("FrontendActionTimer", "FrontendActionTimer",
                         "Frontend Execution Action Timer");
    registry.try_emplace("ModuleVisitTimer", "ModuleVisitTimer",
                         "Module Visitation Timer");
    enabled = isEnvVarSet("ZQ_ENABLE_TIMING");
  }
};

// A function-local static is built on first use, so static initialisers elsewhere can already ask
// for a timer.
TimingState &timingState() {
  static TimingState State;
  return State;
}

// Built before main, so that the environment read is the one the process
// started with.
[[maybe_unused]] const TimingState &InitialTimingState = timingState();

// Heap bytes in use, mapped chunks included: a large array lives in its own
// mapping and would otherwise not show.
int64_t heapBytesInUse() {
#ifdef TALVO_SANITIZER_HEAP
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  struct mallinfo2 Info = mallinfo2();
  return static_cast<int64_t>(Info.uordblks + Info.hblkhd);
#endif
}

double toSeconds(std::chrono::nanoseconds D) { return D.count() / 1e9; }

} // namespace

void TimerSample::print(raw_ostream &OS) const {
  OS << "  # " << format("%.6f", userTime) << " : ";
  // 512 prints as "512.000 bytes", 1024 as "0.001 MB" and 1572864 as "1.500 MB".
  if (static_cast<uint64_t>(memoryBytes) < 1024)
    OS << format("%.3f", static_cast<double>(memoryBytes)) << " bytes";
  else
    OS << format("%.3f", memoryBytes / 1048576.0) << " MB";
  if (!label.empty())
    OS << " '" << label << "'";
}

void NamedTimer::addSample(StringRef Label) {
  if (!isTimingEnabled())
    return;
  TimerSample S;
  // Read before the label is copied and the sample stored, so that a sample does not count its own
  // allocations.
  S.memoryBytes = heapBytesInUse();
  sys::TimePoint<> Now;
  std::chrono::nanoseconds User, System;
  sys::Process::GetTimeUsage(Now, User, System);
  S.label = Label.str();
  S.wallTime = toSeconds(Now.time_since_epoch());
  S.userTime = toSeconds(User);
  S.systemTime = toSeconds(System);
  samples.push_back(std::move(S));
  if (printSamples) {
    // Text waiting for standard output goes out first, so that the echo follows it where both
    // streams share a terminal.
    outs().flush();
    samples.back().print(errs());
    errs() << '\n';
    errs().flush();
  }
}

NamedTimer &getNamedTimer(StringRef Name) {
  // StringMap allocates each entry separately, so the returned reference stays valid when later
  // names make the table grow.
  return timingState().registry[Name];
}

NamedTimer &getGlobalTimer() {
  static NamedTimer &Global = getNamedTimer("GlobalTimer");
  return Global;
}

bool isTimingEnabled() { return timingState().enabled; }

void setTimingEnabled(bool Enabled) { timingState().enabled = Enabled; }

int64_t getPeakMemoryBytes() {
  if (!isTimingEnabled())
    return 0;
  // This is the largest sampled figure: heap growth that came and went between two samples does
  // not show.
  uint64_t Peak = 0;
  for (const auto &Entry : timingState().registry)
    for (const TimerSample &S : Entry.getValue().samples)
      Peak = std::max(Peak, static_cast<uint64_t>(S.memoryBytes));
  return static_cast<int64_t>(Peak);
}

json::Value timerSampleToJson(const TimerSample &S) {
  // JSON strings must be valid UTF-8, so invalid sequences in a label are replaced first.
  std::string Name = json::isUTF8(S.label) ? S.label : json::fixUTF8(S.label);
  return json::Object{{"Name", std::move(Name)},
                      {"WallTime", S.wallTime},
                      {"UserTime", S.userTime},
                      {"SystemTime", S.systemTime},
                      {"ProcessTime", S.userTime + S.systemTime},
                      {"MemoryBytes", S.memoryBytes}};
}

// J must be inside an open array, since the samples are written as bare values.
void writeTimerSamples(json::OStream &J) {
  for (const TimerSample &S : getGlobalTimer().samples)
    J.value(timerSampleToJson(S));
}

void writeMemorySampleReport(StringRef Path, raw_ostream &Errors) {
  std::error_code EC;
  raw_fd_ostream File(Path, EC);
  if (EC) {
    Errors << "Could not open memory report output file'" << Path
           << "': " << EC.message() << '\n';
    return;
  }
  json::OStream J(File);
  J.object([&] { J.attributeArray("samples", [&] { writeTimerSamples(J); }); });
}

} // namespace talvo
