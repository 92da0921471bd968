// The diagnose reports on loops: loop summary, FLOPS, data scoping, memory
// footprint and memory accesses, their JSON sections, and the suggestions
// that close them.
#ifndef TALVO_REPORTS_LOOPREPORTS_H
#define TALVO_REPORTS_LOOPREPORTS_H

#include "results/LoopData.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/JSON.h"

#include <cstdint>

namespace talvo {

class Tool;
struct OutputStreams;

void printLoopSummaryReport(OutputStreams &Streams, LoopResults &Results,
                            Tool &TheTool);
void printLoopFLOPSReport(OutputStreams &Streams, LoopResults &Results,
                          Tool &TheTool);
void printDatascopingReport(OutputStreams &Streams, LoopResults &Results,
                            Tool &TheTool);
void printMemoryFootprintReport(OutputStreams &Streams, LoopResults &Results,
                                Tool &TheTool);
void printMemoryAccessesReport(OutputStreams &Streams, LoopResults &Results,
                               Tool &TheTool);

void writeLoopSummaryJson(OutputStreams &Streams, LoopResults &Results,
                          Tool &TheTool, llvm::json::OStream &JSON);
void writeFLOPSJson(LoopResults &Results, llvm::json::OStream &JSON);
void writeDatascopingJson(LoopResults &Results, Tool &TheTool,
                          llvm::json::OStream &JSON);
void writeMemoryFootprintJson(LoopResults &Results, Tool &TheTool,
                              llvm::json::OStream &JSON);
void writeMemoryAccessesJson(LoopResults &Results, llvm::json::OStream &JSON);

/// The SUGGESTIONS block after a loop report or the compiler-efficiency
/// report.
void printLoopReportSuggestions(OutputStreams &Streams, Tool &TheTool,
                                llvm::ArrayRef<LoopSummaryRecord> Loops,
                                uint64_t FailedFiles);

} // namespace talvo

#endif
