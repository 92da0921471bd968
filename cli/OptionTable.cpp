/*
 * Builds the option table from Options.inc and answers questions about single options. The include
 * file is read several times, each time with a different macro defined, to produce the prefix
 * lists, their union and the option records. One shared table is created on first use and serves
 * the lookups of spelling, meta variable and matching. The remaining functions decide which
 * options belong to a subcommand and which of them the help lists.
 */
#include "cli/OptionTable.h"

#include "support/WordWrap.h"

#include "llvm/Support/ManagedStatic.h"

using namespace llvm;
using namespace llvm::opt;

namespace talvo {

namespace {

// The view leaves out the last array element, so each list in Options.inc has to end with one
// extra entry that is not a prefix.
#define PREFIX(NAME, VALUE)                                                    \
  constexpr StringLiteral NAME##_init[] = VALUE;                               \
  constexpr ArrayRef<StringLiteral> NAME(NAME##_init,                          \
                                         std::size(NAME##_init) - 1);
#include "Options.inc"
#undef PREFIX

// The prefixes of all options together, with the last element left out as above. The parser uses
// them to tell options from positional inputs.
#define PREFIX_UNION(VALUES)                                                   \
  constexpr StringLiteral PrefixUnion_init[] = VALUES;                         \
  constexpr ArrayRef<StringLiteral> PrefixUnion(                               \
      PrefixUnion_init, std::size(PrefixUnion_init) - 1);
#include "Options.inc"
#undef PREFIX_UNION

constexpr unsigned idOf(OptionID ID) { return static_cast<unsigned>(ID); }

// OptTable finds a record by position, identifier 1 first, so the records must stand in the order
// of OptionID. The fields are filled by position as well and have to follow the member order of
// OptTable::Info.
const OptTable::Info OptionRecords[] = {
#define OPTION(PREFIX, PREFIXED_NAME, ID, KIND, GROUP, ALIAS, ALIASARGS,       \
               FLAGS, VISIBILITY, PARAM, HELPTEXT, HELPTEXTSFORVARIANTS,       \
               METAVAR, VALUES)                                                \
  OptTable::Info{PREFIX,                                                       \
                 PREFIXED_NAME,                                                \
                 HELPTEXT,                                                     \
                 HELPTEXTSFORVARIANTS,                                         \
                 METAVAR,                                                      \
                 idOf(OptionID::ID),                                           \
                 Option::KIND##Class,                                          \
                 PARAM,                                                        \
                 FLAGS,                                                        \
                 VISIBILITY,                                                   \
                 static_cast<unsigned short>(idOf(OptionID::GROUP)),           \
                 static_cast<unsigned short>(idOf(OptionID::ALIAS)),           \
                 ALIASARGS,                                                    \
                 VALUES},
#include "Options.inc"
#undef OPTION
};

// ManagedStatic calls this at the first access, so a run that never needs the table does not build
// it.
struct TableCreator {
  static void *call() { return createOptionTable(); }
};
// Called by llvm_shutdown; references from getOptionTable must not be used after that.
struct TableDeleter {
  static void call(void *Table) {
    destroyOptionTable(static_cast<TalvoOptTable *>(Table));
  }
};
ManagedStatic<TalvoOptTable, TableCreator, TableDeleter> TheTable;

} // namespace

// The table refers to the static arrays and does not copy them. Names are matched with their case,
// so -v and -V are different.
TalvoOptTable::TalvoOptTable()
    : PrecomputedOptTable(OptionRecords, PrefixUnion, /*IgnoreCase=*/false) {}

// The caller owns the result and hands it back to destroyOptionTable.
TalvoOptTable *createOptionTable() { return new TalvoOptTable(); }

void destroyOptionTable(TalvoOptTable *Table) { delete Table; }

const TalvoOptTable &getOptionTable() { return *TheTable; }

// Prefix included, and for a joined option also the "=", as in "--jobs=".
StringRef getOptionSpelling(OptionID ID) {
  return getOptionTable().getOption(toSpecifier(ID)).getPrefixedName();
}

// An option without a meta variable gives an empty string.
StringRef getOptionMetaVar(OptionID ID) {
  const char *MetaVar = getOptionTable().getOptionMetaVar(toSpecifier(ID));
  return MetaVar ? StringRef(MetaVar) : StringRef();
}

// Not symmetric: A may be an alias, or a member of the group B, but B is compared as it is.
// INVALID matches nothing, not even itself.
bool optionMatches(OptionID A, OptionID B) {
  if (A == OptionID::INVALID || B == OptionID::INVALID)
    return false;
  return getOptionTable().getOption(toSpecifier(A)).matches(toSpecifier(B));
}

// An absent Command also differs from Diagnose, so Csv is refused in the general help too.
bool isRefusedBySubcommand(OptionID ID, std::optional<Subcommand> Command) {
  return ID == OptionID::Csv && Command != Subcommand::Diagnose;
}

// An option is visible when it shares at least one bit with the mask, so the combined masks widen
// the choice: Rewrite also admits options marked for its two variants.
unsigned getVisibilityMask(std::optional<Subcommand> Command) {
  if (!Command)
    return NoSubcommandMask;
  switch (*Command) {
  case Subcommand::Checks:
    return VisChecks;
  case Subcommand::Dev:
    return VisDev;
  case Subcommand::Diagnose:
    return VisCommon | VisDiagnose;
  case Subcommand::Format:
    return VisFormat;
  case Subcommand::Report:
    return VisReport;
  case Subcommand::Rewrite:
    return VisRewriteAll | VisRewritePrivatization | VisRewrite;
  case Subcommand::Roi:
    return VisRoi;
  case Subcommand::Screening:
    return VisScreening;
  case Subcommand::TechnicalDebt:
    return VisTechnicalDebt;
  }
  return NoSubcommandMask;
}

// Returns an invalid Option for anything that should not be listed, so callers test isValid().
// INVALID as Group or Excluded switches that filter off.
Option getListedOption(const OptTable &Table, OptionID ID,
                       unsigned VisibilityMask, bool ShowHidden, OptionID Group,
                       OptionID Excluded) {
  Option Invalid(nullptr, &Table);
  unsigned Index = idOf(ID);
  // Must come before the lookup, which expects an identifier within the table.
  if (Index == 0 || Index > Table.getNumOptions())
    return Invalid;
  Option O = Table.getOption(toSpecifier(ID));
  if (O.getKind() == Option::GroupClass)
    return Invalid;
  if (!O.hasVisibilityFlag(VisibilityMask))
    return Invalid;
  // matches also follows enclosing groups, so options in a subgroup of Group count as members.
  if (Group != OptionID::INVALID && !O.matches(toSpecifier(Group)))
    return Invalid;
  if (Excluded != OptionID::INVALID && O.matches(toSpecifier(Excluded)))
    return Invalid;
  if (O.hasFlag(HelpHidden) && !ShowHidden)
    return Invalid;
  // Leaving out the help text is thus a way to keep an option off the list even when hidden ones
  // are shown.
  if (O.getHelpText().empty())
    return Invalid;
  return O;
}

// Ten blanks and a wrap width of 70 together fit a terminal of 80 columns.
void printWrappedIndented(raw_ostream &OS, StringRef Text) {
  for (StringRef Line : wrapText(Text, 70)) {
    OS.indent(10);
    OS << Line << '\n';
  }
}

} // namespace talvo
