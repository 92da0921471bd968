/*
 * Checks that entering an invocation stores a command line in the global CrashContext that
 * excludes the inputs of that invocation, and that leaving it clears the stored words. One visitor
 * handles several invocations in a row, so words left over from an earlier one would show up as a
 * mismatch.
 */
#include "RecordingVisitor.h"

#include "ChecksTool.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/MessagePrinters.h"
#include "support/CrashContext.h"
#include "support/OutputStreams.h"

#include "model/Invocation.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;

namespace {

/// A Tool for `talvo checks --db 'x y.db' a.f90 -- gfortran -c a.f90`.
std::unique_ptr<Tool> makeTool() {
  static const char *Argv[] = {"talvo", "checks", "--db",  "x y.db", "a.f90",
                               "--",    "gfortran", "-c", "a.f90"};
  return makeChecksTool({"--db", "x y.db", "a.f90"}, Argv);
}

/// The words that the crash message suggests for Inputs, as the command
/// line echo gives them.
std::vector<std::string> expectedWords(const ParsedArguments &Arguments,
                                       const std::vector<std::string> &Inputs) {
  // One Exclude option is added for each input, in input order. Without inputs the result is the
  // plain command line.
  llvm::SmallVector<ExtraOption, 4> Extras;
  for (const std::string &Input : Inputs)
    Extras.push_back({OptionID::Exclude, Input});
  llvm::SmallVector<std::string, 32> Words;
  Arguments.collectCommandLine(Words, Arguments.getSubcommand(), Extras,
                               std::nullopt, nullptr, nullptr, 0);
  return std::vector<std::string>(Words.begin(), Words.end());
}

TEST(CrashExclusion, EveryInvocationExcludesItsOwnInputs) {
  std::unique_ptr<Tool> TheTool = makeTool();
  VisitConfiguration Configuration;
  MiscMessagePrinterVisitor Visitor(std::make_shared<RecordingVisitor>(),
                                    getSilentOutputStreams(), Configuration,
                                    TheTool->arguments);
  // The same number of inputs again, with other paths, and no input.
  const std::vector<std::vector<std::string>> Invocations = {
      {"/w/a.f90", "/w/b c.f90"}, {"/w/k.c"}, {"/v/x.f90", "/v/it's.f90"}, {}};
  for (const std::vector<std::string> &Inputs : Invocations) {
    ZQOpaqueInvocation Invocation;
    Invocation.Executable = "gfortran";
    Invocation.Inputs = Inputs;
    ZQOpaqueInvocation *I = &Invocation;
    Visitor.enterInvocation(I);
    // This refers to the shared context itself, so it has to be compared before exitInvocation
    // empties it.
    const auto &Words = CrashContext::get().excludeCommandLine;
    ASSERT_TRUE(Words.has_value());
    EXPECT_EQ(*Words, expectedWords(TheTool->arguments, Inputs));
    // Pins the place of the first input without help from expectedWords: for /w/k.c the fourth
    // word is that path. The guard is needed because front() on an empty vector is undefined.
    if (!Inputs.empty()) {
      EXPECT_EQ((*Words)[3], Inputs.front());
    }
    Visitor.exitInvocation();
    EXPECT_FALSE(CrashContext::get().excludeCommandLine.has_value());
  }
}

} // namespace
