// Compiling one of the user's compilations with vectorization reports,
// without touching the user's build.
#ifndef TALVO_COMPILERS_REPORTCOMPILE_H
#define TALVO_COMPILERS_REPORTCOMPILE_H

#include "compilers/CompilerKind.h"
#include "compilers/VectorizationReportMaps.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <string>
#include <vector>

typedef struct ZQOpaqueInvocation ZQOpaqueInvocation;

namespace llvm {
class raw_ostream;
}

namespace talvo {

struct TargetCompilerInfo;
struct CompilerRunResult;

/// Seconds a report compile may take when TALVO_REPORT_TIMEOUT does not
/// say otherwise.
constexpr unsigned DefaultReportCompileTimeLimit = 600;

/// The time limit of report compiles: TALVO_REPORT_TIMEOUT in seconds when
/// it holds a positive number, else the default.
unsigned getReportCompileTimeLimit();

/// The arguments of a report compile: the user's own, without their output,
/// dependency-file and other side-output options, and with every output of
/// the compiler sent into OutputDirectory (the object file is OutputFile).
std::vector<std::string>
makeReportCompileArgs(SupportedCompilerKind Kind,
                      llvm::ArrayRef<std::string> Args,
                      llvm::StringRef OutputDirectory,
                      llvm::StringRef OutputFile);

/// Runs the compiler with Args (which hold the report flags) in
/// WorkingDirectory (the tool's own when empty), parses its report and
/// merges it into Maps. Failure output goes to ErrorStream. True when the
/// report gave a status or the compiler succeeded. The Fortran modules the
/// compile writes go to ModuleDirectory, where the compile also finds those
/// of earlier compiles; when it is empty, to a folder of this compile alone.
bool compileWithVectorizationReport(const TargetCompilerInfo &Info,
                                    llvm::ArrayRef<std::string> Args,
                                    llvm::StringRef WorkingDirectory,
                                    VectorizationReportMaps &Maps,
                                    llvm::raw_ostream &ErrorStream,
                                    llvm::StringRef ModuleDirectory = "");

/// The line of a compiler's failure output that says why it failed: the
/// first error line, else the first line that is not empty; trimmed.
std::string summarizeCompileFailure(llvm::StringRef Output);

/// One compile of the compiler-efficiency analysis for an invocation, at the
/// user's optimization level or, with AddMaxOptimization, at the highest,
/// with ModuleDirectory as in compileWithVectorizationReport. A failure is
/// recorded in Run with the invocation's inputs and its reason. False, with
/// Run untouched, when the invocation has no report arguments.
bool runCompilerEfficiencyCompile(ZQOpaqueInvocation *Invocation,
                                  bool AddMaxOptimization,
                                  CompilerRunResult &Run,
                                  llvm::StringRef ModuleDirectory = "");

} // namespace talvo

#endif
