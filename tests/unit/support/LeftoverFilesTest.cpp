/*
 * Checks which file names count as temporary files of the tool, and that the cleanup deletes only
 * those an ended run left behind for the given file. The first tests work on names alone, through
 * temporaryNameProcess. The later ones create real files in a temporary directory, with the
 * process ids of an ended and a living process in their names, run removeLeftoverFiles and look at
 * what remains.
 */
#include "support/LeftoverFiles.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

#include "gtest/gtest.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace llvm;
using namespace talvo;

namespace {

struct NameCase {
  const char *name;
  const char *fileName;
  const char *suffix;
  // The process id expected from the name, or 0 if the name must not match.
  pid_t process;
};

TEST(LeftoverFiles, OnlyTheWholeNameMadeForTheFileMatches) {
  // A file name may itself look like the pattern: for "a.talvo-1.f90" the process is 9, not 1.
  // Among the near misses, the id has a leading zero, is missing, or is too large for a pid_t, and
  // the last part is in capitals or one character short.
  const NameCase Cases[] = {
      // The tool's own names.
      {".k.c.talvo-123-a1b2c3.tmp", "k.c", ".tmp", 123},
      {".k.talvo-77-000fff.c", "k", ".c", 77},
      {".a.talvo-1.f90.talvo-9-abcdef.tmp", "a.talvo-1.f90", ".tmp", 9},
      {".k.c.talvo-123-a1b2c3.journal", "k.c", ".journal", 123},
      // A user's files, whatever they hold of the tool's name.
      {"talvo-2026-roadmap.md", "k.c", ".tmp", 0},
      {"talvo-2026-roadmap.md", "roadmap.md", ".md", 0},
      {"x-talvo-1-abcdef.c", "x", ".c", 0},
      {"x-talvo-1-abcdef.c", "k.c", ".tmp", 0},
      {"talvo-31999-backup.c", "backup", ".c", 0},
      {".talvo-31999-backup.c", "", ".c", 0},
      // Near misses of the tool's names.
      {".k.c.talvo-123-a1b2c3.tmp.bak", "k.c", ".tmp", 0},
      {".k.c.talvo-123-a1b2c3.tmp", "c", ".tmp", 0},
      {".k.c.talvo-123-a1b2c3.tmp", "k.c", ".journal", 0},
      {"k.c.talvo-123-a1b2c3.tmp", "k.c", ".tmp", 0},
      {".k.c.talvo-123-A1B2C3.tmp", "k.c", ".tmp", 0},
      {".k.c.talvo-123-a1b2c.tmp", "k.c", ".tmp", 0},
      {".k.c.talvo-0123-a1b2c3.tmp", "k.c", ".tmp", 0},
      {".k.c.talvo--a1b2c3.tmp", "k.c", ".tmp", 0},
      {".k.c.talvo-99999999999-a1b2c3.tmp", "k.c", ".tmp", 0},
  };
  for (const NameCase &Case : Cases)
    EXPECT_EQ(temporaryNameProcess(Case.name, Case.fileName, Case.suffix),
              Case.process)
        << Case.name << " for " << Case.fileName << Case.suffix;
}

TEST(LeftoverFiles, ModelNamesThisProcess) {
  std::string Model = temporaryNameModel("k.c");
  // The model has a '%' for each character still to be chosen. The letter a is valid in that
  // place, so the filled-in model has to parse as a name of this process.
  std::replace(Model.begin(), Model.end(), '%', 'a');
  EXPECT_EQ(temporaryNameProcess(Model, "k.c"), ::getpid());
}

/// A process id that no process has: that of a child that has ended.
pid_t endedProcess() {
  // The child must also be waited for, because an ended process keeps its id until its parent has
  // collected it.
  pid_t Child = ::fork();
  if (Child == 0)
    ::_exit(0);
  ::waitpid(Child, nullptr, 0);
  return Child;
}

class LeftoverRemoval : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(sys::fs::createUniqueDirectory("leftovers", Dir));
  }
  void TearDown() override { sys::fs::remove_directories(Dir); }

  std::string path(StringRef Name) {
    SmallString<256> P(Dir);
    sys::path::append(P, Name);
    return std::string(P);
  }
  void put(StringRef Name) {
    int FD = ::open(path(Name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(FD, 0) << Name.str();
    ::close(FD);
  }
  bool exists(StringRef Name) {
    struct stat Status;
    // lstat looks at the link itself. Kept[7] points to "k.c", which is never created, so stat
    // would report it as missing.
    return ::lstat(path(Name).c_str(), &Status) == 0;
  }

  SmallString<256> Dir;
};

TEST_F(LeftoverRemoval, TakesOnlyLeftoversOfTheFilesWritten) {
  std::string Ended = std::to_string(endedProcess());
  // The parent process is still running during the test, so its id stands for a run that has not
  // ended.
  std::string Live = std::to_string(::getppid());
  std::string Leftover = ".k.c.talvo-" + Ended + "-abcdef.tmp";
  // The order matters, since the code below goes by index: 0 to 6 become regular files, 7 a
  // symbolic link, 8 a directory and 9 a second hard link.
  std::string Kept[] = {
      "talvo-2026-roadmap.md",
      "x-talvo-1-abcdef.c",
      "talvo-31999-backup.c",
      "talvo-" + Ended + "-abcdef.tmp",
      // A run that still goes, another file's, another suffix's.
      ".k.c.talvo-" + Live + "-abcdef.tmp",
      ".other.c.talvo-" + Ended + "-abcdef.tmp",
      ".k.c.talvo-" + Ended + "-abcdef.journal",
      // Not a lone regular file.
      ".k.c.talvo-" + Ended + "-000001.tmp",
      ".k.c.talvo-" + Ended + "-000002.tmp",
      ".k.c.talvo-" + Ended + "-000003.tmp",
  };
  put(Leftover);
  for (size_t I = 0; I < 4; ++I)
    put(Kept[I]);
  put(Kept[4]);
  put(Kept[5]);
  put(Kept[6]);
  ASSERT_EQ(::symlink("k.c", path(Kept[7]).c_str()), 0);
  ASSERT_EQ(::mkdir(path(Kept[8]).c_str(), 0700), 0);
  put("linked");
  // With two names for the same file the link count is 2, which is what keeps this one from being
  // removed.
  ASSERT_EQ(::link(path("linked").c_str(), path(Kept[9]).c_str()), 0);

  removeLeftoverFiles(Dir, "k.c");
  EXPECT_FALSE(exists(Leftover));
  for (const std::string &Name : Kept)
    EXPECT_TRUE(exists(Name)) << Name;
}

TEST_F(LeftoverRemoval, TakesNoOtherUsersFile) {
  // Only root can hand a file to another owner, so the test is skipped for other users.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to give a file to another user";
  std::string Name = ".k.c.talvo-" + std::to_string(endedProcess()) + "-abcdef.tmp";
  put(Name);
  // Apart from its owner the file is a proper leftover, with a matching name and an ended process,
  // so only the owner can save it.
  ASSERT_EQ(::chown(path(Name).c_str(), 65534, 65534), 0);
  removeLeftoverFiles(Dir, "k.c");
  EXPECT_TRUE(exists(Name));
}

} // namespace
