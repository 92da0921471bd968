/*
 * Compiles each selected invocation twice, once at the build's optimization level and once at the
 * suggested one, and sets the results beside the loops found in the source. Entering an invocation
 * clears the shared loop list, opens a record and runs both compiles; the loop summary visitor
 * then fills the list, and leaving the invocation copies it into the last record. Fortran
 * dependencies are compiled too, only so that their modules are in the shared folder before their
 * users need them.
 */
#include "results/CompilerEfficiency.h"

#include "compilers/CompilerFlags.h"
#include "compilers/ReportCompile.h"
#include "compilers/TargetCompilerCache.h"
#include "support/EngineStrings.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"

#include "llvm/Support/FormatVariadic.h"

using llvm::StringRef;

namespace talvo {

CompilerEfficiencyRecord
makeCompilerEfficiencyRecord(const TargetCompilerInfo &Compiler) {
  CompilerEfficiencyRecord Record(Compiler);
  Record.current.label =
      llvm::formatv("{0} with current optimization level", Compiler.displayName)
          .str();
  Record.current.shortLabel = "Current";
  Record.suggested.label =
      llvm::formatv("{0} with suggested optimization level",
                    Compiler.displayName)
          .str();
  Record.suggested.shortLabel = "Suggested";
  return Record;
}

const TargetCompilerInfo *identifyInvocationCompiler(
    ZQOpaqueInvocation *Invocation, TargetCompilerCache &Compilers,
    OutputStreams &Streams) {
  TargetCompilerLookup Lookup = getInvocationCompiler(Compilers, Invocation);
  if (Lookup.printProblem(Streams.error, /*CheckReport=*/true))
    return Lookup.info;
  Streams.errorReported = true;
  // An executable the library cannot name is printed as empty text, so the message still appears.
  std::string Executable =
      takeEngineString(libzq_Invocation_getExecutable(Invocation))
          .value_or("");
  beginErrorLine(Streams.error, Streams.programName)
      << llvm::formatv("Unable to use compiler {0}\n", Executable);
  return nullptr;
}

VisitResult
CompilerEfficiencyVisitor::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // Loops of an invocation whose children were skipped here never reach an
  // exitInvocation of this visitor: drop them before they join this one.
  loopSummary->getRecords().clear();
  const TargetCompilerInfo *Compiler =
      identifyInvocationCompiler(Invocation, *compilers, *streams);
  // Nothing is appended on this path, so every record this visitor adds has a usable compiler.
  if (!Compiler)
    return VisitResult::Stop;
  records->push_back(makeCompilerEfficiencyRecord(*Compiler));
  // The reference holds only while nothing more is appended to records; both compiles below write
  // through it.
  CompilerEfficiencyRecord &Record = records->back();

  unsigned Inputs = libzq_Invocation_getNumberOfInputs(Invocation);
  for (unsigned I = 0; I < Inputs; ++I) {
    std::string Input =
        takeEngineString(libzq_Invocation_getInput(Invocation, I))
            .value_or("");
    // A relative input is resolved against the invocation's own directory. An input without a name
    // still adds an entry, so the list keeps the library's count.
    Record.inputs.push_back(
        makeAbsolutePath(Input, getInvocationDirectory(Invocation)));
  }
  // Without a list from the library currentFlags stays empty and the visit goes on.
  if (std::optional<std::vector<std::string>> Flags = takeEngineStringList(
          libzq_Invocation_getOptimizationFlags(
              Invocation, static_cast<int>(Compiler->kind))))
    Record.currentFlags = std::move(*Flags);
  appendMaxOptimizationFlags(Record.suggestedFlags, Compiler->kind);

  StringRef Modules = moduleDirectoryFor(Invocation);
  // The flag picks the level: false for the build's own, true for the suggested one. Each run
  // fills its own half of the record, and both use the same module folder.
  runCompilerEfficiencyCompile(Invocation, false, Record.current, Modules);
  runCompilerEfficiencyCompile(Invocation, true, Record.suggested, Modules);
  // A compile that failed is a failure of the run (the FAILURES block tells
  // which); its loops still count, with no status from the compiler.
  if (Record.current.failures || Record.suggested.failures)
    streams->errorReported = true;
  return VisitResult::Continue;
}

VisitResult
CompilerEfficiencyVisitor::enterDependency(ZQOpaqueInvocation *&Invocation) {
  // A provider outside the selection: compiled only for its modules.
  StringRef Modules = moduleDirectoryFor(Invocation);
  // Empty means not Fortran, or no folder: the compile would have nowhere to leave modules.
  if (Modules.empty())
    return VisitResult::Continue;
  // Unlike in identifyInvocationCompiler, an unusable compiler is passed over here without a
  // message or the error flag.
  TargetCompilerLookup Lookup = getInvocationCompiler(*compilers, Invocation);
  if (!Lookup.info)
    return VisitResult::Continue;
  // The result is dropped on return: only the modules matter, and a failed compile does not set
  // the error flag.
  CompilerRunResult Run(*Lookup.info);
  runCompilerEfficiencyCompile(Invocation, false, Run, Modules);
  return VisitResult::Continue;
}

StringRef
CompilerEfficiencyVisitor::moduleDirectoryFor(ZQOpaqueInvocation *Invocation) {
  if (static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation)) !=
      SourceLanguage::Fortran)
    return "";
  return moduleDirectory.get();
}

VisitResult CompilerEfficiencyVisitor::exitInvocation() {
  // This is the loop summary visitor's own list, held by reference, so it must be copied into the
  // record before the clear empties it for both.
  std::vector<LoopSummaryRecord> &Loops = loopSummary->getRecords();
  if (!records->empty())
    records->back().loops = Loops;
  Loops.clear();
  return VisitResult::Continue;
}

std::unique_ptr<CompilerEfficiencyVisitor> makeCompilerEfficiencyVisitor(
    std::vector<CompilerEfficiencyRecord> &Records, OutputStreams &Streams,
    TargetCompilerCache &Compilers, LoopSummaryVisitor &LoopSummary) {
  // What killed runs' report compiles left in the temporary folder.
  removeLeftoverCompileFolders();
  return std::make_unique<CompilerEfficiencyVisitor>(Records, Streams,
                                                     Compilers, LoopSummary);
}

} // namespace talvo
