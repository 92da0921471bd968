// The per-run cache of source files through which printers quote lines.
#ifndef TALVO_SUPPORT_SOURCELINECACHE_H
#define TALVO_SUPPORT_SOURCELINECACHE_H

#include "support/SourceFileText.h"

#include "llvm/ADT/StringMap.h"

#include <memory>
#include <vector>

namespace talvo {

class SourceLineCache {
public:
  /// 1-based index of the cached file at the same path (two spellings of one
  /// path match), 0 when none is cached.
  size_t findFile(llvm::StringRef Path) const;

  /// The cached file, read and kept on a miss. The pointer stays valid for
  /// the cache's lifetime, whatever is loaded later. A read error keeps
  /// nothing, so the next request tries again.
  llvm::ErrorOr<SourceFileText *> getFile(llvm::StringRef Path);

  /// Writes the line as prefix, number, ": ", text and a line feed (or the
  /// placeholder line); false, with nothing written, when the file cannot be
  /// read.
  bool printLine(llvm::raw_ostream &OS, llvm::StringRef Path, uint32_t Line,
                 llvm::StringRef Prefix);

private:
  // Owned one by one so that handing out a pointer never dangles when the
  // list grows.
  std::vector<std::unique_ptr<SourceFileText>> files;
  // The 1-based index of each file by its absolute, normalised path: two
  // spellings of one path have the same key.
  llvm::StringMap<size_t> byPath;
};

class FilePosition;

/// The text of the position's line, read through the cache; empty when the
/// position has no line (the file is then not read), the file cannot be
/// read or has no such line.
std::optional<std::string> getSourceLine(SourceLineCache &Cache,
                                         const FilePosition &Position);

} // namespace talvo

#endif
