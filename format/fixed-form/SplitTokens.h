// Fixed-form code reads blanks as nothing: the tokens of a line that
// blanks split ("0.70710 67811", ". OR.") are joined, and "DOWHILE" is
// parted, before the free-form grammar reads the line.
#ifndef TALVO_FORMAT_SPLITTOKENS_H
#define TALVO_FORMAT_SPLITTOKENS_H

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <cstddef>
#include <optional>
#include <string>

namespace talvo::format {

/// A blank run removed from fixed-form code: where it stood in the joined
/// text, and its characters.
struct RemovedBlanks {
  size_t at;
  std::string text;
};

/// Removes the blanks inside tokens of one line of fixed-form code (no
/// literal open at its start) and returns what it removed.
llvm::SmallVector<RemovedBlanks, 2> joinSplitTokens(std::string &Code);

/// Where a blank goes between "DO" and "WHILE" written together as a whole
/// statement ("DOWHILE (I.LT.N)"), which the grammar reads only apart;
/// none for any other statement, such as an assignment to an element of an
/// array DOWHILE.
std::optional<size_t> findDoWhileBlank(llvm::StringRef Code);

/// Code that may hold a Hollerith constant (a count, "H", then any
/// characters): its blanks may be data.
bool mayHoldHollerith(llvm::StringRef Code);

} // namespace talvo::format

#endif
