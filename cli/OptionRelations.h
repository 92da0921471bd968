// Options that exclude each other, and options that need another one.
#ifndef TALVO_CLI_OPTIONRELATIONS_H
#define TALVO_CLI_OPTIONRELATIONS_H

#include "cli/OptionTable.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Option/Arg.h"
#include "llvm/Option/ArgList.h"
#include "llvm/Option/Option.h"
#include "llvm/Support/raw_ostream.h"

#include <bitset>

namespace talvo {

/// The options of a command line, gathered once so that checking one option
/// against all of them costs the same however many arguments were given.
class OptionSet {
public:
  OptionSet() = default;
  explicit OptionSet(llvm::ArrayRef<OptionID> Options);
  explicit OptionSet(llvm::ArrayRef<const llvm::opt::Arg *> Arguments);
  explicit OptionSet(const llvm::opt::ArgList &Arguments);

  void insert(OptionID Id);
  bool contains(OptionID Id) const {
    return static_cast<unsigned>(Id) < Present.size() &&
           Present.test(static_cast<unsigned>(Id));
  }
  /// The options that some other option may not be given with, each once, in
  /// the order in which they first appeared.
  llvm::ArrayRef<OptionID> getRestrictingOptions() const {
    return Restricting;
  }

private:
  std::bitset<NumOptions + 1> Present;
  llvm::SmallVector<OptionID, 4> Restricting;
};

/// Whether Option is acceptable for the subcommand next to the Others (which
/// may hold Option itself). A compatibility or requirement refusal writes one
/// message to ErrorStream, naming the first option in the Others' order that
/// Option may not be given with; a visibility refusal writes nothing.
bool checkOptionRelations(const llvm::opt::Option &Option, Subcommand Command,
                          const OptionSet &Others,
                          llvm::raw_ostream &ErrorStream,
                          llvm::StringRef ProgramName);

/// The same for Others given as option identifiers in command-line order.
bool checkOptionRelations(const llvm::opt::Option &Option, Subcommand Command,
                          llvm::ArrayRef<OptionID> Others,
                          llvm::raw_ostream &ErrorStream,
                          llvm::StringRef ProgramName);

/// The same for one parsed argument among all the parsed arguments.
bool checkArgumentRelations(const llvm::opt::Arg &Argument, Subcommand Command,
                            const llvm::opt::ArgList &Arguments,
                            llvm::raw_ostream &ErrorStream,
                            llvm::StringRef ProgramName);

/// The same for one parsed argument among the options of all the parsed
/// arguments, gathered once by the caller.
bool checkArgumentRelations(const llvm::opt::Arg &Argument, Subcommand Command,
                            const OptionSet &Others,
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

/// The same for an option identifier among gathered options.
bool checkOptionAgainstOptions(OptionID Id, Subcommand Command,
                               const OptionSet &Others,
                               llvm::raw_ostream &ErrorStream,
                               llvm::StringRef ProgramName);

} // namespace talvo

#endif
