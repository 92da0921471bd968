// The echo of the run's command line that reports and rewrite results
// suggest to the user, and that the crash record keeps for a re-run.
#include "cli/OptionRelations.h"
#include "cli/ParsedArguments.h"
#include "support/OptionalPosition.h"
#include "support/ShellQuoting.h"

#include "llvm/Option/Arg.h"
#include "llvm/Option/Option.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

namespace {

OptionID idOf(const opt::Option &Option) {
  return static_cast<OptionID>(Option.getID());
}

/// The option as the user spelled it: the alias when one was used.
OptionID spelledID(const opt::Arg &Argument) {
  if (const opt::Arg *Alias = Argument.getAlias())
    return idOf(Alias->getOption());
  return idOf(Argument.getOption());
}

/// The run's arguments that may be echoed at all, in command-line order.
SmallVector<const opt::Arg *, 16>
collectEchoableArguments(const opt::ArgList &Arguments,
                         OptionPredicate Predicate, void *Context) {
  SmallVector<const opt::Arg *, 16> Kept;
  for (const opt::Arg *A : Arguments) {
    const opt::Option &Option = A->getOption();
    OptionID ID = idOf(Option);
    if (optionMatches(ID, OptionID::NoWarnings) ||
        Option.hasVisibilityFlag(VisDeveloper) ||
        (Predicate && !Predicate(Context, ID)))
      continue;
    Kept.push_back(A);
  }
  return Kept;
}

/// The position as the chosen style writes it; none for other styles.
std::optional<FilePosition> styledPosition(const FilePosition &Position,
                                           int Style) {
  if (Style == 0)
    return Position.withLine(0).withColumn(0);
  if (Style == 1)
    return Position.getLine() != 0 ? Position.withFunction("") : Position;
  return std::nullopt;
}

/// The words of the echo that neither the extra options' values nor the
/// position change.
CommandEcho planEcho(const ParsedArgumentsData &Data, Subcommand Target,
                     ArrayRef<OptionID> ExtraIDs, OptionPredicate Predicate,
                     void *Context, ArrayRef<const char *> Compiler) {
  raw_null_ostream Silent;
  StringRef Program = Data.ProgramName;
  SmallVector<const opt::Arg *, 16> Kept =
      collectEchoableArguments(Data.ArgList, Predicate, Context);
  const OptionSet KeptOptions(Kept), ExtraOptions(ExtraIDs);

  CommandEcho Echo;
  for (OptionID ID : ExtraIDs)
    Echo.KeepExtra.push_back(
        checkOptionAgainstOptions(ID, Target, ExtraOptions, Silent, Program) ||
        checkOptionAgainstOptions(ID, Data.getSubcommand(), KeptOptions, Silent,
                                  Program));

  for (const opt::Arg *A : Kept) {
    OptionID ID = spelledID(*A);
    if (!checkOptionAgainstOptions(ID, Target, KeptOptions, Silent,
                                   Program) ||
        !checkOptionAgainstOptions(ID, Target, ExtraOptions, Silent, Program))
      continue;
    opt::ArgStringList Rendered;
    A->render(Data.ArgList, Rendered);
    Echo.Tail.insert(Echo.Tail.end(), Rendered.begin(), Rendered.end());
  }

  Echo.TailCompilerStart = Echo.Tail.size();
  if (!Compiler.empty()) {
    Echo.Tail.emplace_back("--");
    for (const char *Word : Compiler)
      Echo.Tail.emplace_back(Word ? StringRef(Word) : StringRef());
  }
  raw_string_ostream Quoted(Echo.QuotedTail);
  for (const std::string &Word : Echo.Tail)
    printQuotedArgument(Quoted << ' ', Word);
  return Echo;
}

/// Appends the words of the extra options that the echo writes.
void appendExtraWords(SmallVectorImpl<std::string> &Words,
                      ArrayRef<ExtraOption> Extras, const CommandEcho &Echo) {
  for (size_t I = 0; I < Extras.size(); ++I) {
    if (!Echo.KeepExtra[I])
      continue;
    const ExtraOption &Extra = Extras[I];
    StringRef Spelling = getOptionSpelling(Extra.ID);
    if (!Extra.Value) {
      if (!Spelling.empty())
        Words.emplace_back(Spelling);
    } else if (Spelling.ends_with("=")) {
      Words.push_back((Spelling + *Extra.Value).str());
    } else {
      if (!Spelling.empty())
        Words.emplace_back(Spelling);
      Words.push_back(*Extra.Value);
    }
  }
}

SmallVector<OptionID, 8> idsOf(ArrayRef<ExtraOption> Extras) {
  SmallVector<OptionID, 8> IDs;
  for (const ExtraOption &Extra : Extras)
    IDs.push_back(Extra.ID);
  return IDs;
}

} // namespace

size_t ParsedArguments::collectCommandLine(
    SmallVectorImpl<std::string> &Words, Subcommand Target,
    ArrayRef<ExtraOption> Extras, const std::optional<FilePosition> &Position,
    OptionPredicate Predicate, void *Context, int Style) const {
  CommandEcho Echo = planEcho(*Data, Target, idsOf(Extras), Predicate, Context,
                              getCompilerInvocation());
  Words.emplace_back(Data->ProgramName);
  Words.emplace_back(getSubcommandName(Target));
  appendExtraWords(Words, Extras, Echo);
  if (Position)
    if (std::optional<FilePosition> Shown = styledPosition(*Position, Style))
      Words.push_back(formatOptionalPosition(Shown));
  size_t CompilerStart = Words.size() + Echo.TailCompilerStart;
  Words.append(Echo.Tail.begin(), Echo.Tail.end());
  return CompilerStart;
}

void ParsedArguments::printCommandLine(
    raw_ostream &OS, Subcommand Target, ArrayRef<ExtraOption> Extras,
    const std::optional<FilePosition> &Position, OptionPredicate Predicate,
    void *Context, int Style) const {
  SmallVector<OptionID, 8> IDs = idsOf(Extras);
  const CommandEcho *Echo = nullptr;
  std::optional<CommandEcho> Uncached;
  if (Context) {
    // The predicate may read its context: nothing to keep.
    Uncached = planEcho(*Data, Target, IDs, Predicate, Context,
                        getCompilerInvocation());
    Echo = &*Uncached;
  } else {
    CommandEchoCache::Key Key(Target, reinterpret_cast<std::uintptr_t>(Predicate),
                              std::vector<unsigned>(IDs.size()));
    for (size_t I = 0; I < IDs.size(); ++I)
      std::get<2>(Key)[I] = static_cast<unsigned>(IDs[I]);
    Echo = Data->Echoes.find(Key);
    if (!Echo)
      Echo = &Data->Echoes.insert(
          std::move(Key), planEcho(*Data, Target, IDs, Predicate, nullptr,
                                   getCompilerInvocation()));
  }
  printQuotedArgument(OS, Data->ProgramName) << ' ';
  printQuotedArgument(OS, getSubcommandName(Target));
  SmallVector<std::string, 8> Words;
  appendExtraWords(Words, Extras, *Echo);
  if (Position)
    if (std::optional<FilePosition> Shown = styledPosition(*Position, Style))
      Words.push_back(formatOptionalPosition(Shown));
  for (const std::string &Word : Words)
    printQuotedArgument(OS << ' ', Word);
  OS << Echo->QuotedTail;
}

} // namespace talvo
