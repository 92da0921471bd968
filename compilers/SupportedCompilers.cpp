/*
 * Writes the supported compiler families, each with its lowest tested version, to a stream. One
 * function lays out the list under a given heading; the other two call it with fixed headings, and
 * one of them adds a closing paragraph with the support contact.
 */
#include "compilers/SupportedCompilers.h"

#include "compilers/CompilerVersion.h"

#include "BuildSettings.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

// The first element of each family's tested versions is taken as the lowest, so those lists must
// start with the lowest version and must not be empty: front() has no valid result on an empty
// list.
void printSupportedCompilers(raw_ostream &OS, StringRef Header) {
  OS << formatv("{0}\n"
                "- GNU (gcc, g++, gfortran):        >= {1}\n"
                "- LLVM (clang, clang++, clang-cl): >= {2}\n"
                "- Intel Legacy (icc, icpc, ifort): >= {3}\n"
                "- Intel OneAPI (icx, ifx):         >= {4}\n"
                "- Microsoft (cl.exe):              >= {5}\n",
                Header, getGnuTestedVersions().front().getAsString(),
                getLlvmTestedVersions().front().getAsString(),
                getIntelLegacyTestedVersions().front().getAsString(),
                getOneApiTestedVersions().front().getAsString(),
                getMicrosoftTestedVersions().front().getAsString());
}

void printSupportedCompilersWithContact(raw_ostream &OS) {
  printSupportedCompilers(
      OS, "Supported compiler families (tested versions in brackets):");
  OS << formatv("\nIf your compiler version is not in the list, please "
                "contact {0}. Your compiler might already be on the roadmap "
                "to be supported in an upcoming release.\n",
                TALVO_SUPPORT_CONTACT);
}

void printOptimizingCompilers(raw_ostream &OS) {
  printSupportedCompilers(OS, "Supported optimizing compilers:");
}

} // namespace talvo
