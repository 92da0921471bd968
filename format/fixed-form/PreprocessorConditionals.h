// The preprocessor conditionals of a text as the parse sees them: whether
// one stands inside a statement or across the clauses of a construct, the
// conditional around each line, and the branches a parse may take.
#ifndef TALVO_FORMAT_PREPROCESSORCONDITIONALS_H
#define TALVO_FORMAT_PREPROCESSORCONDITIONALS_H

#include "format/fixed-form/SourceLines.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <vector>

namespace talvo::format {

/// Whether a conditional directive line (#if, #ifdef, #ifndef, #elif,
/// #else, #endif) of \p Text stands between the lines of one statement: a
/// line that the next code line continues, or (free form) that ends with a
/// continuation "&". The grammar reads directive lines between statements
/// only, so such a text reads with a syntax error as long as every branch
/// is seen, and no repair of a statement's tokens takes that error away.
bool hasConditionalInsideStatement(llvm::StringRef Text,
                                   const ConversionOptions &Options);
/// The same for fixed-form text, from its lines as `scanSourceLines` found
/// them without hiding branches.
bool hasConditionalInsideStatement(const SourceLines &Lines);

/// Whether a branch of a conditional of \p Text holds an ELSE clause of an
/// IF construct, or the end of an IF or SELECT construct, that it did not
/// open ("#ifdef X" before "else if (a) then"): the grammar reads such a
/// branch as statements inside one block, so the text reads with a syntax
/// error as long as every branch is seen.
bool hasConditionalAcrossClauses(llvm::StringRef Text,
                                 const ConversionOptions &Options);
/// The same for fixed-form text, from its lines as `scanSourceLines` found
/// them without hiding branches.
bool hasConditionalAcrossClauses(const SourceLines &Lines,
                                 const ConversionOptions &Options);

/// Sets the hidden groups and shown branches of \p Options for the
/// configuration of \p Text in which every conditional takes its last
/// branch: that of its #else, or none when it has no #else.
void findLastBranches(llvm::StringRef Text, ConversionOptions &Options);

/// For each line of \p Text (index 0 for line 1): the 1-based number of the
/// line that opens the innermost conditional whose branches hold it, 0 for
/// a line outside every conditional, or `NeutralLine` for a preprocessor
/// directive, comment or blank line, which holds no statement.
constexpr uint32_t NeutralLine = UINT32_MAX;
std::vector<uint32_t>
findEnclosingConditionals(llvm::StringRef Text,
                          const ConversionOptions &Options);

} // namespace talvo::format

#endif
