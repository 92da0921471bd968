/*
 * Keeps loaded files under their normalised absolute path, so that a file is read once however its
 * path is spelled. Lookups that need text go through getFile, which loads on a miss.
 */
#include "support/SourceLineCache.h"

#include "support/FilePosition.h"
#include "support/PathCompare.h"

using namespace llvm;

namespace talvo {

size_t SourceLineCache::findFile(StringRef Path) const {
  // Relative paths are made absolute against the working directory, as the
  // comparison of a relative and an absolute path does.
  return byPath.lookup(makeAbsolutePath(Path));
}

ErrorOr<SourceFileText *> SourceLineCache::getFile(StringRef Path) {
  std::string Key = makeAbsolutePath(Path);
  // Index 0 means a miss, because lookup gives a zero value for an absent key; stored indices
  // therefore start at 1.
  if (size_t Index = byPath.lookup(Key))
    return files[Index - 1].get();
  ErrorOr<SourceFileText> Loaded = loadSourceFileText(Path);
  if (!Loaded)
    return Loaded.getError();
  files.push_back(std::make_unique<SourceFileText>(std::move(*Loaded)));
  // Taken after the push, the size is the new file's 1-based index: the first file gets 1 and sits
  // in files[0].
  byPath[Key] = files.size();
  return files.back().get();
}

bool SourceLineCache::printLine(raw_ostream &OS, StringRef Path, uint32_t Line,
                                StringRef Prefix) {
  ErrorOr<SourceFileText *> File = getFile(Path);
  if (!File)
    return false;
  printSourceLine(**File, OS, Line, Prefix, /*Width=*/1);
  return true;
}

std::optional<std::string> getSourceLine(SourceLineCache &Cache,
                                         const FilePosition &Position) {
  if (Position.getLine() == 0)
    return std::nullopt;
  ErrorOr<SourceFileText *> File = Cache.getFile(Position.getPath());
  if (!File)
    return std::nullopt;
  std::optional<StringRef> Text = getSourceLineText(**File, Position.getLine());
  if (!Text)
    return std::nullopt;
  // Copied, so the caller's string does not depend on the cache.
  return Text->str();
}

} // namespace talvo
