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

} // namespace

size_t ParsedArguments::collectCommandLine(
    SmallVectorImpl<std::string> &Words, Subcommand Target,
    ArrayRef<ExtraOption> Extras, const std::optional<FilePosition> &Position,
    OptionPredicate Predicate, void *Context, int Style) const {
  raw_null_ostream Silent;
  StringRef Program = Data->ProgramName;
  SmallVector<const opt::Arg *, 16> Kept =
      collectEchoableArguments(Data->ArgList, Predicate, Context);
  SmallVector<OptionID, 8> ExtraIDs;
  for (const ExtraOption &Extra : Extras)
    ExtraIDs.push_back(Extra.ID);
  const OptionSet KeptOptions(Kept), ExtraOptions(ExtraIDs);

  Words.emplace_back(Program);
  Words.emplace_back(getSubcommandName(Target));

  for (const ExtraOption &Extra : Extras) {
    if (!checkOptionAgainstOptions(Extra.ID, Target, ExtraOptions, Silent,
                                   Program) &&
        !checkOptionAgainstOptions(Extra.ID, Data->getSubcommand(),
                                   KeptOptions, Silent, Program))
      continue;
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

  if (Position)
    if (std::optional<FilePosition> Shown = styledPosition(*Position, Style))
      Words.push_back(formatOptionalPosition(Shown));

  for (const opt::Arg *A : Kept) {
    OptionID ID = spelledID(*A);
    if (!checkOptionAgainstOptions(ID, Target, KeptOptions, Silent,
                                   Program) ||
        !checkOptionAgainstOptions(ID, Target, ExtraOptions, Silent, Program))
      continue;
    opt::ArgStringList Rendered;
    A->render(Data->ArgList, Rendered);
    Words.append(Rendered.begin(), Rendered.end());
  }

  size_t CompilerStart = Words.size();
  ArrayRef<const char *> Compiler = getCompilerInvocation();
  if (!Compiler.empty()) {
    Words.emplace_back("--");
    for (const char *Word : Compiler)
      Words.emplace_back(Word ? StringRef(Word) : StringRef());
  }
  return CompilerStart;
}

void ParsedArguments::printCommandLine(
    raw_ostream &OS, Subcommand Target, ArrayRef<ExtraOption> Extras,
    const std::optional<FilePosition> &Position, OptionPredicate Predicate,
    void *Context, int Style) const {
  SmallVector<std::string, 32> Words;
  collectCommandLine(Words, Target, Extras, Position, Predicate, Context,
                     Style);
  for (size_t I = 0; I < Words.size(); ++I) {
    if (I != 0)
      OS << ' ';
    printQuotedArgument(OS, Words[I]);
  }
}

} // namespace talvo
