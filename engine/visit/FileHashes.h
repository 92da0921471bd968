// The content hashes of the files a run fingerprints, each file read once
// however many inputs include it or depend on it: reading a compilation
// database, then the visit that follows, and each of its threads ask the
// same table.
#ifndef ZQ_VISIT_FILEHASHES_H
#define ZQ_VISIT_FILEHASHES_H

#include <mutex>
#include <string>
#include <unordered_map>

namespace zq {

class FileHashes {
public:
  /// The content hash of the file at Path (hashFile's), read the first
  /// time it is asked for; empty when the file cannot be read.
  std::string of(const std::string &Path);

private:
  std::mutex Lock;
  std::unordered_map<std::string, std::string> Known;
};

/// The hash of Path through Hashes when there is one, else read now.
std::string hashThrough(FileHashes *Hashes, const std::string &Path);

} // namespace zq

#endif
