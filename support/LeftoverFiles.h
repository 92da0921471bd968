// Names of the temporary files the tool makes beside the user's files, and
// the removal of those a killed run left behind. Each name carries the
// process id of its run, "talvo-<pid>-XXXXXX": a later run removes the ones
// whose process is gone and leaves those of runs still going.
#ifndef TALVO_SUPPORT_LEFTOVERFILES_H
#define TALVO_SUPPORT_LEFTOVERFILES_H

#include "llvm/ADT/StringRef.h"

#include <string>

namespace talvo {

/// "talvo-<pid>-%%%%%%": the part of a temporary file's name that marks it
/// as this run's, with the random part for createUniqueFile.
std::string temporaryNameModel();

/// Removes from \p Directory the regular files named by temporaryNameModel
/// (with anything before and after it, such as ".x.talvo-12-a1b2c3.f90")
/// whose process no longer runs. Best effort: what cannot be removed stays.
void removeLeftoverFiles(llvm::StringRef Directory);

} // namespace talvo

#endif
