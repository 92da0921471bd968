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

/// The largest source the library reads, and the largest file it includes:
/// far beyond a hand-written source, and one at the limit is analysed in
/// under a gigabyte of memory (the analysis holds some hundred times a
/// source's size, up to 250 times for a source of nothing but declared
/// names) and a few seconds per mebibyte.
inline constexpr uint64_t MaxFileSize = uint64_t(3) << 20;

/// The largest compilation database the library reads.
inline constexpr uint64_t MaxDatabaseFileSize = uint64_t(1) << 30;

/// Why \p Path cannot be read as a source: "" when it is a regular file of at
/// most MaxFileSize bytes, otherwise a short reason such as "is a named pipe,
/// not a regular file". Looks at the file's status only.
std::string unreadableReason(const std::string &Path);

/// The message of a source that cannot be read: "" when it can,
/// "cannot read '<path>'" when it is missing, and "cannot read '<path>': "
/// followed by the reason otherwise.
std::string unreadableSourceMessage(const std::string &Path);

/// The bytes of the file at Path, or nothing when it cannot be opened or is
/// not a regular file of at most \p Limit bytes. When \p Why is given it
/// receives the reason of a refusal.
std::optional<std::string> readFileText(const std::string &Path, std::string *Why = nullptr,
                                        uint64_t Limit = MaxFileSize);

/// Opens \p Path for reading when it is a regular file of at most \p Limit
/// bytes: the file descriptor, or -1 with the reason in \p Why. The file is
/// opened without waiting (a pipe put in its place between the check and the
/// open is refused too).
int openRegularFile(const std::string &Path, std::string &Why, uint64_t &Size,
                    uint64_t Limit = MaxFileSize);

} // namespace zq

#endif
