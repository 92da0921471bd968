// The small enumerations of the settings that validation derives from the
// options and the views hand to the analysis and the reports.
#ifndef TALVO_SUPPORT_ARGUMENTSETTINGS_H
#define TALVO_SUPPORT_ARGUMENTSETTINGS_H

#include <cstdint>

namespace talvo {

/// The one report of the diagnose subcommand.
enum class DiagnoseKind : int32_t {
  CompilerEfficiency = 0,
  Datascoping = 1,
  DumpDb = 2,
  PruneDb = 3,
  Flops = 4,
  Summary = 5,
  MemoryAccesses = 6,
  MemoryFootprint = 7,
  Support = 8,
};

/// --fp-precision.
enum class FloatingPointPrecision : int32_t {
  Strict = 0,
  Precise = 1,
  Fast = 2,
  Relaxed = 3,
};

/// --openmp.
enum class OpenMPParadigm : int32_t { Multi = 0, Offload = 1 };

/// How results are written; derived from --json, --csv, --sarif, --html.
enum class OutputFormat : int32_t {
  Text = 0,
  Json = 1,
  Csv = 2,
  Sarif = 3,
  Html = 4,
};

/// Text and Html are read by people; Json, Csv and Sarif by programs.
inline bool isHumanReadableFormat(OutputFormat Format) {
  return Format == OutputFormat::Text || Format == OutputFormat::Html;
}

} // namespace talvo

#endif
