// Parsers of the vectorization reports of the target compilers.
#ifndef TALVO_COMPILERS_VECTORIZATIONREPORTPARSER_H
#define TALVO_COMPILERS_VECTORIZATIONREPORTPARSER_H

#include "compilers/CompilerKind.h"
#include "compilers/VectorizationReportMaps.h"

#include "llvm/ADT/StringRef.h"

#include <optional>

namespace talvo {

class FilePosition;

/// The position "File:Line[:Column]".
std::optional<FilePosition> parseReportPosition(llvm::StringRef File,
                                                llvm::StringRef Line,
                                                llvm::StringRef Column);

/// Lines "file:line[:column]: message" of the LLVM and GNU compilers.
VectorizationReportMaps parseLocationPrefixedReport(llvm::StringRef Text,
                                                    llvm::StringRef BaseDirectory);

/// Lines "file(line[,column]) : message" of cl and clang-cl.
VectorizationReportMaps parseParenthesizedReport(llvm::StringRef Text,
                                                 llvm::StringRef BaseDirectory);

/// The block-structured optimization reports of the Intel compilers; the
/// oneAPI form writes a blank before the parenthesis of a loop position.
/// Gives up on the whole report (empty maps) when its loops do not nest.
VectorizationReportMaps parseIntelOptReport(llvm::StringRef Text,
                                            llvm::StringRef BaseDirectory,
                                            bool SpacedForm);

/// The parser for the report of a compiler of Kind; relative paths are
/// resolved against BaseDirectory, where the compiler ran.
VectorizationReportMaps parseVectorizationReport(SupportedCompilerKind Kind,
                                                 llvm::StringRef Text,
                                                 llvm::StringRef BaseDirectory);

} // namespace talvo

#endif
