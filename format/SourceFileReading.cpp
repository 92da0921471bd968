#include "format/SourceFileReading.h"

using namespace llvm;

namespace talvo::format {

ErrorOr<SourceFile> readSourceFile(StringRef Path, StringRef OutputPath) {
  ErrorOr<std::unique_ptr<MemoryBuffer>> Buffer =
      Path == "-" ? MemoryBuffer::getSTDIN()
                  : MemoryBuffer::getFile(Path, /*IsText=*/true,
                                          /*RequiresNullTerminator=*/true,
                                          /*IsVolatile=*/OutputPath == Path);
  if (!Buffer)
    return Buffer.getError();
  return SourceFile{Path.str(), std::move(*Buffer)};
}

} // namespace talvo::format
