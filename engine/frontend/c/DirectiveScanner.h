// Directives written as pragmas in C and C++ sources.
#ifndef ZQ_FRONTEND_C_DIRECTIVESCANNER_H
#define ZQ_FRONTEND_C_DIRECTIVESCANNER_H

#include "model/TranslationUnit.h"

#include <string_view>
#include <vector>

namespace zq {

/// Every "#pragma" line of a source text, continuation lines joined.
std::vector<DirectiveInfo> scanDirectives(std::string_view Text, const std::string &Path);

/// The parallelisation technology a pragma asks for (a ZQTechnology_*
/// code), or 0 when it asks for none.
int technologyOfDirective(std::string_view Directive);

/// The lines of a source text that hold preprocessor conditionals (`#if`,
/// `#ifdef`, `#ifndef`, `#elif`, `#else`, `#endif`), in order.
std::vector<unsigned> conditionalLines(std::string_view Text);

/// Marks the loops of a unit that a parallel or SIMD pragma precedes.
/// LastLines, when given, holds the last line of each directive (one that
/// is continued over several lines); Conditionals, the lines of
/// preprocessor conditionals, which may stand between a pragma and its
/// loop ("#ifdef _OPENMP", the pragma, "#endif", the loop).
void markParallelizedLoops(TranslationUnit &Unit, const std::vector<unsigned> &LastLines = {},
                           const std::vector<unsigned> &Conditionals = {});

} // namespace zq

#endif
