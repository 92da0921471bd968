/*
 * Gathers what a run needs to know about itself: the shortened program name, the output streams,
 * the local metrics and the facts that reports print. The constructor takes over the parsed
 * arguments, opens the metrics file, fills the execution info and then records the start; the
 * destructor records the end, so the two bracket the run. makeOutputStreams later builds the
 * report streams from the same members, so the silenced output of a dev run carries over to them.
 */
#include "cli/Tool.h"

#include "cli/UserSettings.h"
#include "cli/Version.h"
#include "support/Duration.h"
#include "support/EngineStrings.h"
#include "support/OutputStreams.h"
#include "support/ShellQuoting.h"

#include "zq/CompilationDB.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {

namespace {

raw_ostream &chooseStream(raw_ostream &Given, const ParsedArguments &Args) {
  return (Args.getFlags() & DevMode) ? nulls() : Given;
}

std::string joinArgv(int Argc, const char *const *Argv) {
  std::string Line;
  for (int I = 0; I < Argc; ++I) {
    if (I)
      Line += ' ';
    Line += Argv[I] ? Argv[I] : "";
  }
  return Line;
}

} // namespace

StringRef getProgramName(StringRef Argv0) {
  StringRef Stem = sys::path::stem(Argv0, sys::path::Style::posix);
  return Stem.rtrim("0123456789.");
}

// Members are initialised in declaration order, so chooseStream reads Arguments before the last
// initialiser moves it away; declaring arguments ahead of out and err would make it look at a
// moved-from object. programName points into Argv[0], which has to outlive the Tool.
Tool::Tool(int Argc, const char *const *Argv, raw_ostream &Out,
           raw_ostream &Err, ParsedArguments Arguments)
    : argv0(Argv[0]), programName(getProgramName(Argv[0] ? Argv[0] : "")),
      out(chooseStream(Out, Arguments)), err(chooseStream(Err, Arguments)),
      arguments(std::move(Arguments)) {
  metrics.open(getUserDataDirectory("talvo").value_or(""), generateUuid());
  executionInfo.StartTime = getProcessStartTime();
  if (sys::fs::current_path(executionInfo.WorkingDirectory))
    executionInfo.WorkingDirectory.clear();
  executionInfo.CommandLine = joinArgv(Argc, Argv);
  if (CompilationDatabaseHandle *Database = arguments.getCompilationDatabase())
    executionInfo.CompilationDatabasePath =
        takeEngineString(libzq_CompilationDB_getDBFilepath(Database->get()))
            .value_or("");

  metrics.record("init", programName);
  metrics.record("command", getSubcommandName(arguments.getSubcommand()));
  metrics.record("args", joinArguments(arguments));
  metrics.record("compiler_flags",
                 arguments.getCompilerInvocation().empty() ? "no" : "yes");
}

// The body runs before the members are destroyed, so metrics can still take this entry.
Tool::~Tool() { metrics.record("end", programName); }

std::string Tool::buildCommandLineText() const {
  std::string Text = formatv("{0} {1}", programName,
                             joinShellQuotedArgs(arguments.getRawToolArguments()));
  ArrayRef<const char *> Compiler = arguments.getCompilerInvocation();
  if (!Compiler.empty())
    Text += formatv(" -- {0}", joinShellQuotedArgs(Compiler)).str();
  return Text;
}

std::unique_ptr<OutputStreams> makeOutputStreams(Tool &TheTool) {
  ParsedArguments &Arguments = TheTool.arguments;
  return std::make_unique<OutputStreams>(
      TheTool.out, TheTool.err, TheTool.argv0 ? TheTool.argv0 : "",
      Arguments.getOutputFormat(), Arguments.getFlags(), TheTool.out,
      Arguments.getColorMode());
}

} // namespace talvo
