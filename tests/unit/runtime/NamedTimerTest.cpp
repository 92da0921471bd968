/*
 * Checks the named timers, which store samples of time and memory under a label, and the JSON
 * report written from the global timer. Timing is switched on for the whole process and the timers
 * outlive a single test, so the fixture turns timing off and empties the global timer before and
 * after each test. Samples are recorded only while timing is on.
 */
#include "support/NamedTimer.h"
#include "TempFiles.h"

#include "llvm/Support/JSON.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

using namespace talvo;
using talvo::testutil::TempDir;

namespace {

// Each test starts with timing off and an empty global timer.
class NamedTimerTest : public ::testing::Test {
protected:
  // Only the global timer is emptied here; a test that adds samples to another timer has to clear
  // that one itself.
  void SetUp() override {
    setTimingEnabled(false);
    getGlobalTimer().samples.clear();
  }
  void TearDown() override { SetUp(); }
};

std::string printed(const TimerSample &S) {
  std::string Out;
  llvm::raw_string_ostream OS(Out);
  S.print(OS);
  return Out;
}

TEST_F(NamedTimerTest, SampleText) {
  // Sizes switch from bytes to MB between 512 and 1024: 1024 / 1048576 is about 0.00098 and prints
  // as 0.001. An empty label drops the quoted part.
  EXPECT_EQ(printed({"main", 0, 0.25, 0, 512}),
            "  # 0.250000 : 512.000 bytes 'main'");
  EXPECT_EQ(printed({"", 0, 1, 0, 1024}), "  # 1.000000 : 0.001 MB");
  EXPECT_EQ(printed({"x", 0, 0, 0, 3 * 1048576}),
            "  # 0.000000 : 3.000 MB 'x'");
}

TEST_F(NamedTimerTest, NothingRecordedWhileOff) {
  getGlobalTimer().addSample("main");
  EXPECT_TRUE(getGlobalTimer().samples.empty());
  EXPECT_EQ(getPeakMemoryBytes(), 0);
}

TEST_F(NamedTimerTest, RegistryHoldsTheThreeTimersAndNewOnes) {
  EXPECT_EQ(getGlobalTimer().description, "Global Timer");
  EXPECT_EQ(getNamedTimer("FrontendActionTimer").description,
            "Frontend Execution Action Timer");
  EXPECT_EQ(getNamedTimer("ModuleVisitTimer").name, "ModuleVisitTimer");
  // An unknown name creates a timer whose own name stays empty; a second lookup returns the same
  // object.
  NamedTimer &Fresh = getNamedTimer("talvo-test-fresh");
  EXPECT_EQ(Fresh.name, "");
  EXPECT_EQ(&Fresh, &getNamedTimer("talvo-test-fresh"));
}

TEST_F(NamedTimerTest, SamplesAndPeak) {
  setTimingEnabled(true);
  getGlobalTimer().addSample("main");
  // The vector writes to its 8388608 bytes and is still alive when the next sample is taken, so
  // the peak must be at least that large.
  std::vector<char> Big(8 << 20, 1);
  getNamedTimer("ModuleVisitTimer").addSample("with a big buffer");
  ASSERT_EQ(getGlobalTimer().samples.size(), 1u);
  const TimerSample &S = getGlobalTimer().samples[0];
  EXPECT_EQ(S.label, "main");
  // The bound fits a clock reading in seconds since 1970, not the time elapsed in the run.
  EXPECT_GT(S.wallTime, 1.5e9);
  int64_t Peak = getPeakMemoryBytes();
  EXPECT_GE(Peak, int64_t(Big.size()));
  EXPECT_GE(Peak, S.memoryBytes);
  getNamedTimer("ModuleVisitTimer").samples.clear();
}

TEST_F(NamedTimerTest, ReportHoldsGlobalSamplesInSortedKeys) {
  setTimingEnabled(true);
  getGlobalTimer().addSample("main");
  getGlobalTimer().addSample("Tool run finish");
  // This sample goes to another timer and must not raise the count of two in the report.
  getNamedTimer("FrontendActionTimer").addSample("not reported");
  TempDir Dir;
  std::string Path = Dir.path() + "/report.json";
  std::string Errors;
  llvm::raw_string_ostream ES(Errors);
  writeMemorySampleReport(Path, ES);
  EXPECT_EQ(Errors, "");

  auto Buffer = llvm::MemoryBuffer::getFile(Path);
  ASSERT_TRUE(bool(Buffer));
  llvm::StringRef Text = (*Buffer)->getBuffer();
  EXPECT_TRUE(Text.starts_with("{\"samples\":[{\"MemoryBytes\":")) << Text.str();
  EXPECT_FALSE(Text.ends_with("\n"));
  llvm::Expected<llvm::json::Value> Parsed = llvm::json::parse(Text);
  ASSERT_TRUE(bool(Parsed));
  const llvm::json::Array *Samples =
      Parsed->getAsObject()->getArray("samples");
  ASSERT_EQ(Samples->size(), 2u);
  for (const llvm::json::Value &V : *Samples) {
    const llvm::json::Object &O = *V.getAsObject();
    EXPECT_EQ(O.size(), 6u);
    // Process time is the sum of user and system time, not a separate measurement.
    EXPECT_DOUBLE_EQ(*O.getNumber("ProcessTime"),
                     *O.getNumber("UserTime") + *O.getNumber("SystemTime"));
  }
  EXPECT_EQ(*(*Samples)[1].getAsObject()->getString("Name"), "Tool run finish");
  getNamedTimer("FrontendActionTimer").samples.clear();
}

TEST_F(NamedTimerTest, EmptyReportAndUnwritablePath) {
  TempDir Dir;
  std::string Path = Dir.path() + "/empty.json";
  std::string Errors;
  llvm::raw_string_ostream ES(Errors);
  // Without samples the file is still written, with an empty array.
  writeMemorySampleReport(Path, ES);
  auto Buffer = llvm::MemoryBuffer::getFile(Path);
  ASSERT_TRUE(bool(Buffer));
  EXPECT_EQ((*Buffer)->getBuffer(), "{\"samples\":[]}");

  std::string Missing = Dir.path() + "/no/such/dir/r.json";
  writeMemorySampleReport(Missing, ES);
  // Errors collects the output of both calls, so this exact match also shows that the first write
  // reported nothing.
  EXPECT_EQ(Errors, "Could not open memory report output file'" + Missing +
                        "': No such file or directory\n");
}

} // namespace
