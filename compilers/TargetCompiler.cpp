/*
 * Decides whether an identified compiler is acceptable and turns a failed lookup into a message
 * for the user. Both rest on one verdict that combines the availability of report flags with the
 * version's place in the tested range. The message path picks a template by status, fills in the
 * language and the compiler, and ends with the list of supported families.
 */
#include "compilers/TargetCompiler.h"

#include "compilers/CompilerFlags.h"
#include "compilers/SupportedCompilers.h"

#include "support/DisplayNames.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

namespace {

/// The verdict that decides acceptance: the reason the report flags give
/// when there are none, else the version's place in the tested range.
CompilerVersionStatus getAcceptanceStatus(const TargetCompilerInfo &Info) {
  // Missing flags take precedence: their reason replaces the version's own classification, which
  // is then not computed at all.
  VectorizationReportFlags Flags = getVectorizationReportFlags(Info);
  return Flags.available ? Info.classifyVersion() : Flags.reason;
}

// In each template {0} is the language name and {1} the name or path kept in the lookup;
// printProblem passes them in that order.
const char *getProblemTemplate(TargetCompilerStatus Status) {
  using S = TargetCompilerStatus;
  switch (Status) {
  case S::DoesNotExist:
    return "[{0}] target compiler '{1}' does not exist. Set the PATH or "
           "specify a valid path to the compiler.\n\n";
  case S::NotFound:
    return "[{0}] target compiler '{1}' was not found. Set the PATH or "
           "specify an absolute path to the compiler.\n\n";
  case S::IsDirectory:
    return "[{0}] target compiler '{1}' is a directory. Please specify a "
           "valid path to a compiler executable.\n\n";
  case S::NotExecutable:
    return "[{0}] target compiler '{1}' is not executable. Please specify a "
           "valid path to a compiler executable.\n\n";
  case S::CannotExecute:
    return "[{0}] target compiler '{1}' can't be executed correctly. Please, "
           "check the compiler version manually.\n\n";
  case S::NotIdentified:
    return "[{0}] target compiler '{1}' is not identified as a supported "
           "compiler. Please specify another target compiler.\n\n";
  case S::NotSupported:
    return "[{0}] target compiler '{1}' is not supported. Please specify "
           "another target compiler.\n\n";
  case S::LanguageNotSupported:
    return "[{0}] target compiler '{1}' does not support the target "
           "language. Please choose a different target compiler.\n\n";
  case S::VersionNotTested:
    return "[{0}] target compiler '{1}' is supported, but its version is not "
           "tested by Talvo.\nPlease, change the version of your compiler or "
           "set a different target compiler.\n\n";
  case S::UnspecifiedProblem:
    return "[{0}] target compiler '{1}' has an unspecified problem.\nPlease, "
           "check the binary manually to see if there is a problem.\n\n";
  // printProblem returns before it would ask for these two. Naming them instead of using a default
  // lets the compiler warn when a new status has no message.
  case S::Identified:
  case S::NoCompiler:
    break;
  }
  return "";
}

} // namespace

bool isCompilerVersionAccepted(const TargetCompilerInfo &Info) {
  CompilerVersionStatus S = getAcceptanceStatus(Info);
  // UnsupportedKind passes here although printProblem can still report it: such a compiler counts
  // as identified and becomes a problem only when the caller asks for a vectorization report.
  return S == CompilerVersionStatus::InRange ||
         S == CompilerVersionStatus::UnsupportedKind ||
         S == CompilerVersionStatus::AboveTested;
}

bool TargetCompilerLookup::printProblem(raw_ostream &OS,
                                        bool CheckReport) const {
  StringRef LanguageName = getSourceLanguageName(language);
  switch (status) {
  case TargetCompilerStatus::NoCompiler:
    return true;
  case TargetCompilerStatus::Identified:
    // The null test on info has to come before the verdict, which dereferences the pointer.
    if (!CheckReport || !info ||
        getAcceptanceStatus(*info) != CompilerVersionStatus::UnsupportedKind)
      return true;
    OS << formatv("[{0}] target compiler '{1}' vectorization report is "
                  "unavailable. Please specify another target compiler.\n",
                  LanguageName, info->displayName);
    printSupportedCompilersWithContact(OS);
    return false;
  default:
    OS << formatv(getProblemTemplate(status), LanguageName, path);
    printSupportedCompilersWithContact(OS);
    return false;
  }
}

} // namespace talvo
