// The parts of compiler support that read the analysis library's
// invocations: their compiler, their report arguments, and the compiles of
// the compiler-efficiency analysis.
#include "compilers/CompilerFlags.h"
#include "compilers/CompilerRunResult.h"
#include "compilers/ReportCompile.h"
#include "compilers/TargetCompiler.h"
#include "compilers/TargetCompilerCache.h"
#include "support/EngineStrings.h"
#include "support/ShellQuoting.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/raw_ostream.h"

#include "zq/zq.h"

namespace talvo {

// Looks the compiler up in Store by the invocation's executable, directory and language; a string
// the library does not give is passed on as an empty one.
TargetCompilerLookup getInvocationCompiler(TargetCompilerCache &Store,
                                           ZQOpaqueInvocation *Invocation) {
  auto Language =
      static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation));
  std::string Directory =
      takeEngineString(libzq_Invocation_getDirectory(Invocation)).value_or("");
  std::string Executable =
      takeEngineString(libzq_Invocation_getExecutable(Invocation)).value_or("");
  return Store.getCompiler(Executable, Directory, Language);
}

std::optional<std::vector<std::string>>
buildVectorizationReportArgs(ZQOpaqueInvocation *Invocation,
                             const TargetCompilerInfo &Info) {
  std::optional<std::vector<std::string>> Args =
      takeEngineStringList(libzq_Invocation_getArgs(Invocation));
  if (!Args || Args->empty())
    return std::nullopt;
  VectorizationReportFlags Flags = getVectorizationReportFlags(Info);
  if (!Flags.available)
    return std::nullopt;
  // The flags are copied into strings of the list's own, so the result does not depend on Flags.
  Args->insert(Args->end(), Flags.flags.begin(), Flags.flags.end());
  return Args;
}

namespace {

/// The inputs of the invocation as it names them, joined by ", ".
std::string joinInputs(ZQOpaqueInvocation *Invocation) {
  std::string Text;
  unsigned Inputs = libzq_Invocation_getNumberOfInputs(Invocation);
  for (unsigned I = 0; I < Inputs; ++I) {
    if (I)
      Text += ", ";
    // An input without a name still takes its place in the list: a missing second of two gives
    // "a.c, ".
    Text += takeEngineString(libzq_Invocation_getInput(Invocation, I))
                .value_or("");
  }
  return Text;
}

} // namespace

bool runCompilerEfficiencyCompile(ZQOpaqueInvocation *Invocation,
                                  bool AddMaxOptimization,
                                  CompilerRunResult &Run,
                                  llvm::StringRef ModuleDirectory) {
  const TargetCompilerInfo &Compiler = *Run.compiler;
  std::optional<std::vector<std::string>> Args =
      buildVectorizationReportArgs(Invocation, Compiler);
  // Leaving before attempted is set is what separates this false from that of a failed compile,
  // which is also counted in Run.
  if (!Args)
    return false;
  // These go last, after the report flags, so they also follow any optimization level the user
  // chose.
  if (AddMaxOptimization)
    appendMaxOptimizationFlags(*Args, Compiler.kind);
  Run.attempted = true;

  std::string Directory =
      takeEngineString(libzq_Invocation_getDirectory(Invocation)).value_or("");
  std::string Failure;
  llvm::raw_string_ostream Output(Failure);
  // The parsed report is merged into Run.maps before the verdict, so even a failed compile can add
  // messages.
  bool Ok = compileWithVectorizationReport(Compiler, *Args, Directory, Run.maps,
                                           Output, ModuleDirectory);
  Output.flush();
  // Appended whatever Ok says: a run that ended in an error but reported a status counts as a
  // success, and its error text is still kept.
  Run.output += Failure;
  // A success stores its command line only while none is stored. That line is built from Args, so
  // it shows the user's own output options, which the compile itself drops or redirects.
  if (!Ok) {
    ++Run.failures;
    Run.failedCompiles.push_back(
        {joinInputs(Invocation), summarizeCompileFailure(Failure)});
  }
  else if (Run.commandLine.empty())
    Run.commandLine =
        llvm::formatv("{0} {1}", Compiler.name, joinShellQuoted(*Args)).str();
  return Ok;
}

} // namespace talvo
