// Subprocess: the one way talvo runs another program.
//
// A run can start the child in another working directory, force English
// messages (LC_ALL=C, VSLANG=1033) and give up after a time limit. Output is
// captured through temporary files, never through pipes, so a child that
// leaves a grandchild behind cannot block the wait.
#ifndef TALVO_SUPPORT_SUBPROCESS_H
#define TALVO_SUPPORT_SUBPROCESS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace llvm {
class raw_ostream;
}

namespace talvo {

class Subprocess {
public:
  /// Path of the executable, used unchanged (no PATH search).
  std::string program;
  /// Arguments after the program name; borrowed, they must outlive the run.
  /// A null entry stands for an empty argument.
  llvm::SmallVector<const char *, 16> arguments;
  /// When not empty, the complete environment of the child (NAME=VALUE).
  std::vector<llvm::StringRef> environment;
  /// When not empty, the directory the child starts in. The child changes
  /// to it itself, before it opens its redirections: this process's own
  /// directory never moves.
  std::string workingDirectory;
  /// Seconds before the child is killed; absent waits without limit.
  std::optional<unsigned> timeout;
  /// Run with LC_ALL=C and VSLANG=1033.
  bool englishOutput = false;

  /// Runs the program with LLVM's redirect list (empty, or three entries for
  /// standard input, output and error). Returns the exit status; -1 when the
  /// program could not be started; the wait's negative value when it was
  /// killed or timed out; a positive error value when the working directory
  /// is not a directory this process may enter. The reason goes to ErrorMessage when given.
  int execute(llvm::ArrayRef<std::optional<llvm::StringRef>> Redirects,
              std::string *ErrorMessage) const;

  int run(std::string *ErrorMessage) const { return execute({}, ErrorMessage); }

  /// Runs with standard output and error captured through temporary files
  /// and copied to the two streams. Success exactly when the program exited
  /// with status 0; otherwise an error whose value is execute's result.
  std::error_code runCapturingOutput(llvm::raw_ostream &Out,
                                     llvm::raw_ostream &Err,
                                     std::string *ErrorMessage) const;

  /// Writes the program and each argument after a blank.
  void print(llvm::raw_ostream &OS) const;
};

/// Writes the whole content of the file at Path to OS.
std::error_code copyFileToStream(llvm::StringRef Path, llvm::raw_ostream &OS);

} // namespace talvo

#endif
