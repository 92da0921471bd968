// Named timers: labelled samples of the process's time and heap use, taken at
// fixed phases of a run when timing is on (ZQ_ENABLE_TIMING), and the
// memory-sample report that writes them as JSON.
#ifndef TALVO_SUPPORT_NAMEDTIMER_H
#define TALVO_SUPPORT_NAMEDTIMER_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/JSON.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace llvm {
class raw_ostream;
}

namespace talvo {

struct TimerSample {
  std::string label;
  double wallTime = 0;   // seconds since the Unix epoch
  double userTime = 0;   // processor seconds in user mode so far
  double systemTime = 0; // processor seconds in the kernel so far
  int64_t memoryBytes = 0;

  /// "  # USER : MEMORY 'LABEL'", without a line feed.
  void print(llvm::raw_ostream &OS) const;
};

/// Times accumulated by a timer; the first value is seconds. Nothing writes
/// them yet, so every reader sees zero.
using AccumulatedTime = std::array<double, 4>;

class NamedTimer {
public:
  NamedTimer() = default;
  NamedTimer(llvm::StringRef Name, llvm::StringRef Description,
             bool PrintSamples = false)
      : name(Name), description(Description), printSamples(PrintSamples) {}

  /// Records a sample when timing is on; echoes it to standard error when
  /// printSamples is set.
  void addSample(llvm::StringRef Label);

  std::array<AccumulatedTime, 3> accumulated = {};
  std::string name;
  std::string description;
  bool reserved = false;
  std::vector<TimerSample> samples;
  bool printSamples = false;
};

/// The registry's timer of that name; an unknown name gets a new, unnamed
/// timer that later lookups return.
NamedTimer &getNamedTimer(llvm::StringRef Name);

/// The "GlobalTimer" of the registry.
NamedTimer &getGlobalTimer();

/// Whether samples are taken; initially whether ZQ_ENABLE_TIMING is set.
bool isTimingEnabled();
void setTimingEnabled(bool Enabled);

/// The largest heap figure of all samples of all timers; 0 without samples
/// or when timing is off.
int64_t getPeakMemoryBytes();

llvm::json::Value timerSampleToJson(const TimerSample &Sample);

/// Writes each sample of the global timer as one JSON value.
void writeTimerSamples(llvm::json::OStream &J);

/// Writes {"samples":[...]} for the global timer to Path; on failure writes
/// the reason to Errors and no file.
void writeMemorySampleReport(llvm::StringRef Path, llvm::raw_ostream &Errors);

} // namespace talvo

#endif
