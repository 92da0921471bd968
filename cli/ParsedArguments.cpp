/*
 * Answers queries about one parsed command line and prints the messages that depend on it. Lookups
 * go through the argument list by option, and those that claim an argument also keep it out of the
 * unused-argument warning, so the choice of lookup affects what the user sees. ParsedArguments
 * forwards to the record it owns and must hold one before its queries are called.
 */
#include "cli/ParsedArguments.h"
#include "support/ShellQuoting.h"

#include "zq/CompilationDB.h"
#include "cli/Help.h"

#include "llvm/Option/Arg.h"

using namespace llvm;
using namespace llvm::opt;

namespace talvo {

// ProgramName is stored as a view, so its characters must outlive the record; the argument vector
// and the parsed list are moved in and owned here.
ParsedArgumentsData::ParsedArgumentsData(std::optional<Subcommand> Command,
                                         StringRef ProgramName,
                                         ArgumentVector Arguments,
                                         InputArgList ArgList)
    : Command(Command), ProgramName(ProgramName),
      Arguments(std::move(Arguments)), ArgList(std::move(ArgList)) {}

ParsedArgumentsData::~ParsedArgumentsData() = default;

Arg *ParsedArgumentsData::getLastArg(OptionID ID) {
  // LLVM's getLastArg claims every match, not just the one it returns, so repeating an option
  // looked up this way gives no unused warning for the earlier copies.
  return ArgList.getLastArg(toSpecifier(ID));
}

Arg *ParsedArgumentsData::findLastArg(OptionID ID, bool Claim) {
  // Only the returned argument can be claimed here. If an option is given twice and looked up only
  // through this method, the first copy stays unclaimed and is reported as unused.
  Arg *A = ArgList.getLastArgNoClaim(toSpecifier(ID));
  if (A && Claim)
    A->claim();
  return A;
}

std::optional<StringRef> ParsedArgumentsData::getLastArgValue(OptionID ID,
                                                              bool Claim) {
  Arg *A = findLastArg(ID, Claim);
  // An option present without a value gives the same empty result as an absent one; use
  // findLastArg to tell them apart.
  if (!A || A->getNumValues() == 0)
    return std::nullopt;
  return StringRef(A->getValue(0));
}

SmallVector<Arg *, 4> ParsedArgumentsData::getAllArgs(OptionID ID) const {
  SmallVector<Arg *, 4> Result;
  for (Arg *A : ArgList.filtered(toSpecifier(ID)))
    Result.push_back(A);
  return Result;
}

std::vector<std::string> ParsedArgumentsData::getAllArgValues(OptionID ID) {
  return ArgList.getAllArgValues(toSpecifier(ID));
}

Subcommand ParsedArgumentsData::getSubcommand() const {
  return Command.value_or(Subcommand::Screening);
}

bool ParsedArgumentsData::hasGodMode() {
  return getLastArg(OptionID::Godmode) != nullptr;
}

bool ParsedArgumentsData::writesCodeToStandardOutput() {
  // An absent value compares unequal to "-". The lookup does not claim, so asking this question
  // has no effect on the unused-argument warning.
  return getSubcommand() == Subcommand::Rewrite &&
         getLastArgValue(OptionID::OutFile, false) == StringRef("-");
}

// The order of these tests is a priority, whatever the order on the command line: Sarif followed
// by Json gives Json. validateOutputFormat refuses such pairs with an error.
OutputFormat ParsedArgumentsData::getOutputFormat() {
  if (getLastArg(OptionID::Csv))
    return OutputFormat::Csv;
  if (getLastArg(OptionID::Json))
    return OutputFormat::Json;
  if (getLastArg(OptionID::Sarif))
    return OutputFormat::Sarif;
  if (getLastArg(OptionID::Html))
    return OutputFormat::Html;
  return OutputFormat::Text;
}

raw_ostream &ParsedArgumentsData::printWarningPrefix(raw_ostream &OS) const {
  if (!(Flags & Warnings))
    return nulls();
  OS << ProgramName << ": ";
  if (!OS.colors_enabled())
    return OS << "warning: ";
  // The colour is reset before the space, so the caller's message is not printed in the label's
  // style.
  OS.changeColor(raw_ostream::MAGENTA, /*Bold=*/true) << "warning:";
  OS.resetColor();
  return OS << ' ';
}

std::optional<int> ParsedArgumentsData::requireInputs(raw_ostream &Out,
                                                      raw_ostream &Err) {
  bool HasCompilerWords = !Arguments.CompilerWords.empty();
  // Both the optional and the handle inside it are tested, because get() is passed on to the
  // library below.
  if (CompilationDatabase && *CompilationDatabase) {
    // A database without entries is still accepted when compiler words were given, since those
    // alone provide something to analyze.
    if (libzq_CompilationDB_getNumEntries(CompilationDatabase->get()) > 0 ||
        HasCompilerWords)
      return std::nullopt;
    printErrorPrefix(Err, ProgramName)
        << (DatabaseAutoDetected ? "auto-detected " : "")
        << "'compile_commands.json' contains no compiler invocations\n";
    return 1;
  }
  if (HasCompilerWords)
    return std::nullopt;
  // Without any input, a named subcommand is an error with status 1, while a bare call prints the
  // general help and ends with status 0.
  if (Command) {
    printErrorPrefix(Err, ProgramName)
        << "you must provide a compiler invocation or a "
           "`compile_commands.json` to analyze. Use --help for details.\n";
    return 1;
  }
  raw_colored_ostream Help(Out, Colors);
  printHelp(ProgramName, std::nullopt,
            findLastArg(OptionID::HelpHidden, /*Claim=*/true) != nullptr, Help);
  return 0;
}

CompilationDatabaseHandle *ParsedArguments::getCompilationDatabase() {
  if (!Data->CompilationDatabase || !*Data->CompilationDatabase)
    return nullptr;
  return &*Data->CompilationDatabase;
}

bool ParsedArguments::hasCompilerDrivenMode() {
  return Data->getLastArg(OptionID::CompilerDrivenMode) != nullptr;
}

bool ParsedArguments::hasStopOnError() {
  return Data->getLastArg(OptionID::StopOnError) != nullptr;
}

// Returns an owned copy, so the result does not depend on the lifetime of the record. It claims
// the argument, which marks the flags as used.
static std::optional<std::string> lastValueCopy(ParsedArgumentsData &Data,
                                                OptionID ID) {
  if (std::optional<StringRef> Value = Data.getLastArgValue(ID, true))
    return Value->str();
  return std::nullopt;
}

std::optional<std::string> ParsedArguments::getCFlags() {
  return lastValueCopy(*Data, OptionID::CFlags);
}

std::optional<std::string> ParsedArguments::getCxxFlags() {
  return lastValueCopy(*Data, OptionID::CxxFlags);
}

std::optional<std::string> ParsedArguments::getFortranFlags() {
  return lastValueCopy(*Data, OptionID::FortranFlags);
}

std::optional<std::string> ParsedArguments::getMemorySampleReportPath() {
  return lastValueCopy(*Data, OptionID::MemorySampleReport);
}

SmallVector<std::string, 16> ParsedArguments::getFormatArguments() const {
  SmallVector<std::string, 16> Words;
  for (const Arg *A : Data->ArgList) {
    const Option &O = A->getOption();
    bool IsInput = O.getKind() == Option::InputClass;
    // Inputs are recognised by their kind and kept whatever their visibility bits; other arguments
    // need the formatter bit.
    if (!IsInput && !O.hasVisibilityFlag(VisFormatter))
      continue;
    ArgStringList Rendered;
    // One argument can render to several words, such as an option and its separate value. The
    // words are copied because the rendered list holds only pointers.
    A->render(Data->ArgList, Rendered);
    for (const char *Word : Rendered)
      Words.emplace_back(Word);
  }
  return Words;
}

// Call this after the run's queries: an argument that is looked up later still counts as unclaimed
// here.
void ParsedArguments::warnUnusedArguments(raw_ostream &Err) const {
  if (!(Data->Flags & Warnings))
    return;
  for (const Arg *A : Data->ArgList) {
    if (A->isClaimed())
      continue;
    Data->printWarningPrefix(Err)
        << "argument unused during analysis: '" << A->getAsString(Data->ArgList)
        << "'\n";
  }
}

// Unlike printWarningPrefix, this does not depend on the Warnings flag, so errors are written even
// when warnings are off.
raw_ostream &printErrorPrefix(raw_ostream &OS, StringRef ProgramName) {
  OS << ProgramName << ": ";
  if (!OS.colors_enabled())
    return OS << "error: ";
  OS.changeColor(raw_ostream::RED, /*Bold=*/true) << "error:";
  OS.resetColor();
  return OS << ' ';
}

raw_ostream &printQuotedArgument(raw_ostream &OS, StringRef Word) {
  return printShellWord(Word, OS);
}

bool isRerunOption(OptionID ID) {
  // optionMatches also accepts aliases, so another spelling of an excluded option is left out too.
  return ID != OptionID::Input && !optionMatches(ID, OptionID::Exclude) &&
         !optionMatches(ID, OptionID::CompileCommands);
}

} // namespace talvo
