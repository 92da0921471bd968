#include "support/LineCounting.h"

#include "support/SourceFileText.h"

#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {

namespace {

bool isBlank(char C) {
  return C == ' ' || C == '\t' || C == '\v' || C == '\f' || C == '\r';
}

// Index of the quote that closes a literal opened just before Begin, or the
// end of the text. A backslash always escapes the character after it.
size_t skipStringLiteral(StringRef Text, size_t Begin) {
  size_t I = Begin;
  while (I < Text.size() && Text[I] != '"')
    I += Text[I] == '\\' ? 2 : 1;
  return std::min(I, Text.size());
}

// Index of the quote that closes a character literal opened just before
// Begin; a line feed or the end of the text also ends it, so that a stray
// quote (a C++14 digit separator, say) never swallows following lines.
size_t skipCharLiteral(StringRef Text, size_t Begin) {
  size_t I = Begin;
  while (I < Text.size() && Text[I] != '\'' && Text[I] != '\n')
    I += Text[I] == '\\' && I + 1 < Text.size() && Text[I + 1] != '\n' ? 2 : 1;
  return std::min(I, Text.size());
}

/// Whether C changes the state of the C line counter once its line holds
/// code: the other characters, blanks included, only add to that code.
bool endsCodeRun(char C) { return C == '\n' || C == '/' || C == '"' || C == '\''; }

} // namespace

uint32_t countCSourceLines(StringRef Text) {
  uint32_t Lines = 0;
  bool HoldsCode = false;
  size_t I = 0;
  const size_t End = Text.size();
  while (I < End) {
    char C = Text[I];
    if (C == '\n') {
      if (HoldsCode)
        ++Lines;
      HoldsCode = false;
      ++I;
    } else if (isBlank(C)) {
      ++I;
    } else if (C == '/' && Text.substr(I).starts_with("/*")) {
      size_t Close = Text.find("*/", I + 2);
      I = Close == StringRef::npos ? End : Close + 2;
    } else if (C == '/' && Text.substr(I).starts_with("//")) {
      size_t LineFeed = Text.find('\n', I + 2);
      I = LineFeed == StringRef::npos ? End : LineFeed;
    } else if (C == '/') {
      ++I;
    } else if (C == '"') {
      HoldsCode = true;
      I = skipStringLiteral(Text, I + 1) + 1;
    } else if (C == '\'') {
      HoldsCode = true;
      size_t Close = skipCharLiteral(Text, I + 1);
      I = Close < End && Text[Close] == '\'' ? Close + 1 : Close;
    } else {
      HoldsCode = true;
      ++I;
      while (I < End && !endsCodeRun(Text[I]))
        ++I;
    }
  }
  return Lines + (HoldsCode ? 1 : 0);
}

uint32_t countFortranSourceLines(StringRef Text, bool FixedForm) {
  uint32_t Lines = 0;
  bool HoldsCode = false;
  bool AtLineStart = true;
  size_t I = 0;
  const size_t End = Text.size();
  while (I < End) {
    char C = Text[I];
    if (FixedForm && AtLineStart &&
        (C == 'C' || C == 'c' || C == '*' || C == '!')) {
      // A comment line as a whole; directives are code.
      StringRef Rest = Text.substr(I + 1);
      if (Rest.starts_with_insensitive("$omp") ||
          Rest.starts_with_insensitive("$acc") ||
          Rest.starts_with_insensitive("$hpf"))
        HoldsCode = true;
      size_t LineFeed = Text.find('\n', I);
      I = LineFeed == StringRef::npos ? End : LineFeed;
      AtLineStart = false;
      continue;
    }
    if (C == '\n') {
      if (HoldsCode)
        ++Lines;
      HoldsCode = false;
      AtLineStart = true;
      ++I;
    } else if (isBlank(C)) {
      AtLineStart = false;
      ++I;
    } else if (C == '!') {
      StringRef Comment = Text.substr(I);
      if (Comment.starts_with_insensitive("!omp") ||
          Comment.starts_with_insensitive("!hpf"))
        HoldsCode = true;
      size_t LineFeed = Text.find('\n', I);
      I = LineFeed == StringRef::npos ? End : LineFeed;
    } else if (AtLineStart && (C == 'C' || C == 'c' || C == '*')) {
      // The fixed-form comment indicator: skipped without marking the line;
      // the rest of the line is scanned as usual.
      ++I;
    } else {
      // The line holds code: nothing after this on it changes that.
      HoldsCode = true;
      AtLineStart = false;
      size_t LineFeed = Text.find('\n', I);
      I = LineFeed == StringRef::npos ? End : LineFeed;
    }
  }
  return Lines + (HoldsCode ? 1 : 0);
}

uint32_t countFileLinesOfCode(StringRef Path, SourceLanguage Language) {
  if (Language != SourceLanguage::C && Language != SourceLanguage::Cxx &&
      Language != SourceLanguage::Fortran)
    return 0;
  ErrorOr<SourceFileText> File = loadSourceFileText(Path);
  if (!File)
    return 0;
  return Language == SourceLanguage::Fortran
             ? countFortranSourceLines(File->getText(),
                                       hasFixedFormExtension(Path))
             : countCSourceLines(File->getText());
}

bool hasFixedFormExtension(StringRef Path) {
  StringRef Extension = sys::path::extension(Path);
  return Extension.equals_insensitive(".f") ||
         Extension.equals_insensitive(".for") ||
         Extension.equals_insensitive(".f77") ||
         Extension.equals_insensitive(".ftn") ||
         Extension.equals_insensitive(".fpp");
}

} // namespace talvo
