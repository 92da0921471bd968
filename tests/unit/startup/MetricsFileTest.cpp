// The local metrics files.
#include "cli/MetricsFile.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Chrono.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Regex.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace llvm;
using namespace talvo;

namespace {

std::string oldName(int I) {
  std::string Digits = std::to_string(I);
  return "old" + std::string(3 - Digits.size(), '0') + Digits + ".mtcs";
}

class MetricsFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ::unsetenv("TALVO_TELEMETRY_OPTOUT");
    ::unsetenv("TALVO_METRICS_OPTOUT");
    ASSERT_FALSE(sys::fs::createUniqueDirectory("metrics", Root));
    Folder = Root;
    // The folder is only named here, not created. The opt-out test relies on that when it checks
    // that no folder appeared, and the pruning test has to create it before it can put files in.
    sys::path::append(Folder, "Velmora", "talvo");
  }
  void TearDown() override { sys::fs::remove_directories(Root); }

  // Sorts the names because a directory is read in no particular order. A folder that does not
  // exist sets EC and gives an empty list.
  std::vector<std::string> entries() const {
    std::vector<std::string> Names;
    std::error_code EC;
    for (sys::fs::directory_iterator It(Folder, EC), End; It != End && !EC;
         It.increment(EC))
      Names.push_back(sys::path::filename(It->path()).str());
    llvm::sort(Names);
    return Names;
  }
  // Makes an empty file that looks AgeSeconds old. The times are set through the descriptor, so
  // this has to come before the close.
  void touch(StringRef Name, int AgeSeconds) {
    SmallString<128> P(Folder);
    sys::path::append(P, Name);
    int FD;
    ASSERT_FALSE(sys::fs::openFileForWrite(P, FD));
    auto Time = std::chrono::system_clock::now() -
                std::chrono::seconds(AgeSeconds);
    ASSERT_FALSE(sys::fs::setLastAccessAndModificationTime(FD, Time));
    ::close(FD);
  }

  SmallString<128> Root, Folder;
};

TEST_F(MetricsFileTest, RecordsOneLinePerRecordAndKeepsTheFile) {
  std::string Final;
  {
    // The object lives in a block of its own because the file gets its final name only when the
    // object goes. The path is copied to Final for the checks after that point.
    MetricsFile File;
    File.open(Folder, "0A1B2C3D-0000-4000-8000-000000000000");
    ASSERT_TRUE(File.isOpen());
    Final = File.finalPath().str();
    // While the run lasts the file has a temporary name.
    EXPECT_FALSE(sys::fs::exists(Final));
    File.record("init", "talvo");
    // This value holds a separator, a line break and a backslash, the three characters that could
    // break up a record.
    File.record("args", "--colors=never,a|b\nc\\d");
    File.record("end", "");
  }
  EXPECT_EQ(std::vector<std::string>{"0A1B2C3D-0000-4000-8000-000000000000.mtcs"},
            entries());
  auto Buffer = MemoryBuffer::getFile(Final);
  ASSERT_TRUE(Buffer);
  SmallVector<StringRef, 4> Lines;
  (*Buffer)->getBuffer().split(Lines, '\n');
  // Three records that each end in a line break split into four pieces, the last one empty.
  ASSERT_EQ(4u, Lines.size());
  EXPECT_EQ("", Lines[3]);
  Regex Stamp("^[0-9]{13}\\|");
  for (int I = 0; I < 3; ++I)
    EXPECT_TRUE(Stamp.match(Lines[I])) << Lines[I].str();
  EXPECT_TRUE(Lines[0].ends_with("|init|talvo"));
  // On disk the bar, the line break and the backslash are each written with a backslash in front,
  // so the record stays on one line and its fields can still be told apart.
  EXPECT_TRUE(Lines[1].ends_with("|args|--colors=never,a\\|b\\nc\\\\d"));
  EXPECT_TRUE(Lines[2].ends_with("|end|"));

  sys::fs::file_status Status;
  ASSERT_FALSE(sys::fs::status(Final, Status));
  EXPECT_EQ(sys::fs::perms::owner_read | sys::fs::perms::owner_write,
            Status.permissions());
  ASSERT_FALSE(sys::fs::status(Folder, Status));
  EXPECT_EQ(sys::fs::perms::owner_all, Status.permissions());
}

TEST_F(MetricsFileTest, OptOutVariablesWriteNothing) {
  // Each variable is set to an empty value, so being set is enough to opt out, whatever the value.
  for (const char *Variable : {"TALVO_TELEMETRY_OPTOUT", "TALVO_METRICS_OPTOUT"}) {
    ::setenv(Variable, "", 1);
    {
      MetricsFile File;
      File.open(Folder, "ID");
      File.record("init", "talvo");
      EXPECT_FALSE(File.isOpen());
    }
    ::unsetenv(Variable);
    EXPECT_FALSE(sys::fs::exists(Folder)) << Variable;
  }
}

TEST_F(MetricsFileTest, NoFolderKeepsNoFile) {
  MetricsFile File;
  File.open("", "ID");
  EXPECT_FALSE(File.isOpen());
}

TEST_F(MetricsFileTest, PruningKeepsTheNewestHundred) {
  ASSERT_FALSE(sys::fs::create_directories(Folder));
  for (int I = 0; I < 105; ++I)
    touch(oldName(I), 1000 + I);
  // Older than every metrics file, yet kept, as its name does not end in ".mtcs". The directory
  // made next has the ending but is no file, so it stays as well.
  touch("notes.txt", 5000);
  ASSERT_FALSE(sys::fs::create_directory(Folder + "/dir.mtcs"));
  {
    MetricsFile File;
    File.open(Folder, "NEW");
    File.record("init", "talvo");
  }
  std::vector<std::string> Names = entries();
  // The hundred kept are NEW.mtcs and old000 to old098. With notes.txt and dir.mtcs that makes
  // 102, and old099 to old104 are gone.
  EXPECT_EQ(102u, Names.size());
  EXPECT_TRUE(llvm::is_contained(Names, "NEW.mtcs"));
  EXPECT_TRUE(llvm::is_contained(Names, "notes.txt"));
  EXPECT_TRUE(llvm::is_contained(Names, "dir.mtcs"));
  EXPECT_TRUE(llvm::is_contained(Names, "old098.mtcs"));
  for (int I = 99; I < 105; ++I)
    EXPECT_FALSE(llvm::is_contained(Names, oldName(I)));
}

} // namespace
