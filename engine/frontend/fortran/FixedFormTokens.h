// Tokens of fixed-form Fortran, where blanks mean nothing: a name or a
// number may be written with blanks inside ("129 600", "7.8 d-16") or go on
// after a line that ends early, and the dot of an operator may stand apart
// from its word. These rules tell where such a token goes on, for the
// rewrite into free form, which reads blanks as separators.
#ifndef ZQ_FRONTEND_FORTRAN_FIXEDFORMTOKENS_H
#define ZQ_FRONTEND_FORTRAN_FIXEDFORMTOKENS_H

#include <string_view>

namespace zq {

/// Whether C may stand in a name (or in the digits of a number).
bool isNameCharacter(char C);

/// The length of the word of an operator or logical constant written between
/// dots ("and", "true") that Text starts with, the closing dot right after
/// it; 0 when Text starts with no such word.
size_t dottedWordAt(std::string_view Text);

/// Whether the dot that ends Before closes an operator or a logical constant
/// (as in "m.or."), rather than opening one.
bool endsDottedWord(std::string_view Before);

/// Whether fixed form reads Before and After as one token where blanks or a
/// line end part them: digits on both sides ("129 600"), a real number and
/// its exponent ("7.8 d-16", "1.0 d0", "1.6d- 1"), a name or number and a
/// part that starts with "_" ("NAME _d2", "k_ x1"), a name that starts with
/// "then" after a condition ("if (c) then n = 1" assigns "thenn"). Words
/// apart stay apart: keywords ("double precision", "go to") and a label and
/// the name after it ("do 10 d1"). Before ends and After starts with a
/// non-blank.
bool continuesToken(std::string_view Before, std::string_view After);

/// The size of the end of a word (a name, a keyword, or the word of an
/// operator with the dot that opens it) that Before, a line full to column
/// 72, splits and After goes on with ("T" of "T" then "HEN", ".an" of ".an"
/// then "d."); 0 when there is none. Numbers are left out: free form reads
/// a number that goes on right after the "&" of the next line.
size_t splitWordHead(std::string_view Before, std::string_view After);

/// The size of the start of the "then" that ends an if statement, when
/// Before, a line that stops before column 72, splits it and After holds
/// the rest (") TH" then "EN", where generated code was edited by hand);
/// 0 otherwise. No other word stands after the condition at the end of a
/// statement, so this split is one token even though the line ends early.
size_t splitThenHead(std::string_view Before, std::string_view After);

} // namespace zq

#endif
