/*
 * Checks that a file is replaced completely or not at all, and that a new file never overwrites an
 * existing name. Each test works in its own temporary directory and hands replaceFileAtomically or
 * createFileExclusively a callback, which writes the content to the descriptor it is given.
 * Afterwards the test reads the file back and, in most cases, lists the directory, where a
 * forgotten temporary file would show up as an extra name.
 */
#include "support/AtomicFileWrite.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"

#include "gtest/gtest.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;
using namespace talvo;

namespace {

class AtomicFileWriteTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(sys::fs::createUniqueDirectory("atomic-write", Dir));
  }
  // The mode is restored first because a test that stops at a failed assertion may leave the
  // directory at 0500, and nothing could then be deleted from it.
  void TearDown() override {
    ::chmod(Dir.c_str(), 0700);
    sys::fs::remove_directories(Dir);
  }

  std::string path(StringRef Name) {
    SmallString<256> P(Dir);
    sys::path::append(P, Name);
    return std::string(P);
  }
  // The mode is set by a separate chmod, since the umask would cut bits from the mode given at
  // creation. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
  void put(StringRef Name, StringRef Content, unsigned Mode = 0644) {
    std::string P = path(Name);
    FILE *F = fopen(P.c_str(), "wb");
    ASSERT_TRUE(F);
    fwrite(Content.data(), 1, Content.size(), F);
    fclose(F);
    ::chmod(P.c_str(), Mode);
  }
  std::string read(StringRef Name) {
    auto Buffer = MemoryBuffer::getFile(path(Name));
    // The marker text tells a file that is gone from one that is empty.
    return Buffer ? (*Buffer)->getBuffer().str() : "<missing>";
  }
  /// The names in the directory, to see that no temporary file is left.
  std::vector<std::string> entries() {
    std::vector<std::string> Names;
    std::error_code EC;
    for (sys::fs::directory_iterator It(Dir, EC), End; It != End && !EC;
         It.increment(EC))
      Names.push_back(sys::path::filename(It->path()).str());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  SmallString<256> Dir;
};

// A single write must take the whole text, and a partial one counts as a failure. That is enough
// for the few bytes written here.
Error writeText(int FD, StringRef Text) {
  if (::write(FD, Text.data(), Text.size()) != (ssize_t)Text.size())
    return createStringError("short write");
  return Error::success();
}

TEST_F(AtomicFileWriteTest, ReplacesContentAndKeepsMode) {
  // 0751 is not a mode a new file would get by default, so a replacement that lost the mode would
  // be noticed.
  put("a.c", "old\r\n", 0751);
  // errorToBool consumes the Error. An Error destroyed without being checked aborts the program in
  // builds that have LLVM's checks on.
  ASSERT_FALSE(errorToBool(replaceFileAtomically(
      path("a.c"), [](int FD) { return writeText(FD, "new\r\n"); })));
  EXPECT_EQ(read("a.c"), "new\r\n");
  struct stat S;
  ASSERT_EQ(::stat(path("a.c").c_str(), &S), 0);
  // The mask drops the file type from st_mode and keeps the permission and special bits.
  EXPECT_EQ(S.st_mode & 07777, 0751u);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.c"});
}

TEST_F(AtomicFileWriteTest, ReplacesTheFileBehindASymbolicLink) {
  put("real.c", "old");
  // The target is relative and so is looked up in the directory of the link, not in the working
  // directory.
  ASSERT_EQ(::symlink("real.c", path("link.c").c_str()), 0);
  ASSERT_FALSE(errorToBool(replaceFileAtomically(
      path("link.c"), [](int FD) { return writeText(FD, "new"); })));
  EXPECT_EQ(read("real.c"), "new");
  // A rename onto the link's own name would have put a regular file in its place and left real.c
  // old.
  EXPECT_TRUE(sys::fs::is_symlink_file(path("link.c")));
}

// Every failure leaves the original byte for byte and no temporary file.
TEST_F(AtomicFileWriteTest, FailuresLeaveTheOriginalUntouched) {
  const std::string Original = "int main() { return 0; }\n";
  put("a.c", Original);
  // Taken before the failures and used again at the end, where it still has to match the file.
  auto Fingerprint = fingerprintFile(path("a.c"));
  ASSERT_TRUE(bool(Fingerprint));

  // A writer that fails midway, after part of the content is out.
  Error Midway = replaceFileAtomically(path("a.c"), [](int FD) {
    // Six bytes are out before the error, so there is a partly written file to clean up.
    cantFail(writeText(FD, "int ma"));
    return createStringError("disk full");
  });
  EXPECT_EQ(toString(std::move(Midway)), "disk full");

  // The file changed since it was analysed.
  FileFingerprint Stale = *Fingerprint;
  // One byte more than the real size is enough for a mismatch, without touching the file itself.
  Stale.size += 1;
  Error Changed = replaceFileAtomically(
      path("a.c"), [](int FD) { return writeText(FD, "x"); }, &Stale);
  EXPECT_NE(toString(std::move(Changed)).find("changed after it was analysed"),
            std::string::npos);

  // A folder where no file can be created.
  ASSERT_EQ(::chmod(Dir.c_str(), 0500), 0);
  if (::access(Dir.c_str(), W_OK) != 0) { // root writes anyway
    // The fingerprint is the right one here, so the error can only come from the folder.
    Error ReadOnly = replaceFileAtomically(
        path("a.c"), [](int FD) { return writeText(FD, "x"); }, &*Fingerprint);
    EXPECT_TRUE(errorToBool(std::move(ReadOnly)));
  }
  ASSERT_EQ(::chmod(Dir.c_str(), 0700), 0);

  EXPECT_EQ(read("a.c"), Original);
  EXPECT_EQ(entries(), std::vector<std::string>{"a.c"});

  // With the recorded fingerprint the replacement goes through.
  EXPECT_FALSE(errorToBool(replaceFileAtomically(
      path("a.c"), [](int FD) { return writeText(FD, "y"); }, &*Fingerprint)));
  EXPECT_EQ(read("a.c"), "y");
}

TEST_F(AtomicFileWriteTest, CreatesOnlyNewFiles) {
  ASSERT_FALSE(errorToBool(createFileExclusively(
      path("out.c"), [](int FD) { return writeText(FD, "first"); })));
  EXPECT_EQ(read("out.c"), "first");

  Error Second = createFileExclusively(
      path("out.c"), [](int FD) { return writeText(FD, "second"); });
  EXPECT_TRUE(errorToBool(std::move(Second)));
  // The first content is still there, so the refused call did not even truncate the file.
  EXPECT_EQ(read("out.c"), "first");

  // A dangling link at the name is not followed.
  ASSERT_EQ(::symlink("elsewhere.c", path("trap.c").c_str()), 0);
  EXPECT_TRUE(errorToBool(createFileExclusively(
      path("trap.c"), [](int FD) { return writeText(FD, "x"); })));
  // The link's target was not created, and the listing below shows the link itself still in place.
  EXPECT_FALSE(sys::fs::exists(path("elsewhere.c")));
  EXPECT_EQ(entries(), (std::vector<std::string>{"out.c", "trap.c"}));
}

} // namespace
