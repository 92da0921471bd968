// Replacing a file's contents so that a failure at any point leaves the
// original intact: the new text goes to a new file in the same folder, is
// flushed to disk, and is renamed over the original.
#ifndef TALVO_FORMAT_SAFEFILEWRITER_H
#define TALVO_FORMAT_SAFEFILEWRITER_H

#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <system_error>

namespace talvo::format {

struct WriteFailure {
  std::error_code error;
  /// What failed, for the message: the path of the new file or the target.
  std::string path;
};

/// Writes \p Contents to \p Path through a new file and a rename. A symbolic
/// link at \p Path is kept and its target replaced. The file keeps its
/// permission bits (and owner, where allowed). On failure nothing but the
/// new file, which is removed again, was touched.
std::optional<WriteFailure> replaceFileContents(llvm::StringRef Path,
                                                llvm::StringRef Contents);

} // namespace talvo::format

#endif
