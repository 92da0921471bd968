// Fixed-form lines that end by column 72. The compilers ignore whatever a
// fixed-form line holds past column 72 (old sources keep sequence numbers
// there), so a rewritten line that reaches column 73 loses text silently:
// every line the AutoFixes write is continued on new lines, with a mark in
// column 6, before it gets there.
#ifndef ZQ_CODEGEN_FIXEDFORMLINES_H
#define ZQ_CODEGEN_FIXEDFORMLINES_H

#include "model/Rewrite.h"

#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// The last column of a fixed-form statement line.
constexpr size_t FixedFormWidth = 72;

/// One fixed-form line (without its line end) as lines that end by column
/// 72, joined by Eol. Comment lines, and lines that fit, are returned as
/// they are; a trailing comment stays on the last line.
std::string wrapFixedFormLine(std::string_view Line, std::string_view Eol);

/// The edits of a fixed-form source Text laid out so that no line they
/// write reaches past column 72: whole lines they insert are wrapped, and
/// an edit within a line becomes the replacement of its whole lines (the
/// text a line held past column 72, which the compilers ignore, is dropped
/// from the lines it rewrites, as it would move into the statement).
std::vector<Edit> fitFixedFormEdits(const std::string &Text, std::vector<Edit> Edits);

} // namespace zq

#endif
