/*
 * Writes the help text from the subcommand list and the option table, so a new option shows up
 * here without a change to this code. printHelp sets the order: description, usage, arguments,
 * then the option sections or the list of subcommands. For each section the option table is
 * scanned by identifier, the entries that pass the filters are collected, and printOptionHelp
 * writes them together with their aliases. The only state passed along is the output stream, and
 * bold text is switched on and off around each piece.
 */
#include "cli/Help.h"

#include "cli/OptionTable.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;
using namespace llvm::opt;

namespace talvo {

namespace {

// SAVEDCOLOR leaves the current colour alone and changes only the weight. The reset must follow
// each piece, or the text after it would be bold too.
void writeBold(raw_ostream &OS, StringRef Text) {
  OS.changeColor(raw_ostream::SAVEDCOLOR, /*Bold=*/true) << Text;
  OS.resetColor();
}

void writeHeading(raw_ostream &OS, StringRef Heading) {
  OS << '\n';
  writeBold(OS, Heading);
  OS << '\n';
}

void writeExample(raw_ostream &OS, StringRef Example) {
  OS.indent(14) << Example << '\n';
}

// An empty Command compares unequal to Format, so the general help describes the filter and
// compiler arguments.
void printArguments(std::optional<Subcommand> Command, raw_ostream &OS) {
  if (Command == Subcommand::Format) {
    OS << "  <file>\n";
    printWrappedIndented(OS, "One or more Fortran source files to format");
    OS << "\n  <directory>\n";
    printWrappedIndented(OS, "One or more directories containing Fortran "
                             "source files. All Fortran files within the "
                             "specified directories will be recursively "
                             "formatted");
    OS << '\n';
    return;
  }
  OS << "  <filter>\n";
  printWrappedIndented(
      OS, "Determine which parts of the inputs will be analyzed. It is "
          "composed of a filepath, followed by an optional list of function "
          "names or specific positions in the file. For specifying positions, "
          "use the format `line number:column number`. Use commas to separate "
          "items in the list. For instance:");
  writeExample(OS, "path/to/file.ext:foo,bar");
  writeExample(OS, "test.c:3:2,2");
  OS << "\n  <compiler invocation>\n";
  printWrappedIndented(OS,
                       "The command used to invoke the compiler. Examples:");
  writeExample(OS, "clang -I path/to/include test.c");
  writeExample(OS, "gfortran foo.f90 bar.f90");
  OS << '\n';
}

void printCommands(bool ShowHidden, raw_ostream &OS) {
  writeBold(OS, "Commands:");
  for (Subcommand Command : getAllSubcommands()) {
    if (isSubcommandHidden(Command) && !ShowHidden)
      continue;
    OS << "\n  ";
    writeBold(OS, getSubcommandName(Command));
    OS << '\n';
    printWrappedIndented(OS, getSubcommandDescription(Command));
  }
}

/// The entries of one section: the listed options that the subcommand does
/// not refuse.
SmallVector<Option, 32> collectSectionOptions(unsigned Mask, bool ShowHidden,
                                              OptionID Group, OptionID Excluded,
                                              std::optional<Subcommand> Command) {
  // Identifiers start at 1, since 0 stands for no option, and the last one equals getNumOptions(),
  // hence the inclusive bound.
  const TalvoOptTable &Table = getOptionTable();
  SmallVector<Option, 32> Options;
  for (unsigned ID = 1; ID <= Table.getNumOptions(); ++ID) {
    // This refusal is separate from the visibility mask: an option may carry the right visibility
    // bits and still not be accepted by the subcommand.
    if (isRefusedBySubcommand(static_cast<OptionID>(ID), Command))
      continue;
    Option O = getListedOption(Table, static_cast<OptionID>(ID), Mask,
                               ShowHidden, Group, Excluded);
    if (O.isValid())
      Options.push_back(O);
  }
  return Options;
}

/// A section without entries is left out, heading and all.
void printOptionSection(raw_ostream &OS, StringRef Heading, unsigned Mask,
                        bool ShowHidden, OptionID Group, OptionID Excluded,
                        std::optional<Subcommand> Command) {
  SmallVector<Option, 32> Options =
      collectSectionOptions(Mask, ShowHidden, Group, Excluded, Command);
  // Checked before the heading is written, so the entries have to be collected first.
  if (Options.empty())
    return;
  writeHeading(OS, Heading);
  for (const Option &O : Options)
    printOptionHelp(OS, O, ShowHidden);
}

/// An alias that only puts a blank where the option has "=" (--jobs 4 for
/// --jobs=4) is the same entry written twice.
bool isBlankSpellingOf(const Option &Alias, const Option &O) {
  return Alias.getKind() == Option::SeparateClass &&
         (Alias.getPrefixedName() + "=").str() == O.getPrefixedName();
}

/// The aliases whose chain ends at O, in identifier order, single-dash ones
/// first.
SmallVector<Option, 4> collectAliases(const Option &O, bool ShowHidden) {
  const TalvoOptTable &Table = getOptionTable();
  SmallVector<Option, 4> Aliases;
  for (unsigned ID = 1; ID <= Table.getNumOptions(); ++ID) {
    Option Candidate = Table.getOption(OptSpecifier(ID));
    if (!Candidate.getAlias().isValid())
      continue;
    // Follows the whole chain, so an alias of an alias is credited to the final option and not to
    // the one in between.
    if (Candidate.getUnaliasedOption().getID() != O.getID())
      continue;
    if (Candidate.hasFlag(HelpHidden) && !ShowHidden)
      continue;
    Aliases.push_back(Candidate);
  }
  // Sorts by prefix length, so "-" (1) comes before "--" (2). The sort has to be stable to keep
  // identifier order among equal prefixes.
  llvm::stable_sort(Aliases, [&](const Option &A, const Option &B) {
    return A.getPrefix().size() < B.getPrefix().size();
  });
  return Aliases;
}

} // namespace

void printUsage(StringRef ProgramName, std::optional<Subcommand> Command,
                raw_ostream &OS) {
  writeBold(OS, "Usage:");
  OS << '\n';
  // Without a subcommand the usage lines show a placeholder in its position.
  StringRef Word = Command ? getSubcommandName(*Command) : "<command>";
  if (Command == Subcommand::Format) {
    OS << "  "
       << formatv("{0} {1} [OPTIONS] <file>... <directory>...", ProgramName,
                  Word)
       << "\n\n";
    return;
  }
  OS << "  "
     << formatv("{0} {1} --compile-commands <compile_commands> [OPTIONS] "
                "<filter>...",
                ProgramName, Word)
     << "\n  "
     << formatv("{0} {1} [OPTIONS] <filter>... -- <compiler invocation>",
                ProgramName, Word)
     << "\n\n";
}

void printOptionHelp(raw_ostream &OS, const Option &O, bool ShowHidden) {
  if (!O.isValid())
    return;
  // A missing help text becomes an empty string here, so the comparison with the aliases' texts
  // below is well defined.
  StringRef Help = O.getHelpText();
  OS << "  ";
  bool PrintedAlias = false;
  for (const Option &Alias : collectAliases(O, ShowHidden)) {
    StringRef AliasHelp = Alias.getHelpText();
    // An alias whose own help text differs from the option's means something more specific and is
    // not shown as a mere synonym. One without help text, or with the same text, is.
    if ((!AliasHelp.empty() && AliasHelp != Help) || isBlankSpellingOf(Alias, O))
      continue;
    // Four blanks take the width of a short alias such as "-j, ", so that long names line up: "
    // -j, --jobs=" and "      --jobs=" both start the long name in column 7. Only the first alias
    // decides, which works because single-dash aliases are sorted to the front.
    if (!PrintedAlias && Alias.getPrefix() != "-")
      OS << "    ";
    PrintedAlias = true;
    OS.changeColor(raw_ostream::SAVEDCOLOR, /*Bold=*/true)
        << Alias.getPrefixedName() << ", ";
    OS.resetColor();
  }
  // No alias was written, so the name needs the same four blanks of padding.
  if (!PrintedAlias)
    OS << "    ";
  writeBold(OS, O.getPrefixedName());
  StringRef MetaVar = O.getMetaVar();
  if (!MetaVar.empty()) {
    // A joined option takes its value directly after the name, so "--jobs=" is followed by the
    // meta variable at once; other kinds get a blank in between.
    bool Joined = O.getKind() == Option::JoinedClass ||
                  O.getKind() == Option::CommaJoinedClass;
    if (!Joined)
      OS << ' ';
    OS << MetaVar;
  }
  OS << '\n';
  printWrappedIndented(OS, Help);
  OS << '\n';
}

void printHelp(StringRef ProgramName, std::optional<Subcommand> Command,
               bool ShowHidden, raw_ostream &OS) {
  if (Command)
    OS << getSubcommandDescription(*Command) << "\n\n";
  else
    OS << "A new automatic code inspection platform specialized in "
          "modernization and performance\n\n";
  printUsage(ProgramName, Command, OS);
  writeBold(OS, "Arguments:");
  OS << '\n';
  printArguments(Command, OS);
  // The one mask serves both option sections; without a subcommand it is the mask for options
  // valid outside any.
  unsigned Mask = getVisibilityMask(Command);
  // This section leaves out GeneralGroup and the common section below takes nothing else, so no
  // option is listed in both.
  if (Command)
    printOptionSection(OS, "Command options:", Mask, ShowHidden,
                       OptionID::INVALID, OptionID::GeneralGroup, Command);
  else
    printCommands(ShowHidden, OS);
  printOptionSection(OS, "Common options:", Mask, ShowHidden,
                     OptionID::GeneralGroup, OptionID::INVALID, Command);
  // Sends the text out now instead of leaving it to the stream's destruction.
  if (OS.GetNumBytesInBuffer())
    OS.flush();
}

} // namespace talvo
