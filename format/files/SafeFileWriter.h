// Writing the formatter's output so that no failure, kill or concurrent edit
// loses text:
// - a regular file is replaced through a new file in the same folder,
//   written and flushed to disk first, then put in place of the original.
//   The new file is anonymous (O_TMPFILE) until the moment it is published,
//   so a kill almost never leaves it behind; where the file system lacks
//   anonymous files it is named ".<name>.talvo-<pid>-<random>.tmp", and the
//   next run that writes the same file removes what a killed run left
//   (support/LeftoverFiles.h);
// - a regular file with several hard links is rewritten in place, so that
//   every name sees the new text; its old content is put back when the
//   write fails part-way, and its old and new text are kept in a journal
//   beside it (".<name>.talvo-<pid>-<random>.journal") until the write is
//   complete, from which the next run puts the old text back should a kill
//   have stopped the write part-way;
// - anything else that exists under the name (a named pipe, a device) is
//   written into, never replaced;
// - when the caller read the file, it is replaced only while it still holds
//   what was read: an edit saved meanwhile is kept and reported, including
//   one saved in the moment of the replacement (the new file and the old
//   one trade places in one step, and the old one is checked after it).
#ifndef TALVO_FORMAT_SAFEFILEWRITER_H
#define TALVO_FORMAT_SAFEFILEWRITER_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/ADT/Twine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace talvo::format {

struct WriteFailure {
  std::error_code error;
  /// What failed, for the message: the path of the new file or the target.
  std::string path;
  /// The file no longer held the text that was read; it was left as it is.
  bool changedMeanwhile = false;
};

class DeferredReplacement;

/// New files written and waiting to take their targets' places. Thread
/// safe; a full batch is put in place by the call that fills it, while the
/// other threads write the next one; the rest by `flush` or the
/// destructor.
class DeferredReplacements {
public:
  using FailureHandler =
      std::function<void(const std::string &Path, const WriteFailure &)>;
  /// \p OnFailure hears of each file that could not be put in place.
  explicit DeferredReplacements(FailureHandler OnFailure,
                                size_t BatchSize = 64);
  DeferredReplacements(const DeferredReplacements &) = delete;
  DeferredReplacements &operator=(const DeferredReplacements &) = delete;
  ~DeferredReplacements();

  /// Syncs the waiting files' data and puts each in place.
  void flush();
  /// Whether a file could not be put in place.
  bool anyFailed() const;

private:
  friend std::optional<WriteFailure>
  replaceFileContents(llvm::StringRef, llvm::StringRef,
                      std::optional<llvm::StringRef>, DeferredReplacements *);
  void add(std::unique_ptr<DeferredReplacement> File);
  /// Syncs \p Batch and puts each of its files in place.
  void putInPlace(std::vector<std::unique_ptr<DeferredReplacement>> Batch);

  FailureHandler OnFailure;
  size_t BatchSize;
  mutable std::mutex Lock;
  std::vector<std::unique_ptr<DeferredReplacement>> Waiting;
  bool Failed = false;
};

/// Writes \p Contents to \p Path as described above. A symbolic link at
/// \p Path is kept and the file it names is written. A replaced file keeps
/// its permission bits and, where allowed, its owner and group. When
/// \p ReadContents is given, the file is written only while its content
/// still equals it. With \p Deferred, a file replaced through a new file
/// waits there for its batch's sync, and a failure to put it in place is
/// reported to the batch's handler.
std::optional<WriteFailure>
replaceFileContents(llvm::StringRef Path, llvm::StringRef Contents,
                    std::optional<llvm::StringRef> ReadContents = std::nullopt,
                    DeferredReplacements *Deferred = nullptr);

/// Before a run writes \p Targets: removes the temporary files that killed
/// runs left beside them, reading each folder once, and puts back the old
/// text of a file whose rewrite in place a kill stopped part-way. \p Warn
/// hears of a file that could not be put back.
void recoverInterruptedWrites(llvm::ArrayRef<std::string> Targets,
                              llvm::function_ref<void(const llvm::Twine &)> Warn);

/// Fault points for tests, named in the comma-separated list of the
/// environment variable TALVO_FORMAT_FAULTS:
/// - "edit-before-replace": a line is appended to the file right before it
///   would be replaced, as an editor saving it meanwhile would;
/// - "kill-before-replace": the process kills itself once the new text is
///   complete, right before it would be published;
/// - "named-temporary": the new text goes to a named file even where an
///   anonymous one is possible;
/// - "edit-at-replace": the same edit, made in the moment the new file takes
///   the old one's place;
/// - "kill-in-place": the process kills itself half-way through the
///   rewrite in place of a file with several names;
/// - "kill-after-in-place": the same, once that rewrite is complete but
///   before its journal is removed.
bool isWriteFaultRequested(llvm::StringRef Fault);

} // namespace talvo::format

#endif
