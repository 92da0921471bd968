// The printed form of durations, time spans and the process start time.
#ifndef TALVO_SUPPORT_DURATION_H
#define TALVO_SUPPORT_DURATION_H

#include "llvm/Support/raw_ostream.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace talvo {

/// Writes "1500 ms" below 10 s, "12.35 s" below a minute, then
/// "[H h ]M m S s". Test-friendly output is always "0 ms".
void printDuration(std::chrono::nanoseconds Duration, llvm::raw_ostream &OS,
                   bool TestFriendly);

/// Whole milliseconds, truncated toward zero.
int64_t toMilliseconds(std::chrono::nanoseconds Duration);

/// Part as a percentage of Whole; a zero Whole is not guarded.
double getPercentage(std::chrono::nanoseconds Part,
                     std::chrono::nanoseconds Whole);

/// Seconds since the Unix epoch at which the process started.
int64_t getProcessStartTime();

/// The start and end of one measured step.
struct TimeSpan {
  using TimePoint = std::chrono::system_clock::time_point;

  /// Sets the start to now and clears the end.
  void start();
  /// Sets the end to now.
  void stop();
  TimePoint getStart() const { return *Start; }
  TimePoint getEnd() const { return *End; }
  std::chrono::nanoseconds getDuration() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(*End - *Start);
  }

  std::optional<TimePoint> Start;
  std::optional<TimePoint> End;
};

} // namespace talvo

#endif
