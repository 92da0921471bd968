/*
 * Turns the options of the rewrite subcommand into the RewriteRequest stored in Data.Rewrite,
 * stopping at the first error. validateRewriteRequest drives the steps: the check ID selects a
 * variant family, the variant words select its members, pairs are tested for compatibility, and
 * each variant is converted for code generation before the privatization names are read and the
 * edition mode is checked. The steps share a list of PickedVariant, whose text serves the
 * messages. God mode lifts the compatibility test and the refusal to overwrite an existing output
 * file.
 */
#include "cli/ParsedArguments.h"
#include "cli/RewriteValidation.h"

#include "support/DisplayNames.h"

#include "zq/Checks.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {
namespace {

// These IDs are quoted in the deprecation messages below. Each belongs to the matching family in
// getVariantFamily, so the two places must agree.
constexpr ZQCheckID MultithreadingForallCheck = 44;
constexpr ZQCheckID VectorizationForallCheck = 47;
constexpr ZQCheckID OffloadingForallCheck = 49;

// Empty pieces are kept: "a,,b" gives three items and an empty value gives one empty item. An
// empty variant word is therefore refused, where dropping it would look like an absent option and
// select the default.
SmallVector<StringRef, 4> splitItems(StringRef Value) {
  SmallVector<StringRef, 4> Items;
  Value.split(Items, ',', -1, /*KeepEmpty=*/true);
  return Items;
}

// Counts occurrences of the option, not comma-separated items: one option holding "acc,omp-teams"
// counts as 1.
unsigned countArgs(ParsedArgumentsData &Data, OptionID Id) {
  return Data.getAllArgs(Id).size();
}

/// Picks the variants of the --check-id and --variant options; false after
/// a message.
bool pickVariants(raw_ostream &ErrorStream, ParsedArgumentsData &Data,
                  SmallVectorImpl<PickedVariant> &Picked) {
  // Dereferenced without a test, so the caller must make sure that a check ID was given;
  // validateRewriteRequest calls this only when the count is 1.
  StringRef CheckText = *Data.getLastArgValue(OptionID::CheckId, true);
  // The lookup takes a C string, and a StringRef need not end in a null character, hence the copy.
  std::string Terminated = CheckText.str();
  ZQCheckID Id = libzq_CheckID_fromStr(Terminated.c_str());
  StringRef CheckIdSpelling = getOptionSpelling(OptionID::CheckId);
  if (Id == 0) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "invalid " << CheckIdSpelling << " value '" << CheckText << "'\n";
    return false;
  }
  std::optional<VariantFamily> Family = getVariantFamily(Id);
  if (!Family) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "check ID '" << getCheckTextId(Id) << "', provided to option '"
        << CheckIdSpelling << "', has no autofix capabilities\n";
    return false;
  }
  if (countArgs(Data, OptionID::Variant) > 1) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << formatv("Option '{0}' may only be set once. If you want to specify "
                   "several rewriting variants, use a single '{0}' followed "
                   "by a comma-separated list",
                   getOptionSpelling(OptionID::Variant))
        << '\n';
    return false;
  }
  if (Family->words.empty()) {
    Picked.push_back({Family->defaultVariant, CheckText.str()});
    return true;
  }
  // Stays empty when no variant option was given, which parseRewriteVariants answers with the
  // family's default.
  SmallVector<StringRef, 4> Items;
  if (std::optional<StringRef> Value =
          Data.getLastArgValue(OptionID::Variant, true))
    Items = splitItems(*Value);
  return parseRewriteVariants(ErrorStream, Data.ProgramName, Picked, *Family,
                              CheckText, Items);
}

// Tests each unordered pair once and stops at the first refused one. Equal variants count as
// incompatible, so "omp-tasking,omp-taskwait" fails because both words give OmpTasking, while
// "omp,gnu" passes.
bool checkCompatibility(raw_ostream &ErrorStream, ParsedArgumentsData &Data,
                        ArrayRef<PickedVariant> Picked) {
  for (size_t I = 0; I < Picked.size(); ++I)
    for (size_t J = I + 1; J < Picked.size(); ++J)
      if (!areVariantsCompatible(Picked[I].variant, Picked[J].variant)) {
        printErrorPrefix(ErrorStream, Data.ProgramName)
            << "Incompatible rewrites \"" << Picked[I].text << "\" and \""
            << Picked[J].text
            << "\". Only offloading and vectorization rewrites of different "
               "standards are valid simultaneously.\n";
        return false;
      }
  return true;
}

// Needs Request.Variants to be filled in already. Names given for another kind of rewrite cause a
// warning and are dropped, without failing the run.
void readPrivatization(raw_ostream &ErrorStream, ParsedArgumentsData &Data,
                       RewriteRequest &Request) {
  std::vector<std::string> Values =
      Data.getAllArgValues(OptionID::ExplicitPrivatization);
  if (Values.empty())
    return;
  // A lone omp-for+simd does not qualify: its Kind is OmpSimd, and OmpParallelLoop is only its
  // CombinedKind.
  if (Request.Variants.size() != 1 ||
      Request.Variants.front().Kind != AutoFixKind::OmpParallelLoop) {
    Data.printWarningPrefix(ErrorStream)
        << "explicit privatization is only available for OpenMP "
           "multithreading paradigm.\n";
    return;
  }
  // Names from repeated options add up and empty pieces are skipped: "a,,b" and "c" give a, b and
  // c.
  for (const std::string &Value : Values)
    for (StringRef Name : splitItems(Value))
      if (!Name.empty())
        Request.PrivatizationNames.push_back(Name.str());
}

// Demands exactly one of in-place editing and an output file. The later tests concern the output
// file only, so in-place editing passes before them.
bool checkEditionMode(raw_ostream &ErrorStream, ParsedArgumentsData &Data) {
  std::optional<StringRef> OutFile = Data.getLastArgValue(OptionID::OutFile, true);
  bool InPlace = Data.getLastArg(OptionID::InPlace);
  StringRef InPlaceSpelling = getOptionSpelling(OptionID::InPlace);
  StringRef OutFileSpelling = getOptionSpelling(OptionID::OutFile);
  StringRef OutFileMetaVar = getOptionMetaVar(OptionID::OutFile);
  if (!OutFile && !InPlace) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "You must specify the edition mode through either "
        << InPlaceSpelling << " or " << OutFileSpelling << ' '
        << OutFileMetaVar << '\n';
    return false;
  }
  if (OutFile && InPlace) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "You cannot specify two edition modes simultaneously("
        << InPlaceSpelling << " and " << OutFileSpelling << ' '
        << OutFileMetaVar << ")\n";
    return false;
  }
  if (!OutFile)
    return true;
  if (OutFile->empty()) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "Must specify an output file name\n";
    return false;
  }
  if (!Data.hasGodMode() && sys::fs::exists(*OutFile)) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "Output file already exists: " << *OutFile << '\n';
    return false;
  }
  return true;
}

} // namespace

// Words are appended as they are parsed, so after a false result Variants may hold the earlier
// ones: for "omp,foo" in the vectorization family, Omp stays in the list.
bool parseRewriteVariants(raw_ostream &ErrorStream, StringRef ProgramName,
                          SmallVectorImpl<PickedVariant> &Variants,
                          const VariantFamily &Family, StringRef CheckText,
                          ArrayRef<StringRef> Items) {
  if (Items.empty()) {
    Variants.push_back({Family.defaultVariant, CheckText.str()});
    return true;
  }
  for (StringRef Item : Items) {
    std::optional<RewriteVariant> Variant = parseVariantWord(Family, Item);
    if (!Variant) {
      printErrorPrefix(ErrorStream, ProgramName)
          << "Invalid variant '" << Item << "' for '" << CheckText
          << "'. Valid options are: " << Family.validList << ".\n";
      return false;
    }
    Variants.push_back({*Variant, Item.str()});
  }
  return true;
}

// Looks at the last variant option only and prints at most one warning: omp-taskwait returns at
// once, and omp-for+simd takes precedence over omp-teams+simd.
bool warnDeprecatedVariants(ParsedArgumentsData &Data, raw_ostream &ErrorStream) {
  std::optional<StringRef> Value = Data.getLastArgValue(OptionID::Variant, false);
  if (!Value)
    return true;
  SmallVector<StringRef, 4> Items = splitItems(*Value);
  StringRef Variant = getOptionSpelling(OptionID::Variant);
  StringRef CheckId = getOptionSpelling(OptionID::CheckId);
  if (is_contained(Items, "omp-taskwait")) {
    Data.printWarningPrefix(ErrorStream)
        << formatv("the option '{0} omp-taskwait' is deprecated, '{1} "
                   "omp-tasking' should be used instead.",
                   Variant, Variant)
        << '\n';
    return true;
  }
  auto Has = [&](StringRef Word) {
    return any_of(Items, [&](StringRef Item) { return Item.equals_insensitive(Word); });
  };
  if (Has("omp-for+simd")) {
    Data.printWarningPrefix(ErrorStream)
        << formatv("the option '{0} omp-for+simd' is deprecated, '{1} {2} {0} "
                   "omp-for' and '{1} {3} {0} omp' should be used instead.",
                   Variant, CheckId, getCheckTextId(MultithreadingForallCheck),
                   getCheckTextId(VectorizationForallCheck))
        << '\n';
  } else if (Has("omp-teams+simd")) {
    Data.printWarningPrefix(ErrorStream)
        << formatv("the option '{0} omp-teams+simd' is deprecated, '{1} {2} "
                   "{0} omp-teams' and '{1} {3} {0} omp' should be used "
                   "instead.",
                   Variant, CheckId, getCheckTextId(OffloadingForallCheck),
                   getCheckTextId(VectorizationForallCheck))
        << '\n';
  }
  return true;
}

bool validateRewriteRequest(raw_ostream &ErrorStream, ParsedArgumentsData &Data) {
  RewriteRequest Request;
  // When everything is requested, the check, variant and privatization options are not read here
  // and Variants stays empty, but the edition mode must still be valid.
  if (Data.getLastArg(OptionID::Everything)) {
    Request.Everything = true;
    Data.Rewrite = std::move(Request);
    return checkEditionMode(ErrorStream, Data);
  }
  Request.WholeFile = Data.getLastArg(OptionID::All);

  SmallVector<PickedVariant, 2> Picked;
  unsigned CheckIds = countArgs(Data, OptionID::CheckId);
  if (CheckIds > 1) {
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << formatv("You may only specify one '{0}' Autofix rewrite at a time",
                   getOptionSpelling(OptionID::CheckId))
        << '\n';
    return false;
  }
  if (CheckIds == 1 && !pickVariants(ErrorStream, Data, Picked))
    return false;
  // Empty only when no check ID was given, since a successful pickVariants adds at least one
  // entry. The empty text is never printed, because a lone entry forms no pair.
  if (Picked.empty()) {
    Picked.push_back({RewriteVariant::OmpFor, ""});
    Data.printWarningPrefix(ErrorStream)
        << "defaulting to OpenMP CPU multithreading paradigm since no "
           "explicit options were provided.\n";
  }
  if (!Data.hasGodMode() && !checkCompatibility(ErrorStream, Data, Picked))
    return false;
  for (const PickedVariant &Each : Picked)
    Request.Variants.push_back(toCodeGenVariant(Each.variant));
  readPrivatization(ErrorStream, Data, Request);
  // Stored before the edition mode is checked, so the request is present even when that check
  // fails.
  Data.Rewrite = std::move(Request);
  return checkEditionMode(ErrorStream, Data);
}

} // namespace talvo
