/*
 * Loads one input whole into memory, from standard input or a regular file, under one size limit,
 * and hands a reader's error on to the caller.
 */
#include "format/files/SourceFileReading.h"

#include "support/RegularFile.h"

using namespace llvm;

namespace talvo::format {

Expected<SourceFile> readSourceFile(StringRef Path, StringRef OutputPath) {
  if (Path == "-") {
    // Standard input has the limit of a file.
    Expected<std::unique_ptr<MemoryBuffer>> Buffer =
        readStream(sys::fs::getStdinHandle(), "<stdin>", SourceFileSizeLimit);
    if (!Buffer)
      return Buffer.takeError();
    return SourceFile{Path.str(), std::move(*Buffer)};
  }
  // Paths are compared as spelled: input "a.cpp" with output "a.cpp" makes IsVolatile true, with
  // output "b.cpp" false.
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(Path, SourceFileSizeLimit, /*RequiresNullTerminator=*/true,
                      /*IsVolatile=*/OutputPath == Path);
  if (!Buffer)
    return Buffer.takeError();
  return SourceFile{Path.str(), std::move(*Buffer)};
}

} // namespace talvo::format
