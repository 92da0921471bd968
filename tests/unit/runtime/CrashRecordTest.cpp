/*
 * Checks which words of a command line are recorded for running the tool again after a crash.
 * recordedWords parses a command line and takes the words out of the shared CrashContext, and the
 * test compares them for two ways of naming the code to analyze.
 */
#include "cli/CommandLineParser.h"
#include "cli/CrashMessage.h"
#include "support/CrashContext.h"
#include "TempFiles.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

using namespace talvo;
using talvo::testutil::TempDir;

namespace {

using Words = std::vector<std::string>;

std::optional<Words> recordedWords(std::vector<const char *> Argv) {
  // The context is cleared first, so the words can only come from this parse, and again after they
  // are copied out, so other tests don't see them. A failed parse shows the parser's own error
  // text.
  CrashContext::get() = CrashContext();
  std::string Out, Err;
  llvm::raw_string_ostream OS(Out), ES(Err);
  std::variant<ParsedArguments, int> Parsed =
      parseCommandLine(static_cast<int>(Argv.size()), Argv.data(), OS, ES);
  EXPECT_TRUE(std::holds_alternative<ParsedArguments>(Parsed)) << Err;
  std::optional<Words> Recorded = CrashContext::get().toolArguments;
  CrashContext::get() = CrashContext();
  return Recorded;
}

TEST(CrashRecord, KeepsWhatARerunNeeds) {
  TempDir Dir;
  llvm::sys::fs::create_directories(Dir.path() + "/build");
  llvm::sys::fs::create_directories(Dir.path() + "/src");
  Dir.write("build/compile_commands.json",
            "[{\"directory\": \".\", \"file\": \"x.c\", "
            "\"arguments\": [\"gcc\", \"-c\", \"x.c\"]}]");
  // Named strings, because the argument list holds bare pointers from c_str().
  std::string Build = Dir.path() + "/build";
  std::string Src = Dir.path() + "/src";
  // The database, the source path and "--no-warnings" are dropped, while the color option stays.
  // In the second case everything from "--" on goes too; buildReexecutionCommand adds its own "--"
  // and compiler words.
  EXPECT_EQ(recordedWords({"talvo", "checks", "-p", Build.c_str(), Src.c_str(),
                           "--colors=never", "--no-warnings"}),
            (Words{"talvo", "checks", "--colors=never"}));
  // A compilation database and a compiler invocation exclude each other.
  EXPECT_EQ(recordedWords({"talvo", "checks", Src.c_str(), "--colors=never",
                           "--", "gcc", "-c", "x.c"}),
            (Words{"talvo", "checks", "--colors=never"}));
}

} // namespace
