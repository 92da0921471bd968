// Names of the temporary files the tool makes beside a file it writes, and
// the removal of those a killed run left behind.
//
// Where the file system allows it a temporary file has no name until it is
// complete, and then only for the moment of the rename that puts it in
// place, so leftovers are rare. A temporary file made for the file NAME is
// named ".NAME.talvo-<pid>-<6 hex digits><suffix>", in NAME's folder; the
// suffix is ".tmp", or the extension a compiler needs to see. Clean-up takes
// only that exact whole name, made for a file being written now, regular,
// with one link, owned by the user who runs the tool (root included), and
// whose process no longer runs: a user's file is never taken for one.
#ifndef TALVO_SUPPORT_LEFTOVERFILES_H
#define TALVO_SUPPORT_LEFTOVERFILES_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"

#include <string>
#include <sys/types.h>

namespace talvo {

/// The suffix of a temporary file that holds the next content of a file.
inline constexpr llvm::StringLiteral TemporarySuffix = ".tmp";

/// ".<FileName>.talvo-<pid>-%%%%%%<Suffix>": the model of this run's
/// temporary file for FileName (a name, not a path), with the random part
/// for createUniqueFile and createUniquePath.
std::string temporaryNameModel(llvm::StringRef FileName,
                               llvm::StringRef Suffix = TemporarySuffix);

/// The process id in \p Name when \p Name is, whole, a temporary name made
/// for \p FileName with \p Suffix; 0 otherwise.
pid_t temporaryNameProcess(llvm::StringRef Name, llvm::StringRef FileName,
                           llvm::StringRef Suffix = TemporarySuffix);

/// Whether the process a temporary name carries may still run: this one,
/// one that exists, or one whose existence cannot be told.
bool isProcessRunning(pid_t Process);

/// Trades the places of two files in one step (renameat2 with
/// RENAME_EXCHANGE); false where the file system cannot.
bool exchangeFiles(const char *From, const char *To);

/// What a clean-up looks for: the temporary files of one file name.
struct LeftoverKind {
  llvm::StringRef fileName;
  llvm::StringRef suffix = TemporarySuffix;
};

/// Calls \p Found with the folder's descriptor, the name and the kind of
/// each leftover of the given kinds in \p Directory, as described above,
/// reading the folder once.
void findLeftoverFiles(
    llvm::StringRef Directory, llvm::ArrayRef<LeftoverKind> Kinds,
    llvm::function_ref<void(int DirFD, llvm::StringRef Name,
                            const LeftoverKind &Kind)>
        Found);

/// Removes from \p Directory the leftovers of the given kinds. Best effort:
/// what cannot be removed stays.
void removeLeftoverFiles(llvm::StringRef Directory,
                         llvm::ArrayRef<LeftoverKind> Kinds);

/// The same for one kind.
inline void removeLeftoverFiles(llvm::StringRef Directory,
                                llvm::StringRef FileName,
                                llvm::StringRef Suffix = TemporarySuffix) {
  removeLeftoverFiles(Directory, LeftoverKind{FileName, Suffix});
}

} // namespace talvo

#endif
