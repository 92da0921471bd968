/*
 * Checks how a list of library messages is turned into diagnostics on the tool's streams, and how
 * such a list is turned into records that can be filtered and printed. The tests build messages
 * with defaults, change or drop single parts, and put them into a list that they dispose of
 * themselves after use. Printing takes a highest and a lowest severity and returns a count. The
 * streams object carries state from one call to the next, firstWarningDone and errorReported, so
 * the tests set or read these flags as well as the text.
 */
#include "support/EngineMessage.h"

#include "model/Message.h"
#include "support/ArgumentFlag.h"
#include "support/OutputStreams.h"

#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

ZQOpaqueMessage message(int Severity, const char *Text,
                        ZQOpaquePosition Where = zq::makePosition("/src/a.c",
                                                                  3, 4, 20)) {
  return zq::makeMessage(Severity, 0, Text, std::move(Where));
}

// Members are built in the order of their declaration: Target writes into Text, and Streams takes
// Target, so this order must be kept.
struct Printed {
  std::string Text;
  llvm::raw_string_ostream Target{Text};
  OutputStreams Streams;
  explicit Printed(uint32_t Flags = ArgumentFlag::Warnings)
      : Streams(Target, Target, "talvo", OutputFormat::Text, Flags, Target,
                ColorMode::Never) {}

  unsigned print(std::vector<ZQOpaqueMessage> Messages,
                 MessageSeverity Highest, MessageSeverity Lowest) {
    ZQOpaqueMessageList *List = zq::newMessageList(std::move(Messages));
    unsigned Count = printEngineMessages(Streams, List, Highest, Lowest);
    // The test owns the list, and it can go only after printing has read it.
    libzq_MessageList_dispose(List);
    Streams.error.flush();
    return Count;
  }
};

TEST(EngineMessages, PrintedInDiagnosticForm) {
  Printed P;
  // A description without a value differs from an empty one; it is printed as the "could not
  // recover" placeholder.
  ZQOpaqueMessage NoText = message(zq::SeverityInfo, "");
  NoText.Description.reset();
  ZQOpaqueMessage NoFile = message(zq::SeverityError, "no file");
  NoFile.Locations[0].FilePath.reset();
  ZQOpaqueMessage Unlocated = message(zq::SeverityFatal, "no place");
  Unlocated.Locations.clear();
  // Seven messages go in and six are counted: the verbose one lies below the lowest severity asked
  // for, Info.
  EXPECT_EQ(P.print({message(zq::SeverityWarning, "unsupported goto"),
                     message(zq::SeverityError, "expected ';'"),
                     message(zq::SeverityInfo, "skipped",
                             zq::makeInvalidPosition()),
                     message(zq::SeverityVerbose, "verbose"), NoText, NoFile,
                     Unlocated},
                    MessageSeverity::Fatal, MessageSeverity::Info),
            6u);
  // The empty line at the start belongs to the first warning. An invalid position or a missing
  // location drops the place altogether, while a missing path keeps 3:4 behind "<invalid file>".
  // The fatal message carries the label "error".
  EXPECT_EQ(P.Text, "\n"
                    "talvo: warning: /src/a.c:3:4: unsupported goto\n"
                    "talvo: error: /src/a.c:3:4: expected ';'\n"
                    "talvo: info: skipped\n"
                    "talvo: info: /src/a.c:3:4: <could not recover internal "
                    "message>\n"
                    "talvo: error: <invalid file>:3:4: no file\n"
                    "talvo: error: no place\n");
  EXPECT_TRUE(P.Streams.errorReported);
  EXPECT_TRUE(P.Streams.firstWarningDone);
}

TEST(EngineMessages, WarningsUnderNoWarningsCountButVanish) {
  // Without the Warnings flag the three warnings are still counted but not written. The error lies
  // outside the range from Warning to Warning, so it is neither counted nor reported.
  Printed P(/*Flags=*/0);
  EXPECT_EQ(P.print({message(zq::SeverityWarning, "a"),
                     message(zq::SeverityWarning, "b"),
                     message(zq::SeverityWarning, "c"),
                     message(zq::SeverityError, "out of range")},
                    MessageSeverity::Warning, MessageSeverity::Warning),
            3u);
  EXPECT_EQ(P.Text, "");
  // A suppressed warning must not use up the empty line that belongs to the first visible one.
  EXPECT_FALSE(P.Streams.firstWarningDone);
  EXPECT_FALSE(P.Streams.errorReported);
  EXPECT_EQ(P.print({}, MessageSeverity::Fatal, MessageSeverity::Info), 0u);
}

TEST(EngineMessages, OnlyTheFirstWarningOfTheRunHasAnEmptyLine) {
  Printed P;
  // Setting the flag by hand stands for a warning printed earlier in the run, so no empty line
  // comes first.
  P.Streams.firstWarningDone = true;
  P.print({message(zq::SeverityWarning, "w")}, MessageSeverity::Warning,
          MessageSeverity::Warning);
  EXPECT_EQ(P.Text, "talvo: warning: /src/a.c:3:4: w\n");
}

TEST(EngineMessages, ColouredLabels) {
  std::string Text;
  llvm::raw_string_ostream Target(Text);
  // Printed fixes ColorMode::Never, so this test builds its own streams.
  OutputStreams Streams(Target, Target, "talvo", OutputFormat::Text,
                        ArgumentFlag::Warnings, Target, ColorMode::Always);
  ZQOpaqueMessageList *List =
      zq::newMessageList({message(zq::SeverityError, "e")});
  printEngineMessages(Streams, List, MessageSeverity::Fatal,
                      MessageSeverity::Info);
  libzq_MessageList_dispose(List);
  Streams.error.flush();
  EXPECT_EQ(Text, "talvo: \x1b[0;1;31merror:\x1b[0m /src/a.c:3:4: e\n");
}

TEST(EngineMessages, Records) {
  ZQOpaqueMessage NoText = message(zq::SeverityInfo, "");
  NoText.Description.reset();
  ZQOpaqueMessage NoFile = message(zq::SeverityError, "no file");
  NoFile.Locations[0].FilePath.reset();
  ZQOpaqueMessage Unlocated = message(zq::SeverityFatal, "no place");
  Unlocated.Locations.clear();
  // Five messages give three records: the one without a description and the one without a location
  // are left out, while a missing path is kept and shown as "<invalid>".
  ZQOpaqueMessageList *List = zq::newMessageList(
      {message(zq::SeverityWarning, "w"), NoText, NoFile, Unlocated,
       message(zq::SeverityInfo, "i")});
  std::vector<EngineMessage> Records = collectEngineMessages(List);
  libzq_MessageList_dispose(List);
  ASSERT_EQ(Records.size(), 3u);

  std::string Out;
  llvm::raw_string_ostream OS(Out);
  // The list is already disposed of here, so the records must hold their own text.
  for (const EngineMessage &M : Records) {
    M.print(OS);
    OS << '\n';
  }
  EXPECT_EQ(Out, "[WARNING] /src/a.c:3:4 w\n"
                 "[ERROR] <invalid> no file\n"
                 "[INFO] /src/a.c:3:4 i\n");

  // The bound keeps warnings and the more severe error, and drops the info record.
  std::vector<EngineMessage> Kept =
      filterEngineMessages(Records, MessageSeverity::Warning);
  ASSERT_EQ(Kept.size(), 2u);
  EXPECT_EQ(Kept[0].text, "w");
  EXPECT_EQ(Kept[1].text, "no file");
}

} // namespace
