/*
 * Checks the bundle of streams that the tool prints through, with strings as targets. One test
 * follows the line prefixes and the flag that remembers the first warning; the other checks which
 * output formats keep the log and the colours.
 */
#include "support/OutputStreams.h"

#include "support/ArgumentFlag.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

// The strings come before the streams that refer to them, because members are built in this order
// and destroyed in reverse.
struct Targets {
  std::string Log, Error, Output;
  llvm::raw_string_ostream LogOS{Log}, ErrorOS{Error}, OutputOS{Output};
};

TEST(OutputStreams, OnlyTheFirstWarningHasAnEmptyLine) {
  Targets T;
  OutputStreams Streams(T.LogOS, T.ErrorOS, "./talvo", OutputFormat::Text,
                        ArgumentFlag::Warnings, T.OutputOS, ColorMode::Never);
  // An error line written this way sets neither flag, so the first warning after it still gets its
  // empty line.
  beginErrorLine(Streams.error, Streams.programName) << "e\n";
  EXPECT_FALSE(Streams.firstWarningDone);
  EXPECT_FALSE(Streams.errorReported);
  Streams.beginWarning() << "one\n";
  Streams.beginWarning() << "two\n";
  EXPECT_TRUE(Streams.firstWarningDone);
  EXPECT_EQ(T.Error, "./talvo: error: e\n"
                     "\n"
                     "./talvo: warning: one\n"
                     "./talvo: warning: two\n");
}

TEST(OutputStreams, MachineReadableFormatsSilenceTheLog) {
  for (OutputFormat Format : {OutputFormat::Json, OutputFormat::Csv,
                              OutputFormat::Sarif, OutputFormat::Text}) {
    Targets T;
    OutputStreams Streams(T.LogOS, T.ErrorOS, "talvo", Format, 0, T.OutputOS,
                          ColorMode::Always);
    Streams.log << "progress";
    Streams.output.changeColor(llvm::raw_ostream::RED) << "report";
    Streams.nullStream << "dropped";
    Streams.log.flush();
    Streams.output.flush();
    // Only Text keeps the log and the escape codes; the other three formats drop both, even under
    // ColorMode::Always.
    bool Human = Format == OutputFormat::Text;
    EXPECT_EQ(T.Log, Human ? "progress" : "");
    EXPECT_EQ(T.Output.find('\x1b') != std::string::npos, Human);
  }
  OutputStreams &Silent = getSilentOutputStreams();
  Silent.log << "x";
  Silent.error << "y";
  EXPECT_EQ(Silent.programName, "");
}

} // namespace
