// The SIMD vectorization table: per loop, what the target compiler said of
// the unchanged source and talvo's SIMD verdict; with the missing-flag
// warning, the verification commands and the legend around it.
#ifndef TALVO_REPORTS_SIMDVECTORIZATIONTABLE_H
#define TALVO_REPORTS_SIMDVECTORIZATIONTABLE_H

#include "autofix/SimdVerificationData.h"
#include "support/RewriteRequest.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/JSON.h"

namespace talvo {

class Tool;
struct OutputStreams;

void printSimdVectorizationReport(Tool &TheTool, OutputStreams &Streams,
                                  llvm::ArrayRef<CodeGenVariant> Variants,
                                  const SimdVerificationData &Data);

/// The table in the streams' format.
void printSimdTable(OutputStreams &Streams, Tool &TheTool,
                    llvm::ArrayRef<SimdComparisonRow> Rows,
                    uint32_t RenderFlags);

/// The attribute "DataTable" of the table.
void writeSimdTableJson(OutputStreams &Streams, llvm::json::OStream &JSON,
                        llvm::ArrayRef<SimdComparisonRow> Rows);

/// The compiler commands that verified the rows' files, on OS.
void printSimdVerificationCommands(llvm::raw_ostream &OS,
                                   llvm::ArrayRef<SimdComparisonRow> Rows,
                                   const SimdCompilerRunMap &Runs,
                                   bool AllVariantsSimd);

} // namespace talvo

#endif
