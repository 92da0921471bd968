// Lines of code counted ahead of the visit on a thread of their own: every
// request gets what counting the file there and then gives, whichever of the
// two threads reads the file. Built also under ThreadSanitizer (TALVO_TSAN).
#include "results/ProjectStatistics.h"
#include "results/SourceLineCounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using talvo::SourceLanguage;
using talvo::SourceLineCounts;

class LineCountsAhead : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("talvo-line-counts-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
    for (int I = 0; I < 40; ++I) {
      bool Fortran = I % 3 == 0;
      std::string Path = (Dir / ("f" + std::to_string(I) + (Fortran ? ".f90" : ".c"))).string();
      std::ofstream Out(Path);
      for (int L = 0; L <= I; ++L)
        Out << (Fortran ? "x = 1 ! one\n! comment\n\n" : "int x;  /* one */\n// comment\n\n");
      Files.push_back({Path, Fortran ? SourceLanguage::Fortran : SourceLanguage::C});
    }
  }
  void TearDown() override { fs::remove_all(Dir); }

  uint32_t direct(const SourceLineCounts::ExpectedFile &F) {
    return talvo::countSourceLines(F.path, F.language);
  }

  fs::path Dir;
  std::vector<SourceLineCounts::ExpectedFile> Files;
};

TEST_F(LineCountsAhead, EveryRequestGetsTheCountOfTheFile) {
  SourceLineCounts Counts;
  Counts.expect(Files);
  // Backwards: the threads count from the front, the requests from the back,
  // so both meet somewhere in between.
  for (auto It = Files.rbegin(); It != Files.rend(); ++It)
    EXPECT_EQ(Counts.count(It->path, It->language), direct(*It)) << It->path;
  for (const SourceLineCounts::ExpectedFile &F : Files)
    EXPECT_EQ(Counts.count(F.path, F.language), direct(F)) << F.path;
  EXPECT_GT(direct(Files.back()), direct(Files.front()));
}

TEST_F(LineCountsAhead, FilesNotExpectedOrInAnotherLanguageAreCountedWhenAsked) {
  SourceLineCounts Counts;
  std::vector<SourceLineCounts::ExpectedFile> Half(Files.begin(), Files.begin() + 20);
  Counts.expect(Half);
  for (const SourceLineCounts::ExpectedFile &F : Files) {
    EXPECT_EQ(Counts.count(F.path, F.language), direct(F)) << F.path;
    EXPECT_EQ(Counts.count(F.path, std::nullopt), talvo::countSourceLines(F.path, std::nullopt));
    EXPECT_EQ(Counts.count(F.path, SourceLanguage::Other), 0u);
  }
}

TEST_F(LineCountsAhead, StoppingKeepsWhatWasCountedAndCountsTheRest) {
  SourceLineCounts Counts;
  Counts.expect(Files);
  EXPECT_EQ(Counts.count(Files[5].path, Files[5].language), direct(Files[5]));
  Counts.stopCounting();
  for (const SourceLineCounts::ExpectedFile &F : Files)
    EXPECT_EQ(Counts.count(F.path, F.language), direct(F)) << F.path;
  // A second announcement after the first run of the counter.
  Counts.expect(Files);
  EXPECT_EQ(Counts.count(Files[7].path, Files[7].language), direct(Files[7]));
}

TEST_F(LineCountsAhead, AnnouncedFilesNobodyAsksForAreLeftAlone) {
  // Destroyed with its counter still working through the files.
  SourceLineCounts Counts;
  Counts.expect(Files);
  EXPECT_EQ(Counts.count(Files[0].path, Files[0].language), direct(Files[0]));
}

} // namespace
