// Options that exclude each other, and options that need another one.
#ifndef TALVO_CLI_OPTIONRELATIONS_H
#define TALVO_CLI_OPTIONRELATIONS_H

#include "cli/OptionTable.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Option/Arg.h"
#include "llvm/Option/ArgList.h"
#include "llvm/Option/Option.h"
#include "llvm/Support/raw_ostream.h"

namespace talvo {

/// Whether Option is acceptable for the subcommand next to the Others
/// (option identifiers in command-line order, possibly holding Option
/// itself). A compatibility or requirement refusal writes one message to
/// ErrorStream; a visibility refusal writes nothing.
bool checkOptionRelations(const llvm::opt::Option &Option, Subcommand Command,
                          llvm::ArrayRef<OptionID> Others,
                          llvm::raw_ostream &ErrorStream,
                          llvm::StringRef ProgramName);

/// The same for one parsed argument among all the parsed arguments.
bool checkArgumentRelations(const llvm::opt::Arg &Argument, Subcommand Command,
                            const llvm::opt::ArgList &Arguments,
                            llvm::raw_ostream &ErrorStream,
                            llvm::StringRef ProgramName);

/// The same for an option identifier among parsed arguments.
bool checkOptionAgainstArguments(OptionID Id, Subcommand Command,
                                 llvm::ArrayRef<const llvm::opt::Arg *> Arguments,
                                 llvm::raw_ostream &ErrorStream,
                                 llvm::StringRef ProgramName);

/// The same for an option identifier among other option identifiers.
bool checkOptionAgainstOptions(OptionID Id, Subcommand Command,
                               llvm::ArrayRef<OptionID> Others,
                               llvm::raw_ostream &ErrorStream,
                               llvm::StringRef ProgramName);

} // namespace talvo

#endif
