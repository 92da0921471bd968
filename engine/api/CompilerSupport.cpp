// Names of the target-compiler kinds.
#include "zq/CompilerSupport.h"

#include <iterator>

namespace {

// Indexed by SupportedCompilerKind. The names are the executable names the
// tool recognises; the two Apple kinds, which only a version banner reveals,
// and the reserved values have names of their own.
const char *const KindNames[] = {
    "none",      "clang",      "clang++",      "clang-cl",  "appleclang",
    "appleclang++", "flang",   "gcc",          "g++",       "gfortran",
    "icc",       "icpc",       "ifort",        "icx",       "icpx",
    "ifx",       "cl",         "unknown17",    "crayftn",   "unknown19",
    "unknown20", "nvfortran"};

} // namespace

extern "C" {

const char *libzq_SupportedCompilerKind_getName(int kind) {
  if (kind < 0 || kind >= static_cast<int>(std::size(KindNames)))
    return "unknown";
  return KindNames[kind];
}

} // extern "C"
