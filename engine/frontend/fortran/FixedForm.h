// Fixed-form Fortran (columns: 1 comment mark or label, 6 continuation mark,
// 7-72 statement) rewritten as the free form the parser reads. Bytes keep
// their offsets except for the "&" that each continued line gains and the
// parts of a token that blanks or a line end split, which move together
// (the offset map follows them).
#ifndef ZQ_FRONTEND_FORTRAN_FIXEDFORM_H
#define ZQ_FRONTEND_FORTRAN_FIXEDFORM_H

#include "frontend/fortran/SourceMap.h"
#include "model/Invocation.h"

#include <string>
#include <string_view>

namespace zq {

struct FreeFormText {
  std::string Text;
  OffsetMap Offsets; // rewritten offsets back to the fixed-form text
};

/// The free-form text of a fixed-form source.
FreeFormText freeFormOf(std::string_view Fixed);

/// Whether a fixed-form line goes on with the statement of the line before:
/// a mark in column 6 under blank columns 1 to 5, or a tab and a digit.
bool isFixedFormContinuation(std::string_view Line);

/// Whether input Input of the command is fixed form: -ffixed-form or
/// -ffree-form decide, else the extension (.f, .for, .ftn, .f77, .fpp and
/// their upper-case forms).
bool isFixedForm(const ZQOpaqueInvocation &Inv, unsigned Input);

} // namespace zq

#endif
