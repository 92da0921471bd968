// The nine subcommands of talvo.
#ifndef TALVO_CLI_SUBCOMMAND_H
#define TALVO_CLI_SUBCOMMAND_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>

namespace talvo {

enum class Subcommand : uint32_t {
  Checks = 0,
  Dev = 1,
  Diagnose = 2,
  Format = 3,
  Report = 4,
  Rewrite = 5,
  Roi = 6,
  Screening = 7,
  TechnicalDebt = 8,
};

/// The nine subcommands in enumeration order.
llvm::ArrayRef<Subcommand> getAllSubcommands();
/// The subcommand whose word is exactly Word.
std::optional<Subcommand> parseSubcommand(llvm::StringRef Word);
llvm::StringRef getSubcommandName(Subcommand Command);
llvm::StringRef getSubcommandDescription(Subcommand Command);
/// Hidden subcommands are listed only by --help-hidden.
bool isSubcommandHidden(Subcommand Command);

} // namespace talvo

#endif
