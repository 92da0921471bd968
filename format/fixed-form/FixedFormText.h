// Questions about the lines of fixed-form text that the conversion, the
// scan of source lines and the checks of the written text share: blanks,
// line kinds, the columns of a line and the text a line keeps.
#ifndef TALVO_FORMAT_FIXEDFORMTEXT_H
#define TALVO_FORMAT_FIXEDFORMTEXT_H

#include "format/fixed-form/FixedFormConversion.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringRef.h"

#include <algorithm>
#include <cstddef>

namespace talvo::format {

/// A blank, a tab, a line break, a vertical tab or a form feed, compared
/// directly: every line asks it of its leading columns.
inline bool isBlank(char C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' ||
         C == '\r';
}
inline bool isBlankText(llvm::StringRef Text) {
  return llvm::all_of(Text, isBlank);
}

/// \p Text without the blanks (`isBlank`) it starts, or ends, with, and
/// the first and last byte that is no blank (npos when none is), found by
/// comparing bytes directly: every line asks them.
inline llvm::StringRef ltrimBlanks(llvm::StringRef Text) {
  size_t I = 0;
  while (I < Text.size() && isBlank(Text[I]))
    ++I;
  return Text.drop_front(I);
}
inline llvm::StringRef rtrimBlanks(llvm::StringRef Text) {
  size_t N = Text.size();
  while (N > 0 && isBlank(Text[N - 1]))
    --N;
  return Text.take_front(N);
}
inline size_t findFirstNotBlank(llvm::StringRef Text) {
  size_t Rest = ltrimBlanks(Text).size();
  return Rest == 0 ? llvm::StringRef::npos : Text.size() - Rest;
}
inline size_t findLastNotBlank(llvm::StringRef Text) {
  size_t Kept = rtrimBlanks(Text).size();
  return Kept == 0 ? llvm::StringRef::npos : Kept - 1;
}

inline bool isPreprocessorKind(SourceLineKind Kind) {
  return Kind >= SourceLineKind::IfdefDirective &&
         Kind <= SourceLineKind::OtherDirective;
}

inline bool isStatementKind(SourceLineKind Kind) {
  return Kind == SourceLineKind::DirectiveComment ||
         Kind == SourceLineKind::Code || Kind == SourceLineKind::Debug;
}

/// Column terms of a line in column layout.
struct Columns {
  llvm::StringRef label;
  llvm::StringRef statement;
  llvm::StringRef overflow;
};

inline Columns splitColumns(llvm::StringRef Layout,
                            const ConversionOptions &Options) {
  Columns C;
  C.label = Layout.take_front(5);
  if (Layout.size() >= 6) {
    C.statement = Layout.drop_front(6);
    if (Options.columnLimitSet)
      C.statement = C.statement.take_front(
          Options.columnLimit > 6 ? Options.columnLimit - 6 : 0);
  }
  if (Options.columnLimitSet)
    C.overflow = Layout.substr(std::max<uint32_t>(Options.columnLimit, 6));
  return C;
}

/// Column 6 holds a continuation mark; blank and "0" mark an initial line.
inline bool isContinuation(const SourceLine &Line) {
  return Line.layout.size() >= 6 && !isBlank(Line.layout[5]) &&
         Line.layout[5] != '0';
}

/// A line's text without the blanks that end its statement, where they
/// are insignificant, and a blank line without its blanks (the indentation
/// of statements that formatting took away).
llvm::StringRef keptStatementText(const SourceLine &Line);

} // namespace talvo::format

#endif
