// The local metrics file of a run: a few time-stamped records about what was
// run, kept in the per-user data folder and never sent anywhere.
#ifndef TALVO_CLI_METRICSFILE_H
#define TALVO_CLI_METRICSFILE_H

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/ADT/Twine.h"
#include "llvm/Support/FileSystem.h"

#include <optional>
#include <string>

namespace talvo {

class MetricsFile {
public:
  /// How many metrics files the data folder keeps.
  static constexpr size_t KeptFiles = 100;

  MetricsFile() = default;
  MetricsFile(const MetricsFile &) = delete;
  MetricsFile &operator=(const MetricsFile &) = delete;
  ~MetricsFile() { close(); }

  /// Starts the file of run \p RunId in \p DataFolder, unless the user opted
  /// out or there is no folder. Failures are silent.
  void open(llvm::StringRef DataFolder, llvm::StringRef RunId);
  /// Appends one record when the file is open. Line breaks, "|" and "\" in
  /// the value are written escaped, so every record stays one line.
  void record(llvm::StringRef Key, const llvm::Twine &Value);
  /// Keeps the file under its final name and prunes the folder.
  void close();

  bool isOpen() const { return Temporary.has_value(); }
  llvm::StringRef finalPath() const { return FinalPath; }

private:
  llvm::SmallString<128> FinalPath;
  std::optional<llvm::sys::fs::TempFile> Temporary;
};

/// Escapes "\", "|", line feeds and carriage returns of a record value.
std::string escapeMetricsValue(llvm::StringRef Value);

/// Deletes all but the \p Keep newest regular "*.mtcs" files of \p Folder.
void pruneMetricsFolder(llvm::StringRef Folder, size_t Keep);

} // namespace talvo

#endif
