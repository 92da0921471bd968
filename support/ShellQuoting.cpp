/*
 * Builds command lines that a POSIX shell splits back into words. The join functions pass words
 * through appendWord to printShellWord, which falls back to printShellQuoted when a character
 * needs it.
 */
#include "support/ShellQuoting.h"

#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo {

bool isShellSafeChar(char C) {
  // isAlnum knows ASCII only, so the bytes of an accented letter lead to quoting.
  return isAlnum(C) || C == '%' || C == '+' || C == ',' || C == '-' ||
         C == '.' || C == '/' || C == ':' || C == '=' || C == '@' || C == '_';
}

raw_ostream &printShellQuoted(StringRef Text, raw_ostream &OS) {
  OS << '\'';
  for (char C : Text) {
    // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
    // written and the quoting reopened: it's becomes 'it'\''s'.
    if (C == '\'')
      OS << "'\\''";
    else
      OS << C;
  }
  return OS << '\'';
}

raw_ostream &printShellWord(StringRef Word, raw_ostream &OS) {
  // all_of holds for an empty word, which would then vanish from the line; the first test turns it
  // into ''.
  if (!Word.empty() && all_of(Word, isShellSafeChar))
    return OS << Word;
  return printShellQuoted(Word, OS);
}

static void appendWord(StringRef Word, bool First, raw_ostream &OS) {
  if (!First)
    OS << ' ';
  if (!Word.empty())
    printShellWord(Word, OS);
}

std::string joinShellQuoted(ArrayRef<std::string> Words) {
  std::string Result;
  raw_string_ostream OS(Result);
  for (size_t I = 0; I < Words.size(); ++I)
    appendWord(Words[I], I == 0, OS);
  return Result;
}

std::string joinShellQuotedArgs(ArrayRef<const char *> Words) {
  std::string Result;
  raw_string_ostream OS(Result);
  for (size_t I = 0; I < Words.size(); ++I)
    appendWord(Words[I] ? StringRef(Words[I]) : StringRef(), I == 0, OS);
  return Result;
}

} // namespace talvo
