/*
 * Answers questions about the subcommands from one constant table: parseSubcommand searches it by
 * word, while the name, description and hidden flag are read by using the enumerator's value as
 * the index.
 */
#include "cli/Subcommand.h"

using namespace llvm;

namespace talvo {

namespace {

struct SubcommandInfo {
  Subcommand Command;
  StringLiteral Word;
  bool Hidden;
  StringLiteral Description;
};

// Rows must stand in the order of the enumerator values, from 0 without gaps, because info()
// indexes by value and makes no range check. A misplaced row would give a subcommand another one's
// word and description.
constexpr SubcommandInfo Subcommands[] = {
    {Subcommand::Checks, "checks", false,
     "Report opportunities, recommendations and other actionable items found "
     "in the input(s)"},
    {Subcommand::Dev, "dev", true, "Print internal diagnostic messages only"},
    {Subcommand::Diagnose, "diagnose", false,
     "Perform low-level analysis of specific aspects of the code"},
    {Subcommand::Format, "format", false, "Format Fortran code"},
    {Subcommand::Report, "report", false,
     "Generates an HTML report of the given input(s)"},
    {Subcommand::Rewrite, "rewrite", false, "Apply an AutoFix"},
    {Subcommand::Roi, "roi", false,
     "Estimate the financial impact that Talvo will eventually have on the "
     "codebase"},
    {Subcommand::Screening, "screening", false,
     "Print a screening report of the given input(s)"},
    {Subcommand::TechnicalDebt, "technical-debt", false,
     "Generate a technical debt report on the modernization of legacy code"},
};

constexpr Subcommand AllSubcommands[] = {
    Subcommand::Checks, Subcommand::Dev,       Subcommand::Diagnose,
    Subcommand::Format, Subcommand::Report,    Subcommand::Rewrite,
    Subcommand::Roi,    Subcommand::Screening, Subcommand::TechnicalDebt,
};

const SubcommandInfo &info(Subcommand Command) {
  return Subcommands[static_cast<uint32_t>(Command)];
}

} // namespace

// Includes the hidden dev, so a caller that wants only the visible subcommands has to consult
// isSubcommandHidden.
ArrayRef<Subcommand> getAllSubcommands() { return AllSubcommands; }

// The match is exact and covers hidden rows: "dev" is found, while "Dev" gives no subcommand.
std::optional<Subcommand> parseSubcommand(StringRef Word) {
  for (const SubcommandInfo &Info : Subcommands)
    if (Info.Word == Word)
      return Info.Command;
  return std::nullopt;
}

StringRef getSubcommandName(Subcommand Command) { return info(Command).Word; }

StringRef getSubcommandDescription(Subcommand Command) {
  return info(Command).Description;
}

bool isSubcommandHidden(Subcommand Command) { return info(Command).Hidden; }

} // namespace talvo
