// A source file read whole, with its table of line ends, and the lookup and
// formatting of single lines.
#ifndef TALVO_SUPPORT_SOURCEFILETEXT_H
#define TALVO_SUPPORT_SOURCEFILETEXT_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/ErrorOr.h"
#include "llvm/Support/MemoryBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace llvm {
class raw_ostream;
}

namespace talvo {

class SourceFileText {
public:
  SourceFileText(std::unique_ptr<llvm::MemoryBuffer> Buffer, std::string Path)
      : buffer(std::move(Buffer)), path(std::move(Path)) {}
  SourceFileText(SourceFileText &&) = default;
  SourceFileText &operator=(SourceFileText &&) = default;
  SourceFileText(const SourceFileText &) = delete;
  SourceFileText &operator=(const SourceFileText &) = delete;

  llvm::StringRef getText() const { return buffer->getBuffer(); }
  llvm::StringRef getPath() const { return path; }

  /// For every line, the offset just past its last character (the offset of
  /// its line feed, or the text's length for a last line without one).
  /// Built on the first call.
  const std::vector<uint64_t> &getLineEnds();

private:
  std::optional<std::vector<uint64_t>> lineEnds;
  std::unique_ptr<llvm::MemoryBuffer> buffer;
  std::string path;
};

/// Reads the file whole; no line table is built yet.
llvm::ErrorOr<SourceFileText> loadSourceFileText(llvm::StringRef Path);

/// The text of a 1-based line without its line feed; absent for line 0 and
/// for lines past the end.
std::optional<llvm::StringRef> getSourceLineText(SourceFileText &File,
                                                 uint32_t Line);

/// Prefix, the line number right-aligned to Width (0: no padding), ": " and
/// the line's text; absent when the line does not exist.
std::optional<std::string> formatSourceLine(SourceFileText &File, uint32_t Line,
                                            llvm::StringRef Prefix,
                                            uint32_t Width);

/// Writes the formatted line and a line feed, or a placeholder line when the
/// line does not exist.
void printSourceLine(SourceFileText &File, llvm::raw_ostream &OS, uint32_t Line,
                     llvm::StringRef Prefix, uint32_t Width);

} // namespace talvo

#endif
