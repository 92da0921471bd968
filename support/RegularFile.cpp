/*
 * Loads files and streams under a byte limit. A path is judged by its status, opened, and judged
 * again through the open descriptor by the same test, since the name may lead to another file by
 * then. A stream has no size to ask for beforehand, so it is read in chunks and measured as it
 * grows. Failures travel as llvm::Error, which takeFileError turns into a code and a text.
 */
#include "support/RegularFile.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/Errno.h"
#include "llvm/Support/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {
namespace {

/// What is wrong with a file of this status, as a refusal; success for a
/// regular file within the limit.
Error refusal(const sys::fs::file_status &Status, uint64_t SizeLimit) {
  using sys::fs::file_type;
  auto NotRegular = [](StringRef What) {
    return createStringError(std::make_error_code(std::errc::invalid_argument),
                             "is " + What + ", not a regular file");
  };
  switch (Status.type()) {
  case file_type::regular_file:
    break;
  case file_type::directory_file:
    return createStringError(std::errc::is_a_directory, "is a directory");
  case file_type::fifo_file:
    return NotRegular("a named pipe");
  case file_type::character_file:
    return NotRegular("a character device");
  case file_type::block_file:
    return NotRegular("a block device");
  case file_type::socket_file:
    return NotRegular("a socket");
  default:
    return createStringError(std::errc::invalid_argument,
                             "is not a regular file");
  }
  // The limit is inclusive: a file of exactly SizeLimit bytes passes.
  if (Status.getSize() > SizeLimit)
    return createStringError(
        std::errc::file_too_large,
        "is too large: %llu bytes, more than the limit of %llu",
        static_cast<unsigned long long>(Status.getSize()),
        static_cast<unsigned long long>(SizeLimit));
  return Error::success();
}

/// Closes a descriptor when it goes out of scope.
class ScopedDescriptor {
public:
  // Takes over the descriptor. A negative one, from a failed open, may be held too and is not
  // closed.
  explicit ScopedDescriptor(int FD) : FD(FD) {}
  ~ScopedDescriptor() {
    if (FD >= 0)
      ::close(FD);
  }
  // A copy would close the same descriptor number twice, perhaps after the system had given it to
  // another file.
  ScopedDescriptor(const ScopedDescriptor &) = delete;
  ScopedDescriptor &operator=(const ScopedDescriptor &) = delete;
  int get() const { return FD; }

private:
  int FD;
};

} // namespace

Error checkRegularFile(StringRef Path, uint64_t SizeLimit) {
  sys::fs::file_status Status;
  if (std::error_code EC = sys::fs::status(Path, Status))
    return errorCodeToError(EC);
  return refusal(Status, SizeLimit);
}

Expected<std::unique_ptr<MemoryBuffer>>
readRegularFile(StringRef Path, uint64_t SizeLimit,
                bool RequiresNullTerminator, bool IsVolatile) {
  if (Error E = checkRegularFile(Path, SizeLimit))
    return std::move(E);
  // Without O_NONBLOCK, opening a pipe that replaced the file since the check
  // would wait for a writer.
  SmallString<256> Name(Path);
  // RetryAfterSignal repeats the open while a signal interrupts it, -1 being the result that marks
  // failure. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  ScopedDescriptor File(sys::RetryAfterSignal(
      -1, ::open, Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (File.get() < 0)
    return errorCodeToError(std::error_code(errno, std::generic_category()));
  // Asks the descriptor, not the path: this status belongs to the very file that is read below.
  sys::fs::file_status Status;
  if (std::error_code EC = sys::fs::status(File.get(), Status))
    return errorCodeToError(EC);
  if (Error E = refusal(Status, SizeLimit))
    return std::move(E);
  // The size passed is the one just held against the limit. The buffer may outlive File, as a
  // mapping stays valid after its descriptor is closed.
  ErrorOr<std::unique_ptr<MemoryBuffer>> Buffer = MemoryBuffer::getOpenFile(
      sys::fs::convertFDToNativeFile(File.get()), Path, Status.getSize(),
      RequiresNullTerminator, IsVolatile);
  if (!Buffer)
    return errorCodeToError(Buffer.getError());
  return std::move(*Buffer);
}

Expected<std::unique_ptr<MemoryBuffer>>
readStream(sys::fs::file_t Input, StringRef Name, uint64_t SizeLimit) {
  constexpr size_t ChunkSize = 64 * 1024;
  SmallVector<char, 0> Text;
  while (true) {
    size_t Size = Text.size();
    // Grows by a whole chunk without clearing it, then cuts back to what arrived: 10 bytes read
    // after a full first chunk leave 65546. The read address is taken after the growth, which may
    // move the text.
    Text.resize_for_overwrite(Size + ChunkSize);
    Expected<size_t> Read = sys::fs::readNativeFile(
        Input, MutableArrayRef<char>(Text.data() + Size, ChunkSize));
    if (!Read)
      return Read.takeError();
    Text.truncate(Size + *Read);
    // Tested after each read, so the text never holds more than the limit plus one chunk.
    if (Text.size() > SizeLimit)
      return createStringError(std::errc::file_too_large,
                               "is too large: more than the limit of %llu bytes",
                               static_cast<unsigned long long>(SizeLimit));
    // Only a read of zero bytes is the end; a pipe or terminal may give short reads before it.
    if (*Read == 0)
      break;
  }
  return MemoryBuffer::getMemBufferCopy(StringRef(Text.data(), Text.size()),
                                        Name);
}

// A success value gives a zero code and an empty text. Of several joined errors, the first with a
// nonzero code is kept.
std::pair<std::error_code, std::string> takeFileError(Error E) {
  std::pair<std::error_code, std::string> Result;
  handleAllErrors(std::move(E), [&](const ErrorInfoBase &Info) {
    if (!Result.first)
      Result = {Info.convertToErrorCode(), Info.message()};
  });
  return Result;
}

} // namespace talvo
