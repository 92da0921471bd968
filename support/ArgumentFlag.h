// The flag word derived from the command-line options.
#ifndef TALVO_SUPPORT_ARGUMENTFLAG_H
#define TALVO_SUPPORT_ARGUMENTFLAG_H

#include <cstdint>

namespace talvo {

// Each option has its own bit, so flags combine with | and are tested with &: 0x1 | 0x4 gives 0x5.
// The result is a plain uint32_t, not an ArgumentFlag.
enum ArgumentFlag : uint32_t {
  // The first four bits make up ProgressMask, 0xF; a new progress flag must be added there as
  // well.
  ProgressFiles = 0x1,
  ProgressFunctions = 0x2,
  ProgressDependencies = 0x4,
  ProgressModuleParsing = 0x8,
  ShowFailures = 0x10,
  Warnings = 0x20,
  Testable = 0x40,
  Legends = 0x80,
  Details = 0x100,
  Verbose = 0x200,
  DumpVisitors = 0x400,
  Suggestions = 0x800,
  DevMode = 0x1000,
  ShowCompilerOutput = 0x2000,
  NoEllipsis = 0x4000,
  Sast = 0x8000,
};

/// The four progress bits.
inline constexpr uint32_t ProgressMask = ProgressFiles | ProgressFunctions |
                                         ProgressDependencies |
                                         ProgressModuleParsing;

} // namespace talvo

#endif
