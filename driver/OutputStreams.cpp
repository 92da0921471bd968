/*
 * Builds the run's stream bundle over the caller's error stream, beside a null sink that never
 * uses colour.
 */
#include "driver/OutputStreams.h"

using namespace llvm;

namespace talvo {

OutputStreams::OutputStreams(StringRef ProgramName, raw_ostream &Errors,
                             ColorMode Colors, uint32_t Flags)
    : ProgramName(ProgramName), WarningsAndErrors(Errors, Colors, 2),
      NullSink(nulls(), ColorMode::Never, 2), Flags(Flags) {}

} // namespace talvo
