// Directives written as comments in Fortran sources: OpenMP and OpenACC
// sentinels ("!$omp", "!$acc"), compiler directives ("!dir$", "!gcc$") and
// the tool's own "talvo-suppress" / "talvo-unsuppress" comments.
#ifndef ZQ_FRONTEND_FORTRAN_FORTRANDIRECTIVES_H
#define ZQ_FRONTEND_FORTRAN_FORTRANDIRECTIVES_H

#include "frontend/fortran/SourceMap.h"
#include "model/TranslationUnit.h"

#include <set>
#include <string_view>
#include <vector>

namespace zq {

/// The directives of free-form text, in source order; continued directive
/// lines are joined. OpenMP and OpenACC directives are given as the C side
/// spells them after "#pragma" ("omp parallel do ..."), in lower case.
/// LastLines receives the last line of each directive.
std::vector<DirectiveInfo> scanFortranDirectives(std::string_view Text, const SourceMap &Map,
                                                 std::vector<unsigned> &LastLines);

/// The lines of the source file that hold no statement in free-form text
/// of it: blank lines, comments, preprocessor lines and the lines of the
/// branches the preprocessor left out, which a loop directive looks past
/// for its loop, as the compiler does. Lines of included files are left out.
std::set<unsigned> linesWithoutStatements(std::string_view Text, const SourceMap &Map);

} // namespace zq

#endif
