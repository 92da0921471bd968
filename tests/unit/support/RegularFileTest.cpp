// Files read on the user's behalf: regular files of bounded size only.
#include "support/RegularFile.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace llvm;
using namespace talvo;

namespace {

// Gives each test a fresh directory that is deleted with its contents afterwards. A failed
// assertion in SetUp keeps the test body from running, so no test works with an empty Dir.
class RegularFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(sys::fs::createUniqueDirectory("regular-file", Dir));
  }
  void TearDown() override { sys::fs::remove_directories(Dir); }

  // Only joins the name to Dir and creates nothing, which is why path("missing") can stand for a
  // file that does not exist.
  std::string path(StringRef Name) const {
    SmallString<128> P(Dir);
    sys::path::append(P, Name);
    return std::string(P);
  }

  SmallString<128> Dir;
};

TEST_F(RegularFileTest, ReadsRegularFilesWithinTheLimit) {
  std::string File = path("words.rsp");
  {
    // The stream buffers its text, so the inner block has to end before the read: its destructor
    // flushes and closes the file.
    std::error_code EC;
    raw_fd_ostream OS(File, EC);
    OS << "abcd";
  }
  // The limit is inclusive: "abcd" is 4 bytes and passes a limit of 4.
  Expected<std::unique_ptr<MemoryBuffer>> Buffer = readRegularFile(File, 4);
  ASSERT_TRUE(bool(Buffer)) << toString(Buffer.takeError());
  EXPECT_EQ((*Buffer)->getBuffer(), "abcd");
  EXPECT_EQ((*Buffer)->getBufferIdentifier(), File);
  // getBufferEnd points one past the contents, so the terminating zero must be readable there
  // without counting towards the size.
  EXPECT_EQ(*(*Buffer)->getBufferEnd(), '\0');

  // One byte over the limit is refused unread.
  auto [Code, Message] = takeFileError(readRegularFile(File, 3).takeError());
  EXPECT_EQ(Code, std::errc::file_too_large);
  EXPECT_EQ(Message, "is too large: 4 bytes, more than the limit of 3");
}

TEST_F(RegularFileTest, RefusesEverythingElseAtOnce) {
  std::string Fifo = path("fifo"), Folder = path("folder"),
              Link = path("link");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  ASSERT_FALSE(sys::fs::create_directory(Folder));
  // The link points at the pipe and its row expects the pipe's message: a link is followed and
  // judged by its target.
  ASSERT_EQ(::symlink(Fifo.c_str(), Link.c_str()), 0);
  struct Case {
    std::string Path;
    std::errc Code;
    const char *Message;
  };
  // A directory has an error code and a wording of its own; the other kinds share invalid_argument
  // and are told apart by the message alone.
  const Case Cases[] = {
      {Fifo, std::errc::invalid_argument, "is a named pipe, not a regular file"},
      {Link, std::errc::invalid_argument, "is a named pipe, not a regular file"},
      {"/dev/zero", std::errc::invalid_argument,
       "is a character device, not a regular file"},
      {Folder, std::errc::is_a_directory, "is a directory"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Path);
    // Reading the pipe would wait for a writer forever.
    auto [Code, Message] =
        takeFileError(readRegularFile(C.Path, DataFileSizeLimit).takeError());
    EXPECT_EQ(Code, C.Code);
    EXPECT_EQ(Message, C.Message);
    // The check without a read must word its refusal exactly as the read does.
    EXPECT_EQ(takeFileError(checkRegularFile(C.Path, DataFileSizeLimit)).second,
              C.Message);
  }
  auto [Code, Message] =
      takeFileError(readRegularFile(path("missing"), 10).takeError());
  EXPECT_EQ(Code, std::errc::no_such_file_or_directory);
}

TEST(ReadStreamTest, ReadsToTheEndWithinTheLimit) {
  // A stream as long as the limit is read whole; one byte more is refused,
  // and so is the endless /dev/zero, once it passes the limit.
  std::string Text(100000, 'x');
  // The first limit equals the length of Text, the second is one byte short of it.
  for (uint64_t Limit : {uint64_t(100000), uint64_t(99999)}) {
    SCOPED_TRACE(Limit);
    int Ends[2];
    ASSERT_EQ(::pipe(Ends), 0);
    // The pipe holds 64 KiB: a writer feeds it while the stream is read.
    std::thread Writer([&] {
      // A write may take only part of the rest, so At moves on by what was accepted. Closing the
      // write end afterwards is what gives the reader its end of file.
      for (size_t At = 0; At < Text.size();) {
        ssize_t Wrote = ::write(Ends[1], Text.data() + At, Text.size() - At);
        if (Wrote <= 0)
          break;
        At += Wrote;
      }
      ::close(Ends[1]);
    });
    Expected<std::unique_ptr<MemoryBuffer>> Buffer =
        readStream(Ends[0], "<stdin>", Limit);
    ::close(Ends[0]);
    // The read end is closed before the join, since a writer blocked on a full pipe would
    // otherwise never finish. The join comes before the assertions because a failed ASSERT
    // returns, and destroying a thread that is still joinable terminates the program.
    Writer.join();
    if (Limit == Text.size()) {
      ASSERT_TRUE(bool(Buffer)) << toString(Buffer.takeError());
      EXPECT_EQ((*Buffer)->getBuffer(), Text);
      EXPECT_EQ((*Buffer)->getBufferIdentifier(), "<stdin>");
      EXPECT_EQ(*(*Buffer)->getBufferEnd(), '\0');
    } else {
      auto [Code, Message] = takeFileError(Buffer.takeError());
      EXPECT_EQ(Code, std::errc::file_too_large);
      // Unlike the message for a file, this one names no actual size, only the limit.
      EXPECT_EQ(Message, "is too large: more than the limit of 99999 bytes");
    }
  }
  // readStream does not refuse the device for its type as readRegularFile does; the limit of 1 <<
  // 20 bytes is what ends the read.
  int Zero = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(Zero, 0);
  EXPECT_EQ(takeFileError(readStream(Zero, "<stdin>", 1 << 20).takeError())
                .first,
            std::errc::file_too_large);
  ::close(Zero);
}

} // namespace
