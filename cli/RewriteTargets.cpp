// Whether the inputs of a rewrite point at the code element that the
// requested AutoFix rewrites.
#include "cli/ParsedArguments.h"
#include "cli/RewriteValidation.h"

#include "support/VariantPredicates.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {
namespace {

// The two texts complete an error line that already holds the opening quote and the filter:
// Complaint closes the quote and opens a parenthesis, Syntax fills it, and the caller adds the
// closing one.
struct TargetForm {
  StringLiteral Complaint;
  StringLiteral Syntax;
};

constexpr TargetForm SingleVariable = {
    "' is invalid: it must point to a single variable (",
    "<file>:<line>[:<col>]"};
constexpr TargetForm SingleProcedure = {
    "' is invalid: it must point to a single procedure (", "<file>:<procedure>"};
constexpr TargetForm PairOfLoops = {
    "' is invalid: it must point to a pair of loops (",
    "<file>:<line>[:<col>],<line>[:<col>]"};
constexpr TargetForm SingleLoop = {
    "' is invalid: it must point to a single loop (", "<file>:<line>[:<col>]"};

/// The form the request needs and whether the items meet it.
const TargetForm *findUnmetForm(const RewriteRequest &Request,
                                ArrayRef<FilterItem> Items) {
  // A null result means that the items fit. The tests run from the special rewrites to the general
  // one, so the single-loop form applies only when nothing above it matched.
  auto OneLine = [&] { return Items.size() == 1 && isLineFilterItem(Items[0]); };
  if (areAllVariantsSaveFixes(Request.Variants))
    return OneLine() ? nullptr : &SingleVariable;
  if (areAllVariantsDeclarationFixes(Request.Variants))
    return Items.size() == 1 && isFunctionFilterItem(Items[0]) ? nullptr
                                                               : &SingleProcedure;
  if (Request.Variants.size() == 1 && Request.Variants[0].CombinedKind)
    return Items.size() == 2 && any_of(Items, isLineFilterItem) ? nullptr
                                                                : &PairOfLoops;
  return OneLine() ? nullptr : &SingleLoop;
}

} // namespace

void printOptionalFilter(raw_ostream &OS,
                         const std::optional<TalvoFilter> &Filter) {
  if (Filter)
    Filter->print(OS);
  else
    OS << "<invalid>";
}

// Must run after validateRewriteRequest has stored Data.Rewrite, which is dereferenced here
// untested, as is Data.Inputs.
bool validateRewriteTargets(raw_ostream &ErrorStream, ParsedArgumentsData &Data) {
  ArrayRef<TalvoFilter> Inputs = Data.Inputs->inputFilters;
  unsigned Files = countFilterFiles(Inputs);
  bool GodMode = Data.hasGodMode();
  auto Error = [&]() -> raw_ostream & {
    return printErrorPrefix(ErrorStream, Data.ProgramName);
  };

  // With two input files, "-" as the output passes only in god mode, and a named file fails either
  // way. This comes before the early return below, so it also binds a request for everything.
  if (std::optional<StringRef> OutFile =
          Data.getLastArgValue(OptionID::OutFile, true);
      OutFile && Files > 1) {
    if (!GodMode) {
      Error() << "When using an output file only elements from the same input "
                 "file can be specified\n";
      return false;
    }
    if (*OutFile != "-") {
      Error() << "When multiple input files are specified, only '"
              << getOptionSpelling(OptionID::InPlace) << "' (in-place) or '"
              << getOptionSpelling(OptionID::OutFile)
              << " -' (printing to stdout) can be used\n";
      return false;
    }
  }
  const RewriteRequest &Request = *Data.Rewrite;
  if (GodMode || Request.Everything)
    return true;
  // Also catches zero files, so that Inputs.front() below has an element to return.
  if (Files != 1) {
    Error() << "using '" << getSubcommandName(Subcommand::Rewrite)
            << "' requires exactly one file filter\n";
    return false;
  }
  const TalvoFilter &First = Inputs.front();
  if (!sys::fs::is_regular_file(First.file)) {
    Error() << formatv("'{0}' does not point to a file", First) << '\n';
    return false;
  }
  // A filter without items stands for the whole file, which is accepted only with the whole-file
  // option. A filter with items must meet its form even when that option is set.
  if (First.items.empty()) {
    if (Request.WholeFile)
      return true;
    Error() << formatv("use '{0}' to apply the specified rewrite across the "
                       "whole file",
                       getOptionSpelling(OptionID::All))
            << '\n';
    return false;
  }
  if (const TargetForm *Form = findUnmetForm(Request, First.items)) {
    Error() << "'";
    printOptionalFilter(ErrorStream, std::optional<TalvoFilter>(First));
    ErrorStream << Form->Complaint << Form->Syntax << ")\n";
    return false;
  }
  return true;
}

} // namespace talvo
