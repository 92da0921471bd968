// The object that start-up builds once the command line is parsed and that
// main owns for the rest of the run.
#ifndef TALVO_CLI_TOOL_H
#define TALVO_CLI_TOOL_H

#include "cli/MetricsFile.h"
#include "cli/ParsedArguments.h"

#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/Hashing.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace talvo {

struct OutputStreams;

/// What reports say about the run ("TalvoExecutionInfo").
struct ExecutionInfo {
  /// Seconds since the Unix epoch at which the process started.
  int64_t StartTime = 0;
  /// Empty when it cannot be obtained.
  llvm::SmallString<128> WorkingDirectory;
  /// argv joined by single blanks, unquoted.
  std::string CommandLine;
  /// Present when a compilation database is loaded; empty when the library
  /// names no file for it.
  std::optional<std::string> CompilationDatabasePath;
  /// Accumulated analysis time in nanoseconds; the analysis driver adds the
  /// duration of each action run.
  uint64_t AnalysisTime = 0;
};

/// The file name of Argv0 without its last extension and without trailing
/// digits and dots: /opt/bin/talvo-2.1 gives "talvo-".
llvm::StringRef getProgramName(llvm::StringRef Argv0);

class Tool {
public:
  Tool(int Argc, const char *const *Argv, llvm::raw_ostream &Out,
       llvm::raw_ostream &Err, ParsedArguments Arguments);
  Tool(const Tool &) = delete;
  Tool &operator=(const Tool &) = delete;
  ~Tool();

  /// The command line as reports show it: the program name and the tool's
  /// own words, shell-quoted, and " -- " with the compiler invocation.
  std::string buildCommandLineText() const;

  /// The render flags of report tables: none, or under --brief no legend
  /// and no suggestions (NoLegend | NoSuggestions).
  uint32_t getTableRenderFlags() const {
    return (arguments.getFlags() & Legends) ? 0 : 12;
  }

  /// argv[0] unchanged; message prefixes use it.
  const char *argv0;
  /// The shortened name used in command-line texts.
  llvm::StringRef programName;
  /// The output and error streams; null streams for the dev subcommand.
  llvm::raw_ostream &out;
  llvm::raw_ostream &err;
  ParsedArguments arguments;
  /// The run's local metrics file: opened here, closed with the Tool.
  MetricsFile metrics;
  ExecutionInfo executionInfo;
  /// How often each invocation (by its hash) occurs after its first
  /// occurrence; the prescan fills it, the progress lines read it.
  llvm::DenseMap<llvm::hash_code, unsigned> invocationRepetitions;
};

/// The bundle of main: over the Tool's output and error streams.
std::unique_ptr<OutputStreams> makeOutputStreams(Tool &TheTool);

} // namespace talvo

#endif
