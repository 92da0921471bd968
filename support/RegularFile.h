// Reading the files the tool reads on the user's behalf: compilation
// databases, response files, the analyzer configuration, style files and
// sources. Each must be a regular file of bounded size. A named pipe, a
// device, a socket or a directory (also behind a symbolic link) is refused at
// once, without being opened for reading: reading one would block the run or
// never end, and an unbounded file would exhaust the memory.
//
// Error messages name what is wrong, not the file, so that callers put the
// path where their own message wants it ("'<path>': " + message, say):
//   "is a directory"
//   "is a named pipe, not a regular file" (likewise a character device, a
//     block device, a socket, or "is not a regular file" for other kinds)
//   "is too large: <size> bytes, more than the limit of <limit>"
//   the system's text, such as "No such file or directory", when the file's
//     status cannot be read.
// The error code (llvm::errorToErrorCode) is std::errc::is_a_directory,
// std::errc::invalid_argument or std::errc::file_too_large for the refusals,
// and the system's code otherwise; std::errc::no_such_file_or_directory
// tells a missing file apart.
#ifndef TALVO_SUPPORT_REGULARFILE_H
#define TALVO_SUPPORT_REGULARFILE_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Error.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace talvo {

/// Size limit of files of settings: the analyzer configuration, the
/// formatter's style file. Far beyond any hand-written one; their YAML
/// reader holds some eighty times a file's size.
inline constexpr uint64_t SettingsFileSizeLimit = uint64_t(1) << 20;

/// Size limit of the response files of one command line, all together: some
/// half a million words, which the compiler front end holds in well under a
/// gigabyte.
inline constexpr uint64_t ResponseFileSizeLimit = uint64_t(4) << 20;

/// Size limit of files of data: compilation databases, and the files that
/// are rewritten in place.
inline constexpr uint64_t DataFileSizeLimit = uint64_t(1) << 30;

/// Size limit of the sources the tool reads (the analysis's own limit is
/// the same): far beyond a hand-written source, and one at the limit is
/// formatted in well under a gigabyte of memory (a source made of one long
/// expression takes the most, some 160 times its size).
inline constexpr uint64_t SourceFileSizeLimit = uint64_t(3) << 20;

/// Succeeds when \p Path names, after following links, a regular file of at
/// most \p SizeLimit bytes. Looks at the file's status only: never opens the
/// file, so it never blocks.
llvm::Error checkRegularFile(llvm::StringRef Path, uint64_t SizeLimit);

/// Reads the whole of \p Path when checkRegularFile accepts it, and refuses
/// it with that check's error otherwise. The file is opened without waiting
/// and checked again once open, so a file replaced by a pipe in between is
/// refused too. With \p RequiresNullTerminator the text is followed by a zero
/// byte (as MemoryBuffer::getFile gives it); the buffer is named \p Path.
/// A \p IsVolatile file, one that may change while it is in use, is read
/// with plain reads, never mapped.
llvm::Expected<std::unique_ptr<llvm::MemoryBuffer>>
readRegularFile(llvm::StringRef Path, uint64_t SizeLimit,
                bool RequiresNullTerminator = true, bool IsVolatile = false);

/// Reads \p Input (standard input, say) to its end into a buffer named
/// \p Name and followed by a zero byte; a stream that grows past \p SizeLimit
/// bytes is refused with "is too large: more than the limit of <limit>
/// bytes" (std::errc::file_too_large) as soon as it does, so an endless one
/// does not exhaust the memory.
llvm::Expected<std::unique_ptr<llvm::MemoryBuffer>>
readStream(llvm::sys::fs::file_t Input, llvm::StringRef Name,
           uint64_t SizeLimit);

/// The error code and the message of an error of the functions above, which
/// is consumed.
std::pair<std::error_code, std::string> takeFileError(llvm::Error E);

} // namespace talvo

#endif
