// The option table shared by every subcommand and by the Fortran formatter.
#ifndef TALVO_CLI_OPTIONTABLE_H
#define TALVO_CLI_OPTIONTABLE_H

#include "cli/Subcommand.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Option/OptTable.h"
#include "llvm/Option/Option.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>

namespace talvo {

/// One enumerator per record of the option table, in table order from 1;
/// 0 means no option. Generated from cli/Options.td.
enum class OptionID : unsigned {
  INVALID = 0,
#define OPTION(PREFIX, PREFIXED_NAME, ID, ...) ID,
#include "Options.inc"
#undef OPTION
  Input = INPUT,
  Unknown = UNKNOWN,
};

/// Number of records in the table (groups and special records included).
inline constexpr unsigned NumOptions = 0
#define OPTION(...) +1
#include "Options.inc"
#undef OPTION
    ;

/// The visibility bits of the option records.
enum VisibilityBit : unsigned {
  VisDefault = 0x1,
  VisDeveloper = 0x2,
  VisRewriteAll = 0x4,
  VisRewritePrivatization = 0x8,
  VisNoSubcommand = 0x80,
  VisFormatter = 0x100,
  VisCommon = 0x200,
  VisChecks = 0x400,
  VisDev = 0x800,
  VisDiagnose = 0x1000,
  VisFormat = 0x2000,
  VisReport = 0x4000,
  VisRewrite = 0x8000,
  VisRoi = 0x10000,
  VisScreening = 0x20000,
  VisTechnicalDebt = 0x40000,
};

/// The visibility mask used for help and completion when no subcommand is
/// known.
inline constexpr unsigned NoSubcommandMask = 0x7fefc;

class TalvoOptTable : public llvm::opt::PrecomputedOptTable {
public:
  TalvoOptTable();
};

TalvoOptTable *createOptionTable();
void destroyOptionTable(TalvoOptTable *Table);

/// The process-wide table, created on first use.
const TalvoOptTable &getOptionTable();

/// The spelling with its prefix, e.g. "--exclude" or "-o".
llvm::StringRef getOptionSpelling(OptionID ID);
/// The meta variable of the record; empty when it has none.
llvm::StringRef getOptionMetaVar(OptionID ID);
/// True when option A is B, an alias of an option matching B, or a member
/// (directly or through its groups) of group B.
bool optionMatches(OptionID A, OptionID B);

unsigned getVisibilityMask(std::optional<Subcommand> Command);

/// Whether the subcommand refuses an option that its visibility admits:
/// --csv is a format of diagnose's tables only.
bool isRefusedBySubcommand(OptionID ID, std::optional<Subcommand> Command);

/// The help printer's filter: the option when it is listed in a help section
/// with the given mask, group and excluded group; an invalid option otherwise.
llvm::opt::Option getListedOption(const llvm::opt::OptTable &Table, OptionID ID,
                                  unsigned VisibilityMask, bool ShowHidden,
                                  OptionID Group, OptionID Excluded);

/// Wraps the text at 70 columns and writes every line indented by 10 spaces.
void printWrappedIndented(llvm::raw_ostream &OS, llvm::StringRef Text);

inline llvm::opt::OptSpecifier toSpecifier(OptionID ID) {
  return llvm::opt::OptSpecifier(static_cast<unsigned>(ID));
}

} // namespace talvo

#endif
