// The names of a check's tags joined for printing ("CPU, GPU").
#ifndef TALVO_CHECKS_CHECKTAGNAMES_H
#define TALVO_CHECKS_CHECKTAGNAMES_H

#include "zq/Checks.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

/// Writes the display names of Tags separated by ", ".
void printCheckTagNames(llvm::raw_ostream &OS, llvm::ArrayRef<CheckTag> Tags);

/// The same text for a tag list of the analysis library; the list stays
/// with the caller.
std::string joinCheckTagNames(ZQOpaqueCheckTagList *List);

} // namespace talvo

#endif
