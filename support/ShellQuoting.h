// Shell quoting of command lines shown to users, who may paste them.
#ifndef TALVO_SUPPORT_SHELLQUOTING_H
#define TALVO_SUPPORT_SHELLQUOTING_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <string>

namespace talvo {

/// Letters, digits and "%+,-./:=@_": characters that never need quoting.
bool isShellSafeChar(char C);

/// Writes Text in POSIX single quotes; a single quote inside is written as
/// '\'' so that a POSIX shell reads the text back unchanged.
llvm::raw_ostream &printShellQuoted(llvm::StringRef Text,
                                    llvm::raw_ostream &OS);

/// Writes Word as it is when it is not empty and every character is
/// shell-safe, otherwise in POSIX single quotes.
llvm::raw_ostream &printShellWord(llvm::StringRef Word, llvm::raw_ostream &OS);

/// The words joined by single blanks, each quoted when it holds a character
/// that is not shell-safe.
std::string joinShellQuoted(llvm::ArrayRef<std::string> Words);
/// The same for C strings; a null pointer is an empty word.
std::string joinShellQuotedArgs(llvm::ArrayRef<const char *> Words);

} // namespace talvo

#endif
