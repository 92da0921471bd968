/*
 * Decides whether an option may stand next to the others of a command line. The others are
 * gathered in an OptionSet, which answers membership from a bit set and keeps a short list of
 * those that appear in the compatibility matrix. The public functions differ in the form of their
 * input and all lead to the checkOptionRelations that takes an OptionSet. That one tests
 * visibility, then compatibility, then requirements, and stops at the first refusal, so at most
 * one message is written.
 */
#include "cli/OptionRelations.h"

#include "cli/ParsedArguments.h"
#include "support/QuotedList.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/FormatVariadic.h"

#include <map>
#include <vector>

using namespace llvm;

namespace talvo {
namespace {

/// The options of the compatibility matrix, in its row and column order.
constexpr OptionID CompatibilityOptions[] = {
    OptionID::TargetArch, OptionID::OnlyCategories, OptionID::IncludeCategories,
    OptionID::CheckId,    OptionID::NoCheckId,      OptionID::Level,
    OptionID::SastEq,     OptionID::Db,             OptionID::AnalyzeIncludedFiles};
// Gives both dimensions of the matrix below. A new option needs a row and a column at the same
// position as in the list above; entries left out would be 0 and so forbid the combination.
constexpr size_t NumCompatibilityOptions = std::size(CompatibilityOptions);

/// 1: the row's option may be given with the column's; 0: it may not.
constexpr uint8_t Compatibility[NumCompatibilityOptions][NumCompatibilityOptions] = {
    {1, 1, 1, 1, 1, 1, 0, 1, 1}, // --target-arch
    {1, 1, 0, 0, 1, 1, 0, 1, 1}, // --only-categories
    {1, 0, 1, 0, 1, 1, 0, 1, 1}, // --include-categories
    {1, 0, 0, 1, 1, 0, 0, 1, 1}, // --check-id
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // --no-check-id
    {1, 1, 1, 0, 1, 1, 1, 1, 1}, // --level
    {0, 0, 0, 0, 1, 1, 1, 1, 1}, // --sast=
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // --db
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // --analyze-included-files
};

/// Each entry: an option and the groups of options it needs; a group is
/// satisfied by any one of its options.
using RequirementMap = std::map<OptionID, std::vector<std::vector<OptionID>>>;

// Gives null for subcommands without requirements. The maps are static, built on first use, so the
// returned pointer stays valid after the call.
const RequirementMap *getRequirements(Subcommand Command) {
  static const RequirementMap Diagnose = {
      {OptionID::Openmp, {{OptionID::Datascoping}}},
      {OptionID::ShowMessages, {{OptionID::CompilerEfficiency}}}};
  static const RequirementMap Rewrite = {
      {OptionID::Json, {{OptionID::CompilerDrivenMode}}},
      {OptionID::Csv, {{OptionID::CompilerDrivenMode}}}};
  switch (Command) {
  case Subcommand::Diagnose:
    return &Diagnose;
  case Subcommand::Rewrite:
    return &Rewrite;
  default:
    return nullptr;
  }
}

// Follows the alias chain to its end; an option that is no alias gives itself.
OptionID finalTarget(OptionID Id) {
  opt::Option Option = getOptionTable().getOption(static_cast<unsigned>(Id));
  return static_cast<OptionID>(Option.getUnaliasedOption().getID());
}

// Position of the option in the matrix, or nothing when the matrix does not restrict it. Aliases
// are resolved first, so an alias shares the row and column of its target.
std::optional<size_t> compatibilityIndex(OptionID Id) {
  OptionID Target = finalTarget(Id);
  for (size_t I = 0; I < NumCompatibilityOptions; ++I)
    if (CompatibilityOptions[I] == Target)
      return I;
  return std::nullopt;
}

// Looks at the row of Checked and the columns of the others. With --check-id checked and --level
// present, row 3, column 5 holds 0 and the pair is refused. The diagonal is all 1, so it does no
// harm when Others contains Checked itself.
bool checkCompatibility(OptionID Checked, const OptionSet &Others,
                        raw_ostream &ErrorStream, StringRef ProgramName) {
  std::optional<size_t> Row = compatibilityIndex(Checked);
  // An option outside the matrix goes with everything.
  if (!Row)
    return true;
  for (OptionID Other : Others.getRestrictingOptions()) {
    std::optional<size_t> Column = compatibilityIndex(Other);
    if (!Column || Compatibility[*Row][*Column])
      continue;
    printErrorPrefix(ErrorStream, ProgramName)
        << formatv("options '{0}' and '{1}' are incompatible simultaneously",
                   getOptionSpelling(Other), getOptionSpelling(Checked))
        << '\n';
    return false;
  }
  return true;
}

// Each group must be satisfied, and one option is enough to satisfy a group. Identifiers are
// compared as they are, without resolving aliases, unlike in the compatibility check. For example,
// Json under Rewrite passes only if Others contains CompilerDrivenMode.
bool checkRequirements(OptionID Checked, Subcommand Command,
                       const OptionSet &Others, raw_ostream &ErrorStream,
                       StringRef ProgramName) {
  const RequirementMap *Map = getRequirements(Command);
  if (!Map)
    return true;
  auto Entry = Map->find(Checked);
  if (Entry == Map->end())
    return true;
  SmallVector<std::string, 2> Missing;
  for (const std::vector<OptionID> &Group : Entry->second) {
    bool Satisfied = any_of(
        Group, [&](OptionID Needed) { return Others.contains(Needed); });
    // The first option of a group speaks for the whole group in the message, so the preferred one
    // belongs at the front.
    if (!Satisfied)
      Missing.push_back(getOptionSpelling(Group.front()).str());
  }
  if (Missing.empty())
    return true;
  // The unsatisfied groups are collected first so that one message can name them together.
  printErrorPrefix(ErrorStream, ProgramName)
      << formatv("option '{0}' requires {1}", getOptionSpelling(Checked),
                 formatQuotedList(Missing))
      << '\n';
  return false;
}

} // namespace

OptionSet::OptionSet(ArrayRef<OptionID> Options) {
  for (OptionID Id : Options)
    insert(Id);
}

// Null entries are skipped, so the array may hold lookups that found no argument.
OptionSet::OptionSet(ArrayRef<const opt::Arg *> Arguments) {
  for (const opt::Arg *Each : Arguments)
    if (Each)
      insert(static_cast<OptionID>(Each->getOption().getID()));
}

OptionSet::OptionSet(const opt::ArgList &Arguments) {
  for (const opt::Arg *Each : Arguments)
    if (Each)
      insert(static_cast<OptionID>(Each->getOption().getID()));
}

// Identifiers beyond the table and repeated ones are ignored, which keeps each entry of
// Restricting unique and in order of first appearance. The identifier is stored as given, not its
// alias target, so messages use that spelling.
void OptionSet::insert(OptionID Id) {
  unsigned Index = static_cast<unsigned>(Id);
  if (Index >= Present.size() || Present.test(Index))
    return;
  Present.set(Index);
  if (compatibilityIndex(Id))
    Restricting.push_back(Id);
}

// Positional inputs are accepted before anything else, as neither visibility nor the tables apply
// to them. A false result without a message means that the subcommand does not know the option.
bool checkOptionRelations(const opt::Option &Option, Subcommand Command,
                          const OptionSet &Others, raw_ostream &ErrorStream,
                          StringRef ProgramName) {
  if (Option.getKind() == opt::Option::InputClass)
    return true;
  // The developer options are admitted by every subcommand, as the parser
  // admits them.
  if (!Option.hasVisibilityFlag(getVisibilityMask(Command) | VisDeveloper))
    return false;
  OptionID Checked = static_cast<OptionID>(Option.getID());
  // The order matters: when the options are incompatible, the requirements are not looked at and
  // no second message appears.
  return checkCompatibility(Checked, Others, ErrorStream, ProgramName) &&
         checkRequirements(Checked, Command, Others, ErrorStream, ProgramName);
}

// Gathers the set anew on each call; a caller that checks many options against the same others
// should build one OptionSet and pass that.
bool checkOptionRelations(const opt::Option &Option, Subcommand Command,
                          ArrayRef<OptionID> Others, raw_ostream &ErrorStream,
                          StringRef ProgramName) {
  return checkOptionRelations(Option, Command, OptionSet(Others), ErrorStream,
                              ProgramName);
}

// An argument derived from another one is judged by the argument it came from, which is what the
// user wrote.
bool checkArgumentRelations(const opt::Arg &Argument, Subcommand Command,
                            const OptionSet &Others, raw_ostream &ErrorStream,
                            StringRef ProgramName) {
  return checkOptionRelations(Argument.getBaseArg().getOption(), Command,
                              Others, ErrorStream, ProgramName);
}

// Collects the set from all arguments for this single check, Argument itself included if it is in
// the list.
bool checkArgumentRelations(const opt::Arg &Argument, Subcommand Command,
                            const opt::ArgList &Arguments,
                            raw_ostream &ErrorStream, StringRef ProgramName) {
  return checkArgumentRelations(Argument, Command, OptionSet(Arguments),
                                ErrorStream, ProgramName);
}

bool checkOptionAgainstArguments(OptionID Id, Subcommand Command,
                                 ArrayRef<const opt::Arg *> Arguments,
                                 raw_ostream &ErrorStream,
                                 StringRef ProgramName) {
  return checkOptionAgainstOptions(Id, Command, OptionSet(Arguments),
                                   ErrorStream, ProgramName);
}

// Fetches the table's record first, since the visibility and kind checks need more than the
// identifier. Id must name a real option, not INVALID.
bool checkOptionAgainstOptions(OptionID Id, Subcommand Command,
                               const OptionSet &Others,
                               raw_ostream &ErrorStream,
                               StringRef ProgramName) {
  opt::Option Option = getOptionTable().getOption(static_cast<unsigned>(Id));
  return checkOptionRelations(Option, Command, Others, ErrorStream,
                              ProgramName);
}

bool checkOptionAgainstOptions(OptionID Id, Subcommand Command,
                               ArrayRef<OptionID> Others,
                               raw_ostream &ErrorStream,
                               StringRef ProgramName) {
  return checkOptionAgainstOptions(Id, Command, OptionSet(Others), ErrorStream,
                                   ProgramName);
}

} // namespace talvo
