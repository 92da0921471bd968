// The listing of the supported compiler families with their lowest tested
// versions.
#ifndef TALVO_COMPILERS_SUPPORTEDCOMPILERS_H
#define TALVO_COMPILERS_SUPPORTEDCOMPILERS_H

#include "llvm/ADT/StringRef.h"

namespace llvm {
class raw_ostream;
}

namespace talvo {

/// Header line, then one line per family with its lowest tested version.
void printSupportedCompilers(llvm::raw_ostream &OS, llvm::StringRef Header);

/// The listing after a compiler problem, with the support contact.
void printSupportedCompilersWithContact(llvm::raw_ostream &OS);

/// The answer of --list-optimizing-compilers.
void printOptimizingCompilers(llvm::raw_ostream &OS);

} // namespace talvo

#endif
