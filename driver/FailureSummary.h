// The FAILURES block after a compiler-efficiency run that reported an error:
// a count of what failed, or the texts that explain the failures.
#ifndef TALVO_DRIVER_FAILURESUMMARY_H
#define TALVO_DRIVER_FAILURESUMMARY_H

#include "support/ColoredStream.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <string>

namespace talvo {

struct CompilerRunResult;

/// Writes the block on OS and empties AnalysisErrors once printed.
void printFailureSummary(llvm::raw_ostream &OS, std::string &AnalysisErrors,
                         llvm::ArrayRef<const CompilerRunResult *> Runs,
                         bool ShowFailures, ColorMode Colors,
                         uint64_t FailedFiles);

} // namespace talvo

#endif
