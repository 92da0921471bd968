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

/// The echo of these arguments: kept in Cache when the predicate has no
/// context (it is then a function of the option alone), otherwise worked
/// out into Uncached.
const CommandEcho &echoFor(const ParsedArgumentsData &Data, CommandEchoCache &Cache,
                           Subcommand Target, ArrayRef<ExtraOption> Extras,
                           OptionPredicate Predicate, void *Context,
                           ArrayRef<const char *> Compiler,
                           std::optional<CommandEcho> &Uncached) {
  SmallVector<OptionID, 8> IDs = idsOf(Extras);
  if (Context)
    return Uncached.emplace(planEcho(Data, Target, IDs, Predicate, Context, Compiler));
  CommandEchoCache::Key Key(Target, reinterpret_cast<std::uintptr_t>(Predicate),
                            std::vector<unsigned>());
  for (OptionID ID : IDs)
    std::get<2>(Key).push_back(static_cast<unsigned>(ID));
  if (const CommandEcho *Known = Cache.find(Key))
    return *Known;
  return Cache.insert(std::move(Key),
                      planEcho(Data, Target, IDs, Predicate, nullptr, Compiler));
}

} // namespace

size_t ParsedArguments::collectCommandLine(
    SmallVectorImpl<std::string> &Words, Subcommand Target,
    ArrayRef<ExtraOption> Extras, const std::optional<FilePosition> &Position,
    OptionPredicate Predicate, void *Context, int Style) const {
  std::optional<CommandEcho> Uncached;
  const CommandEcho &Echo = echoFor(*Data, Data->Echoes, Target, Extras, Predicate,
                                    Context, getCompilerInvocation(), Uncached);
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
  std::optional<CommandEcho> Uncached;
  const CommandEcho &Echo = echoFor(*Data, Data->Echoes, Target, Extras, Predicate,
                                    Context, getCompilerInvocation(), Uncached);
  // The words before the position, quoted, by the extra options' values.
  std::string Values;
  for (const ExtraOption &Extra : Extras) {
    Values += Extra.Value ? '=' + *Extra.Value : std::string("-");
    Values += '\0';
  }
  auto Head = Echo.QuotedHeads.find(Values);
  if (Head == Echo.QuotedHeads.end()) {
    std::string Quoted;
    raw_string_ostream QOS(Quoted);
    printQuotedArgument(QOS, Data->ProgramName) << ' ';
    printQuotedArgument(QOS, getSubcommandName(Target));
    SmallVector<std::string, 8> Words;
    appendExtraWords(Words, Extras, Echo);
    for (const std::string &Word : Words)
      printQuotedArgument(QOS << ' ', Word);
    // Values that change with every check (names to privatize) are not
    // worth keeping.
    if (Echo.QuotedHeads.size() >= CommandEcho::MaxQuotedHeads) {
      OS << Quoted;
      Head = Echo.QuotedHeads.end();
    } else {
      Head = Echo.QuotedHeads.emplace(std::move(Values), std::move(Quoted)).first;
    }
  }
  if (Head != Echo.QuotedHeads.end())
    OS << Head->second;
  if (Position)
    if (std::optional<FilePosition> Shown = styledPosition(*Position, Style))
      printQuotedArgument(OS << ' ', formatOptionalPosition(Shown));
  OS << Echo.QuotedTail;
}

} // namespace talvo
