#include "format/SourceFileReading.h"

#include "support/RegularFile.h"

using namespace llvm;

namespace talvo::format {

Expected<SourceFile> readSourceFile(StringRef Path, StringRef OutputPath) {
  if (Path == "-") {
    ErrorOr<std::unique_ptr<MemoryBuffer>> Buffer = MemoryBuffer::getSTDIN();
    if (!Buffer)
      return errorCodeToError(Buffer.getError());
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
