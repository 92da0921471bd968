/*
 * Formats durations in a unit that suits their size and records wall-clock times. A TimeSpan must
 * be started and stopped before its duration is read, since the getters dereference both
 * optionals.
 */
#include "support/Duration.h"

#include "llvm/Support/Chrono.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;
using namespace std::chrono;

namespace talvo {

namespace {

// Read once during static initialization, so later calls return the same second.
const int64_t ProcessStartTime =
    duration_cast<seconds>(system_clock::now().time_since_epoch()).count();

} // namespace

void printDuration(nanoseconds Duration, raw_ostream &OS, bool TestFriendly) {
  if (TestFriendly) {
    OS << "0 ms";
    return;
  }
  int64_t Count = Duration.count();
  if (Count < 10'000'000'000LL) {
    OS << formatv("{0:ms}", duration_cast<milliseconds>(Duration));
    return;
  }
  if (Count < 60'000'000'000LL) {
    OS << formatv("{0:s}", duration<long double>(
                               static_cast<long double>(Count) / 1e9L));
    return;
  }
  // The hour part appears only from one hour on: 3723 s gives "1 h 2 m 3 s", and 125 s gives "2 m
  // 5 s".
  if (Count >= 3'600'000'000'000LL)
    OS << formatv("{0} h ", Count / 3'600'000'000'000LL);
  int64_t Seconds = Count / 1'000'000'000LL;
  OS << formatv("{0} m {1} s", (Seconds % 3600) / 60, Seconds % 60);
}

int64_t toMilliseconds(nanoseconds Duration) {
  return duration_cast<milliseconds>(Duration).count();
}

double getPercentage(nanoseconds Part, nanoseconds Whole) {
  return static_cast<double>(Part.count()) /
         static_cast<double>(Whole.count()) * 100.0;
}

int64_t getProcessStartTime() { return ProcessStartTime; }

void TimeSpan::start() {
  Start = system_clock::now();
  // Keeps an earlier end from being paired with the new start.
  End.reset();
}

void TimeSpan::stop() { End = system_clock::now(); }

} // namespace talvo
