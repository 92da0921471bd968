// Stand-ins for the steps that are not built yet. Each one does the least
// that keeps a run honest: options that need a missing step are refused
// with an error, and steps without visible effect do nothing.
#include "cli/StepsNotYetBuilt.h"
#include "llvm/Option/Arg.h"

using namespace llvm;

namespace talvo {

namespace {

int refuseOption(raw_ostream &Err, StringRef ProgramName, StringRef Spelling) {
  printErrorPrefix(Err, ProgramName)
      << "'" << Spelling << "' is not available in this build of talvo\n";
  return 1;
}

/// The check filters that the check selection reads.
constexpr OptionID CheckFilterOptions[] = {
    OptionID::TargetArch, OptionID::OnlyCategories,
    OptionID::IncludeCategories, OptionID::CheckId,
    OptionID::NoCheckId, OptionID::SastEq};

} // namespace

bool ParsedArgumentsData::parseCheckSelection(raw_ostream &Err) {
  for (OptionID ID : CheckFilterOptions)
    if (llvm::opt::Arg *A = findLastArg(ID, /*Claim=*/false)) {
      refuseOption(Err, ProgramName, A->getSpelling());
      return false;
    }
  Checks.emplace();
  return true;
}

bool ParsedArgumentsData::validateForSubcommand(raw_ostream &, raw_ostream &) {
  return true;
}

bool warnDeprecatedVariants(ParsedArgumentsData &, raw_ostream &) {
  return true;
}



} // namespace talvo
