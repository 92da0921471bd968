#include "format/SourceFileReading.h"

#include "support/RegularFile.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/FileSystem.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Reads standard input to its end, refusing it once it grows past
/// \p SizeLimit bytes: the formatter keeps offsets into its text in 32 bits,
/// and an endless input would exhaust the memory.
Expected<std::unique_ptr<MemoryBuffer>> readStandardInput(uint64_t SizeLimit) {
  constexpr size_t ChunkSize = 64 * 1024;
  SmallVector<char, 0> Text;
  sys::fs::file_t Input = sys::fs::getStdinHandle();
  while (true) {
    size_t Size = Text.size();
    Text.resize_for_overwrite(Size + ChunkSize);
    Expected<size_t> Read = sys::fs::readNativeFile(
        Input, MutableArrayRef<char>(Text.data() + Size, ChunkSize));
    if (!Read)
      return Read.takeError();
    Text.truncate(Size + *Read);
    if (Text.size() > SizeLimit)
      return createStringError(
          std::errc::file_too_large,
          "is too large: more than the limit of %llu bytes",
          static_cast<unsigned long long>(SizeLimit));
    if (*Read == 0)
      break;
  }
  return MemoryBuffer::getMemBufferCopy(StringRef(Text.data(), Text.size()),
                                        "<stdin>");
}

} // namespace

Expected<SourceFile> readSourceFile(StringRef Path, StringRef OutputPath) {
  if (Path == "-") {
    Expected<std::unique_ptr<MemoryBuffer>> Buffer =
        readStandardInput(DataFileSizeLimit);
    if (!Buffer)
      return Buffer.takeError();
    return SourceFile{Path.str(), std::move(*Buffer)};
  }
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(Path, DataFileSizeLimit, /*RequiresNullTerminator=*/true,
                      /*IsVolatile=*/OutputPath == Path);
  if (!Buffer)
    return Buffer.takeError();
  return SourceFile{Path.str(), std::move(*Buffer)};
}

} // namespace talvo::format
