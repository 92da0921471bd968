/*
 * Writes the advice that text reports give when files could not be analyzed or modules were
 * missing. Statistics of the run are reduced to one example per kind of failure, and each example
 * present becomes a paragraph with a remedy. Several remedies are command lines rebuilt from the
 * current arguments, so the user can repeat the run with a small change. Some functions only
 * complete a sentence that their caller began, so their text must keep fitting what precedes it.
 */
#include "reports/Suggestions.h"

#include "cli/Tool.h"
#include "reports/MissingModules.h"
#include "support/ArgumentFlag.h"
#include "support/PluralizeAdapter.h"

#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

// Option predicate that rejects any --show-failures= already on the command line, so that the
// added value does not appear next to an older one. The context pointer is part of the predicate's
// signature and is not used.
bool isNotShowFailures(void *, OptionID ID) {
  return !optionMatches(ID, OptionID::ShowFailuresEq);
}

/// The run's command line again, with --show-failures=all in place of any
/// --show-failures= given.
void printShowFailuresCommand(raw_ostream &OS, const Tool &TheTool,
                              const std::optional<FilePosition> &Position) {
  const ParsedArguments &Arguments = TheTool.arguments;
  ExtraOption Extra{OptionID::ShowFailuresEq, std::string("all")};
  Arguments.printCommandLine(OS, Arguments.getSubcommand(), Extra, Position,
                             isNotShowFailures, nullptr, /*Style=*/1);
}

} // namespace

// In both recorded pairs the first member is the file and the second the module. The braces fill
// the example structs by position, so reordering their fields in the header would swap the two
// without a compile error if the types still match.
DependencyFailureExamples
collectDependencyFailureExamples(const TalvoExecutionStats &Stats) {
  DependencyFailureExamples Examples;
  if (const auto &External = Stats.firstMissingExternal)
    Examples.missingExternal =
        MissingExternalExample{External->first, External->second};
  if (const auto &Internal = Stats.firstMissingInternal)
    Examples.failedToCompile =
        FailedToCompileExample{Internal->first, Internal->second};
  return Examples;
}

// The colour is reset right after the text so that whatever follows is printed plainly.
void printBold(raw_ostream &OS, raw_ostream::Colors Color, StringRef Text) {
  OS.changeColor(Color, /*Bold=*/true);
  OS << Text;
  OS.resetColor();
}

void printHeading(raw_ostream &OS, StringRef Text) {
  printBold(OS, raw_ostream::BLUE, Text);
}

bool isGeneralOrFilteringOption(void *, OptionID ID) {
  return optionMatches(ID, OptionID::GeneralGroup) ||
         optionMatches(ID, OptionID::FilteringGroup) ||
         optionMatches(ID, OptionID::Input);
}

void printMissingDependencies(raw_ostream &OS,
                              const TalvoExecutionStats &Stats,
                              const Tool &TheTool) {
  if (Stats.invocationsWithMissingModules == 0)
    return;
  printMissingModules(OS, Stats.moduleProblems);
  printCoverageSuggestions(OS, collectDependencyFailureExamples(Stats),
                           TheTool);
}

// The caller owns HeaderPrinted and passes the same variable to each section that may come first.
// Whichever section prints first writes the heading, and later calls return at once.
void printSuggestionsHeader(raw_ostream &OS, bool &HeaderPrinted) {
  if (HeaderPrinted)
    return;
  printHeading(OS, "SUGGESTIONS");
  OS << "\n\n";
  HeaderPrinted = true;
}

// The heading and introduction are printed even when no example is set, so callers should first
// check that there is something to report, as printMissingDependencies does.
void printCoverageSuggestions(raw_ostream &OS,
                              const DependencyFailureExamples &Examples,
                              const Tool &TheTool) {
  printHeading(OS, "SUGGESTIONS ON HOW TO EXPAND CODE COVERAGE");
  OS << "\n\n";
  OS.indent(2) << "Some files depend on modules that Talvo was unable to "
                  "find. The analysis results may improve by analyzing the "
                  "missing modules with Talvo first. Here are some examples "
                  "of different types of dependency failures in your code "
                  "base:\n";
  if (const auto &Failed = Examples.failedToCompile) {
    OS.indent(4) << formatv("- The '{0}' module (provided by '{1}')  failed "
                            "to compile due to compiler errors. This caused "
                            "the analysis of other files to fail due to a "
                            "missing transitive dependency.",
                            Failed->moduleName, Failed->providerFile);
    // If failures are already shown, repeating the run with them enabled would add nothing, so
    // only the blank line that ends the paragraph is written. Otherwise the command is built with
    // the position parsed from the provider file.
    if (TheTool.arguments.getFlags() & ShowFailures) {
      OS << "\n\n";
    } else {
      OS << " You can check the compiler errors with:\n";
      OS.indent(8);
      printShowFailuresCommand(OS, TheTool,
                               parseFilePosition(Failed->providerFile));
      OS << "\n\n";
    }
  }
  if (const auto &Unreachable = Examples.unreachableInternal) {
    OS.indent(4) << formatv(
        "- The invocation for '{0}' failed due to the missing the internal "
        "dependency '{1}' (provided by '{2}'). Ensure that the invocation is "
        "correct and is not missing any include flags in the following "
        "compiler invocation:\n",
        Unreachable->invocationFile, Unreachable->moduleName,
        Unreachable->provider);
    OS.indent(8) << Unreachable->compilerInvocation << "\n\n";
  }
  if (const auto &Missing = Examples.missingExternal)
    OS.indent(4) << formatv(
        "- The invocation for '{0}' failed due to missing the external "
        "dependency '{1}'. It might be provided by a library whose source is "
        "outside the current code base. If you have access to its source "
        "code, you should run Talvo on it first.\n",
        Missing->invocationFile, Missing->moduleName);
}

void printUnanalyzedFiles(raw_ostream &OS, uint64_t Count,
                          const Tool &TheTool, uint64_t MissingModules) {
  OS << formatv("  {0} {1} could not be analyzed, ", Count,
                zq::PluralizeAdapter("file", Count));
  bool FailuresShown = TheTool.arguments.getFlags() & ShowFailures;
  // With 3 failed files and 3 missing modules the modules explain every failure, so the hint about
  // flags is skipped. With 3 files and 2 modules at least one failure has another cause, and the
  // hint follows.
  if (FailuresShown && MissingModules >= Count) {
    OS << "watch for the missing modules in the reported errors.\n\n";
    return;
  }
  printCompilerFlagsHint(OS, TheTool, FailuresShown);
}

// Continues a line that the caller left open after a comma, hence the lowercase start. There are
// three endings: a command that enables error reporting, a plain full stop when a compiler
// invocation was given, or an example command with include flags.
void printCompilerFlagsHint(raw_ostream &OS, const Tool &TheTool,
                            bool ShowFailures) {
  const ParsedArguments &Arguments = TheTool.arguments;
  if (!ShowFailures) {
    OS << "get more information by enabling error reporting:\n";
    OS.indent(8);
    printShowFailuresCommand(OS, TheTool, std::nullopt);
    OS << "\n\n";
    return;
  }
  OS << "watch for missing compiler flags in the reported errors";
  if (!Arguments.getCompilerInvocation().empty()) {
    OS << ".\n\n";
    return;
  }
  OS << " and pass them as arguments, e.g.:\n";
  OS.indent(8);
  // No extra option, position or filter is passed, unlike in the command that shows failures. The
  // line is left open so that the language flags can be appended to it.
  Arguments.printCommandLine(OS, Arguments.getSubcommand(), {}, std::nullopt,
                             nullptr, nullptr, /*Style=*/1);
  // Without a compiler invocation the files come from a compilation
  // database, which takes no invocation after "--": the flags are added with
  // the options of each language.
  OS << ' ' << getOptionSpelling(OptionID::CFlags) << " -I/path/to/includes "
     << getOptionSpelling(OptionID::FortranFlags) << " -I/path/to/includes\n\n";
}

} // namespace talvo
