// Reading a source file whole. Only regular files of bounded size are read: a
// named pipe, a device, a socket or a directory (also behind a symbolic link)
// is refused without waiting on it, so a project that names one can neither
// block a run nor make it read without end.
#ifndef ZQ_MODEL_FILETEXT_H
#define ZQ_MODEL_FILETEXT_H

#include <cstdint>
#include <optional>
#include <string>

namespace zq {

/// The largest file the library reads: sources, included files, the
/// compilation database.
inline constexpr uint64_t MaxFileSize = uint64_t(1) << 30;

/// Why \p Path cannot be read as a source: "" when it is a regular file of at
/// most MaxFileSize bytes, otherwise a short reason such as "is a named pipe,
/// not a regular file". Looks at the file's status only.
std::string unreadableReason(const std::string &Path);

/// The message of a source that cannot be read: "" when it can,
/// "cannot read '<path>'" when it is missing, and "cannot read '<path>': "
/// followed by the reason otherwise.
std::string unreadableSourceMessage(const std::string &Path);

/// The bytes of the file at Path, or nothing when it cannot be opened or is
/// not a regular file of at most MaxFileSize bytes. When \p Why is given it
/// receives the reason of a refusal.
std::optional<std::string> readFileText(const std::string &Path, std::string *Why = nullptr);

/// Opens \p Path for reading when it is a regular file of at most
/// MaxFileSize bytes: the file descriptor, or -1 with the reason in \p Why.
/// The file is opened without waiting (a pipe put in its place between the
/// check and the open is refused too).
int openRegularFile(const std::string &Path, std::string &Why, uint64_t &Size);

} // namespace zq

#endif
