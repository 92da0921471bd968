// Replacing or creating a file so that readers only ever see the old content
// or the complete new one: the new content goes to a file created exclusively
// beside the target (without a name where the file system allows it), is
// flushed to disk and checked, takes the target's mode (and, as root, its
// owner and group), and is then renamed (or, for a new file, linked) into
// place. On any failure the target is left byte for byte as it was and the
// temporary file is gone; a temporary file that a kill leaves behind is
// removed by the next write in its directory (support/LeftoverFiles.h).
#ifndef TALVO_SUPPORT_ATOMICFILEWRITE_H
#define TALVO_SUPPORT_ATOMICFILEWRITE_H

#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Error.h"

#include <array>
#include <cstdint>
#include <string>

namespace talvo {

/// What identifies the content of a file: its size and its SHA-256.
struct FileFingerprint {
  uint64_t size = 0;
  std::array<uint8_t, 32> hash{};

  bool operator==(const FileFingerprint &Other) const {
    return size == Other.size && hash == Other.hash;
  }
  bool operator!=(const FileFingerprint &Other) const {
    return !(*this == Other);
  }
};

/// The fingerprint of the file's current content.
llvm::Expected<FileFingerprint> fingerprintFile(llvm::StringRef Path);

/// Writes the new content into the open descriptor; an error aborts the
/// whole operation.
using ContentWriter = llvm::function_ref<llvm::Error(int FD)>;

/// Replaces the existing file Target (symbolic links are followed to the
/// real file) with what Write produces. When Analysed is given, the target
/// must still have that content right before it is replaced.
llvm::Error replaceFileAtomically(llvm::StringRef Target, ContentWriter Write,
                                  const FileFingerprint *Analysed = nullptr);

/// Creates the new file Target with what Write produces; fails when
/// anything exists under that name, without touching it.
llvm::Error createFileExclusively(llvm::StringRef Target, ContentWriter Write);

} // namespace talvo

#endif
