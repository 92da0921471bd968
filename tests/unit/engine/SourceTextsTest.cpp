// The texts the checks of a unit share: each file read once, and line
// numbers found from a table instead of counted from the start.
#include "model/LineTable.h"
#include "model/SourceTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string writeTemporary(const std::string &Text) {
  char Name[] = "/tmp/talvo-source-texts-XXXXXX";
  int FD = mkstemp(Name);
  EXPECT_GE(FD, 0);
  close(FD);
  std::ofstream(Name, std::ios::binary) << Text;
  return Name;
}

TEST(SourceTexts, ReadsAFileOnceForAllItsQuestions) {
  std::string Path = writeTemporary("do i = 1, n\nend do\n");
  zq::SourceTexts Texts;
  std::shared_ptr<const std::string> First = Texts.text(Path);
  ASSERT_TRUE(First);
  EXPECT_EQ(*First, "do i = 1, n\nend do\n");
  // The checks of one unit read the text the unit was analysed from, even
  // when the file changes meanwhile.
  std::ofstream(Path, std::ios::binary) << "changed\n";
  EXPECT_EQ(Texts.text(Path).get(), First.get());
  EXPECT_EQ(Texts.lines(Path).lineAt(12), 2u);
  std::remove(Path.c_str());
}

TEST(SourceTexts, AFileThatCannotBeReadHasNoText) {
  zq::SourceTexts Texts;
  EXPECT_FALSE(Texts.text("/nonexistent/talvo/a.f90"));
  EXPECT_FALSE(Texts.text("/dev/null")); // not a regular file
  EXPECT_EQ(Texts.lines("/nonexistent/talvo/a.f90").lineAt(0), 1u);
}

TEST(LineTable, LinesAreOneMoreThanTheLineFeedsBefore) {
  zq::LineTable Lines("a\nbc\r\n\nd");
  struct Case {
    uint64_t Offset;
    unsigned Line, Column;
  } Cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {4, 2, 3}, {5, 2, 4}, {6, 3, 1}, {7, 4, 1},
               {8, 4, 2}};
  for (const Case &C : Cases) {
    EXPECT_EQ(Lines.lineAt(C.Offset), C.Line) << C.Offset;
    EXPECT_EQ(Lines.lineAndColumn(C.Offset), std::make_pair(C.Line, C.Column)) << C.Offset;
  }
}

} // namespace
