// Content hashes read once per file.
#include "visit/FileHashes.h"

#include "visit/InvocationCache.h"

namespace zq {

std::string FileHashes::of(const std::string &Path) {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    auto It = Known.find(Path);
    if (It != Known.end())
      return It->second;
  }
  // Read without the lock: two threads may read the same file at once, and
  // both find the same hash.
  std::string Hash = hashFile(Path);
  std::lock_guard<std::mutex> Guard(Lock);
  return Known.try_emplace(Path, std::move(Hash)).first->second;
}

std::string hashThrough(FileHashes *Hashes, const std::string &Path) {
  return Hashes ? Hashes->of(Path) : hashFile(Path);
}

} // namespace zq
