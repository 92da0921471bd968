// The answers to --autocomplete=.
#include "cli/Autocomplete.h"

#include "cli/OptionRelations.h"
#include "cli/Subcommand.h"
#include "checks/CheckCatalogue.h"
#include "support/DisplayNames.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Option/Arg.h"
#include "llvm/Option/ArgList.h"
#include "llvm/Option/Option.h"

using namespace llvm;

namespace talvo {

namespace {

CompletionCandidate describedCandidate(StringRef Key, StringRef Description) {
  CompletionCandidate C{Key.str(), Key.str()};
  appendDescriptionLine(Description, C.Line);
  return C;
}

/// Option names for the partial word, after a subcommand.
std::vector<CompletionCandidate>
optionCandidates(Subcommand Command, const opt::InputArgList &Args,
                 StringRef Partial) {
  const TalvoOptTable &Table = getOptionTable();
  const OptionSet Parsed(Args);
  std::vector<CompletionCandidate> Candidates;
  for (unsigned I = 1; I <= NumOptions; ++I) {
    OptionID ID = static_cast<OptionID>(I);
    opt::Option O = Table.getOption(toSpecifier(ID));
    if (!O.isValid() || O.getKind() == opt::Option::GroupClass ||
        O.getKind() == opt::Option::InputClass ||
        O.getKind() == opt::Option::UnknownClass)
      continue;
    // The developer options, the completion protocol itself and what the
    // subcommand refuses are no candidates, whatever the parser admits.
    if (!O.hasVisibilityFlag(getVisibilityMask(Command)) ||
        ID == OptionID::AutocompleteEq || isRefusedBySubcommand(ID, Command))
      continue;
    std::string Name = O.getPrefixedName().str();
    if (!StringRef(Name).starts_with(Partial) ||
        !checkOptionAgainstOptions(ID, Command, Parsed, nulls(), ""))
      continue;
    Candidates.push_back(describedCandidate(
        Name, Table.getOptionHelpText(toSpecifier(ID))));
  }
  return Candidates;
}

/// The values of an option with a fixed set of values. When none begins with
/// the typed text all are given: the shell finds no match among them, where
/// an empty answer would make it offer file names.
std::vector<CompletionCandidate>
suggestFixedValues(StringRef Spelling, StringRef Typed, bool WithSpelling) {
  std::vector<CompletionCandidate> Candidates =
      suggestValueCandidates(Spelling, Typed, WithSpelling);
  if (Candidates.empty() && !Typed.empty())
    Candidates = suggestValueCandidates(Spelling, "", WithSpelling);
  return Candidates;
}

/// The text identifiers of the catalogue's checks that begin with Typed.
std::vector<CompletionCandidate> suggestCheckIds(StringRef Typed) {
  std::vector<CompletionCandidate> Candidates;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id) {
    StringRef TextId = getCheckTextId(Id);
    if (!TextId.empty() && TextId.starts_with_insensitive(Typed) &&
        TextId != Typed)
      Candidates.push_back(describedCandidate(TextId, getCheckTitle(Id)));
  }
  return Candidates;
}

/// The values offered for the option that ends the N parsed words, when it
/// takes a value there.
std::optional<std::vector<CompletionCandidate>>
valueCandidates(const opt::InputArgList &Args, unsigned N) {
  const opt::Arg *Last = nullptr;
  for (const opt::Arg *A : Args)
    Last = A;
  if (!Last)
    return std::nullopt;
  // The argument as written: the alias when it came through one.
  const opt::Arg *Written = Last->getAlias() ? Last->getAlias() : Last;
  opt::Option::OptionClass Kind = Written->getOption().getKind();
  unsigned Index = Last->getIndex();
  // The words reach the tool split at commas, so the value of a comma-joined
  // option is its last item.
  StringRef Value = Written->getNumValues() ? Written->getValues().back() : "";
  bool Joined = Kind == opt::Option::JoinedClass ||
                Kind == opt::Option::CommaJoinedClass;
  if (Joined && Index + 1 == N)
    return suggestFixedValues(Written->getSpelling(), Value,
                              /*WithSpelling=*/true);
  if (Kind == opt::Option::SeparateClass && (N == 1 || Index + 2 >= N)) {
    if (Last->getOption().matches(toSpecifier(OptionID::CheckId)))
      return suggestCheckIds(Value);
    return suggestFixedValues(Written->getSpelling(), Value,
                              /*WithSpelling=*/false);
  }
  return std::nullopt;
}

opt::InputArgList parseTypedWords(ArrayRef<StringRef> Words, unsigned Mask,
                                  std::vector<std::string> &Storage) {
  // The parser needs NUL-terminated words.
  Storage.assign(Words.begin(), Words.end());
  SmallVector<const char *, 16> Argv;
  for (const std::string &Word : Storage)
    Argv.push_back(Word.c_str());
  unsigned MissingIndex = 0, MissingCount = 0;
  return getOptionTable().ParseArgs(Argv, MissingIndex, MissingCount,
                                    opt::Visibility(Mask));
}

/// The candidates of the words after the subcommand word.
std::vector<CompletionCandidate> afterSubcommand(Subcommand Command,
                                                 ArrayRef<StringRef> Words,
                                                 StringRef Partial) {
  std::vector<std::string> Storage;
  opt::InputArgList Args =
      parseTypedWords(Words, getVisibilityMask(Command), Storage);
  if (auto Values = valueCandidates(Args, Words.size()))
    return std::move(*Values);
  if (Partial.empty())
    return {};
  return optionCandidates(Command, Args, Partial);
}

/// The values of an informational option given without a subcommand, such
/// as the shell of --completions.
std::vector<CompletionCandidate>
withoutSubcommand(ArrayRef<StringRef> Words) {
  std::vector<std::string> Storage;
  opt::InputArgList Args =
      parseTypedWords(Words, getVisibilityMask(std::nullopt), Storage);
  return valueCandidates(Args, Words.size()).value_or(
      std::vector<CompletionCandidate>());
}

} // namespace

void appendDescriptionLine(StringRef Description, std::string &Target) {
  if (Description.empty())
    return;
  Target += '\t';
  Target += Description.take_until([](char C) { return C == '\n'; }).str();
}

bool compareCompletionCandidates(const CompletionCandidate &A,
                                 const CompletionCandidate &B) {
  if (int Order = StringRef(A.Key).compare_insensitive(B.Key))
    return Order < 0;
  return A.Key > B.Key;
}

std::string joinCandidateLines(ArrayRef<CompletionCandidate> Candidates) {
  std::string Text;
  for (const CompletionCandidate &C : Candidates) {
    if (&C != Candidates.begin())
      Text += '\n';
    Text += C.Line;
  }
  return Text;
}

std::vector<CompletionCandidate>
listSubcommandCandidates(ArrayRef<OptionID> InformationalOptions,
                         StringRef Partial) {
  std::vector<CompletionCandidate> Candidates;
  for (Subcommand Command : getAllSubcommands()) {
    StringRef Word = getSubcommandName(Command);
    if (Command != Subcommand::Dev && Word.starts_with(Partial))
      Candidates.push_back(
          describedCandidate(Word, getSubcommandDescription(Command)));
  }
  const TalvoOptTable &Table = getOptionTable();
  for (OptionID ID : InformationalOptions) {
    StringRef Name = getOptionSpelling(ID);
    if (Name.starts_with(Partial))
      Candidates.push_back(
          describedCandidate(Name, Table.getOptionHelpText(toSpecifier(ID))));
  }
  return Candidates;
}

std::vector<CompletionCandidate>
suggestValueCandidates(StringRef Spelling, StringRef Typed, bool WithSpelling) {
  std::vector<CompletionCandidate> Candidates;
  for (const std::string &Value :
       getOptionTable().suggestValueCompletions(Spelling, Typed)) {
    std::string Key = WithSpelling ? (Spelling + Value).str() : Value;
    Candidates.push_back({Key, Key});
  }
  return Candidates;
}

int runAutocomplete(StringRef Value, ArrayRef<OptionID> InformationalOptions,
                    raw_ostream &OS) {
  // Everything up to the first comma is the command word.
  std::string Copy = Value.str();
  SmallVector<StringRef, 16> Words;
  StringRef Text(Copy);
  size_t Comma = Text.find(',');
  if (Comma != StringRef::npos)
    Text.substr(Comma + 1).split(Words, ',', /*MaxSplit=*/-1,
                                 /*KeepEmpty=*/true);
  StringRef Partial = Words.empty() ? StringRef() : Words.back();

  std::vector<CompletionCandidate> Candidates;
  if (Words.size() <= 1) {
    Candidates = listSubcommandCandidates(InformationalOptions, Partial);
  } else if (std::optional<Subcommand> Command = parseSubcommand(Words[0])) {
    Candidates =
        afterSubcommand(*Command, ArrayRef(Words).drop_front(), Partial);
  } else if (StringRef(Words[0]).starts_with("-")) {
    Candidates = withoutSubcommand(Words);
  }

  llvm::stable_sort(Candidates, compareCompletionCandidates);
  llvm::erase_if(Candidates, [&](const CompletionCandidate &C) {
    return llvm::is_contained(Words, StringRef(C.Key));
  });
  OS << joinCandidateLines(Candidates) << '\n';
  return 0;
}

} // namespace talvo
