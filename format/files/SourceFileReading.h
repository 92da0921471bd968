// Reading one input of the formatter into memory.
#ifndef TALVO_FORMAT_SOURCEFILEREADING_H
#define TALVO_FORMAT_SOURCEFILEREADING_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Error.h"
#include "llvm/Support/MemoryBuffer.h"

#include <memory>
#include <string>

namespace talvo::format {

struct SourceFile {
  /// The path as given, "-" for standard input.
  std::string name;
  /// The whole text followed by a zero byte; named by the path, or "<stdin>".
  std::unique_ptr<llvm::MemoryBuffer> buffer;
};

/// Reads \p Path ("-": standard input), which must be a regular file of at
/// most SourceFileSizeLimit bytes: a pipe, a device or a socket is refused
/// unread. Standard input is refused once it passes that size. A file that is also the output is read with plain reads, never
/// mapped, because it will be replaced.
llvm::Expected<SourceFile> readSourceFile(llvm::StringRef Path,
                                         llvm::StringRef OutputPath);

} // namespace talvo::format

#endif
