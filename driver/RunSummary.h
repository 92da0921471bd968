// The summary that ends an analysis run: what was analysed, how many checks
// were found, what could not be analysed, and how long it took.
#ifndef TALVO_DRIVER_RUNSUMMARY_H
#define TALVO_DRIVER_RUNSUMMARY_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <chrono>
#include <cstdint>

namespace talvo {

struct TalvoExecutionStats;
struct VisitConfiguration;

void printRunSummary(llvm::raw_ostream &OS,
                     const VisitConfiguration &Configuration,
                     const TalvoExecutionStats &Stats, bool Testable);

/// The accumulated time of a named timer.
std::chrono::nanoseconds getTimerTime(llvm::StringRef Name);

/// Part as a percentage of Whole, "%.1f"; "0.0" when Whole is zero.
void printShare(llvm::raw_ostream &OS, std::chrono::nanoseconds Part,
                std::chrono::nanoseconds Whole);

/// Bytes with a binary prefix: "1024.0000 B", "1.5000 KiB".
void printMemorySize(llvm::raw_ostream &OS, double Bytes);

} // namespace talvo

#endif
