// --list-available-checkers: every check and remark with its facts, and the
// legend that explains them.
#ifndef TALVO_CLI_CHECKSLISTING_H
#define TALVO_CLI_CHECKSLISTING_H

#include "support/ColoredStream.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <string>

namespace talvo {

/// Lists the checks and remarks that carry one of \p CategoryTags (all of
/// them when it is empty), the note on excluded checks and, with the
/// Legends flag, the legend. Returns 0.
int listAvailableChecks(uint32_t Flags, ColorMode Colors,
                        llvm::ArrayRef<CheckTag> CategoryTags,
                        llvm::raw_ostream &OS);

/// Writes the entry of one check.
void printCheckInfo(llvm::raw_ostream &OS, ZQCheckID Id, llvm::StringRef TextId,
                    llvm::StringRef Title, llvm::StringRef Languages,
                    uint32_t Likelihood, uint32_t RemediationCost,
                    uint32_t Severity, llvm::ArrayRef<CheckTag> Tags);

/// The names of the members of \p Tags that lie under \p Group, in list
/// order, lower- or upper-cased, joined by ", ".
std::string joinTagNamesUnder(CheckTag Group, llvm::ArrayRef<CheckTag> Tags,
                              bool LowerCase);

} // namespace talvo

#endif
