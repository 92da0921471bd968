// Lists of words written as English prose: 'a', 'b' and 'c'.
#ifndef TALVO_SUPPORT_QUOTEDLIST_H
#define TALVO_SUPPORT_QUOTEDLIST_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

void printQuotedList(llvm::raw_ostream &OS,
                     llvm::ArrayRef<std::string> Words);
std::string formatQuotedList(llvm::ArrayRef<std::string> Words);

} // namespace talvo

#endif
