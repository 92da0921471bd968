/*
 * Puts the outcome of a rewrite into words: the lines of one report, the message for a file
 * without rewrites, the error lines and the list of required software. For that list,
 * collectSoftwareRequirements merges the version codes gathered during the visit with the
 * capabilities implied by the requested variants, grouped by standard. The tables and switches in
 * the unnamed namespace translate codes and kinds for it.
 */
#include "autofix/RewriteResultMessages.h"

#include "support/OutputStreams.h"
#include "support/PluralizeAdapter.h"
#include "support/VariantPredicates.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"

#include <map>

namespace talvo {

namespace {

// The values index Names in getStandardName and order the map in collectSoftwareRequirements, so
// reordering them affects both the names and the order of the printed list.
enum class SoftwareStandard { OpenMP, OpenACC, Gnu, Intel, Llvm, Undetermined };
// Also a table index, here for getCapabilityName, and the order in which one standard's
// capabilities are printed.
enum class SoftwareCapability { Multithreading, Offloading, Simd };

// The version is a code for getVersionCode, not a version number; 0 means that no version was
// recorded for the standard.
struct SoftwareRequirement {
  int version = 0;
  std::set<SoftwareCapability> capabilities;
};

llvm::StringRef getStandardName(SoftwareStandard S) {
  static const char *const Names[] = {"OpenMP", "OpenACC", "GNU",
                                      "Intel",  "LLVM",    "<unknown>"};
  return Names[static_cast<int>(S)];
}

llvm::StringRef getCapabilityName(SoftwareCapability C) {
  static const char *const Names[] = {"multithreading", "offloading", "simd"};
  return Names[static_cast<int>(C)];
}

struct VersionCode {
  SoftwareStandard standard;
  const char *text;
};

// The code is the position in the table: 2 gives OpenMP 2.0 and 13 gives GNU 4.9. Rows must
// therefore keep their places. Codes outside the table get row 0, the unknown one.
VersionCode getVersionCode(int Code) {
  static const VersionCode Codes[] = {
      {SoftwareStandard::Undetermined, "<unknown>"},
      {SoftwareStandard::OpenMP, "1.0"},   {SoftwareStandard::OpenMP, "2.0"},
      {SoftwareStandard::OpenMP, "2.5"},   {SoftwareStandard::OpenMP, "3.0"},
      {SoftwareStandard::OpenMP, "3.1"},   {SoftwareStandard::OpenMP, "4.0"},
      {SoftwareStandard::OpenMP, "4.5"},   {SoftwareStandard::OpenMP, "5.0"},
      {SoftwareStandard::OpenACC, "2.0"},  {SoftwareStandard::OpenACC, "2.5"},
      {SoftwareStandard::OpenACC, "2.6"},  {SoftwareStandard::OpenACC, "2.7"},
      {SoftwareStandard::Gnu, "4.9"},      {SoftwareStandard::Gnu, "10.2"},
      {SoftwareStandard::Intel, ""},       {SoftwareStandard::Llvm, "3.5"}};
  if (Code < 0 || Code >= static_cast<int>(std::size(Codes)))
    return Codes[0];
  return Codes[Code];
}

// The result is the key under which collectSoftwareRequirements files a variant's capabilities. It
// has to match the standard that getVersionCode gives for the variant's version code, or version
// and capabilities end up in separate entries.
SoftwareStandard getKindStandard(AutoFixKind Kind) {
  switch (Kind) {
  case AutoFixKind::OmpParallelLoop:
  case AutoFixKind::OmpPrivatizedParallelLoop:
  case AutoFixKind::OmpParallelTasking:
  case AutoFixKind::OmpParallelTaskloop:
  case AutoFixKind::OmpTargetParallelLoop:
  case AutoFixKind::OmpSimd:
    return SoftwareStandard::OpenMP;
  case AutoFixKind::AccParallelLoop:
    return SoftwareStandard::OpenACC;
  case AutoFixKind::ClangLoopVectorize:
    return SoftwareStandard::Llvm;
  case AutoFixKind::GnuIvdep:
    return SoftwareStandard::Gnu;
  case AutoFixKind::IntelIvdep:
    return SoftwareStandard::Intel;
  default:
    return SoftwareStandard::Undetermined;
  }
}

// Several paradigms share one capability, and a set collects them, so multithreading and tasking
// variants together still print "multithreading" once.
std::optional<SoftwareCapability> getCapability(AutoFixParadigm Paradigm) {
  switch (Paradigm) {
  case AutoFixParadigm::MultiThreading:
  case AutoFixParadigm::Taskloop:
  case AutoFixParadigm::Tasking:
    return SoftwareCapability::Multithreading;
  case AutoFixParadigm::Offloading:
  case AutoFixParadigm::OffloadingWithoutTeams:
    return SoftwareCapability::Offloading;
  case AutoFixParadigm::Simd:
    return SoftwareCapability::Simd;
  default:
    return std::nullopt;
  }
}

// Without a version the text is empty, even when capabilities are known. A version code whose text
// is empty, as in the Intel row, selects the second wording: "Intel compiler with simd
// capabilities".
std::string describeSoftwareRequirement(SoftwareStandard Standard,
                                        const SoftwareRequirement &R) {
  if (R.version == 0)
    return "";
  llvm::SmallVector<llvm::StringRef, 3> Names;
  for (SoftwareCapability C : R.capabilities)
    Names.push_back(getCapabilityName(C));
  std::string Capabilities = llvm::join(Names, ", ");
  llvm::StringRef Version = getVersionCode(R.version).text;
  if (!Version.empty())
    return llvm::formatv("{0} version {1} with {2} capabilities",
                         getStandardName(Standard), Version, Capabilities);
  return llvm::formatv("{0} compiler with {1} capabilities",
                       getStandardName(Standard), Capabilities);
}

void printOptionalPosition(llvm::raw_ostream &OS,
                           const std::optional<FilePosition> &P) {
  OS << P; // "<invalid>" when absent
}

} // namespace

void printRewriteReport(llvm::raw_ostream &OS, const BaseRewriteReport &R,
                        llvm::StringRef ElementNoun,
                        llvm::StringRef RewriteName,
                        llvm::StringRef SuccessLabel,
                        llvm::StringRef FailureLabel, bool Detailed) {
  OS << "  "
     << (R.codegenSuccess ? "Successfully applied AutoFix to the "
                          : "Could not apply AutoFix to the ")
     << ElementNoun << " at '";
  printOptionalPosition(OS, R.getLocation());
  OS << "' [using " << RewriteName << "]";
  llvm::StringRef Label = R.codegenSuccess ? SuccessLabel : FailureLabel;
  std::vector<std::optional<FilePosition>> Locations = R.getLocations();
  // An empty label suppresses the list of positions. Argument intent reports pass two empty
  // labels, so their details consist of messages alone.
  bool ListLocations = !Locations.empty() && !Label.empty();
  // The first line is still open here: it ends with a plain newline when no details follow and
  // with a colon when they do.
  if (!Detailed || (!ListLocations && R.messages.empty())) {
    OS << "\n";
    return;
  }
  OS << ":\n";
  if (ListLocations) {
    OS << "      " << Label << "\n";
    for (const std::optional<FilePosition> &Where : Locations) {
      OS << "        - ";
      printOptionalPosition(OS, Where);
      OS << "\n";
    }
  }
  for (const EngineMessage &M : R.messages) {
    OS << "      ";
    M.print(OS);
    OS << "\n";
  }
}

void printNoRewriteApplied(llvm::raw_ostream &OS, bool IgnoreRestrictions,
                           llvm::StringRef PluralNoun,
                           llvm::StringRef RewriteName, llvm::StringRef File,
                           llvm::ArrayRef<FilePosition> OtherOpportunities,
                           bool Explained) {
  // Reports already printed make a denial wrong, so only the neutral line follows. When other
  // opportunities exist, the longer wordings below are still used to point at them.
  if (Explained && OtherOpportunities.empty()) {
    OS << llvm::formatv("\nNo rewrite was applied to file '{0}'.\n", File);
    return;
  }
  if (IgnoreRestrictions) {
    OS << llvm::formatv("\nNo auto-{0} opportunities were found for file {1}\n",
                        RewriteName, File);
    return;
  }
  // The sentence is left without a newline because both continuations below finish the same line.
  OS << llvm::formatv(
      "\nNone of the provided {0} for file '{1}' are suitable to rewrite "
      "using {2}.",
      PluralNoun, File, RewriteName);
  if (OtherOpportunities.empty()) {
    OS << " As a matter of fact, no opportunities were found in this file.\n";
    return;
  }
  // The verb follows the count: "the following was found" for one position, "were" for several.
  // Zero has returned above.
  OS << llvm::formatv(" However, the following {0} found:\n",
                      zq::PluralizeAdapter("was", OtherOpportunities.size(),
                                       llvm::StringRef("were")));
  for (const FilePosition &P : OtherOpportunities)
    OS << "    " << P << "\n";
}

void printRewriteErrors(OutputStreams &Streams,
                        llvm::ArrayRef<std::string> Errors) {
  for (const std::string &Text : Errors) {
    // Set inside the loop, so an empty list leaves the flag as it was.
    Streams.errorReported = true;
    beginErrorLine(Streams.error, Streams.programName) << Text << "\n";
  }
}

std::string
collectSoftwareRequirements(const std::set<int> &MinimumVersions,
                            llvm::ArrayRef<CodeGenVariant> Variants) {
  std::map<SoftwareStandard, SoftwareRequirement> Requirements;
  // The set yields codes in ascending order and the table lists each standard's versions in
  // ascending order, so the last assignment keeps the highest: codes 2 and 6 are both OpenMP, and
  // 6, version 4.0, remains.
  for (int Code : MinimumVersions)
    if (Code != 0)
      Requirements[getVersionCode(Code).standard].version = Code;
  for (const CodeGenVariant &V : Variants) {
    SoftwareStandard Standard = getKindStandard(V.Kind);
    // A combined variant contributes two paradigms, and both capabilities are filed under the
    // standard of V.Kind.
    llvm::SmallVector<AutoFixParadigm, 2> Paradigms = {
        getAutoFixParadigm(V.Kind, V.Teams)};
    if (V.CombinedKind)
      Paradigms.push_back(getAutoFixParadigm(*V.CombinedKind, V.Teams));
    for (AutoFixParadigm P : Paradigms)
      if (std::optional<SoftwareCapability> C = getCapability(P))
        Requirements[Standard].capabilities.insert(*C);
  }
  llvm::SmallVector<std::string, 4> Items;
  // The loop over the variants may have created entries that have no version. Their text is empty
  // and they are skipped, which also keeps stray separators out of the joined line.
  for (const auto &[Standard, R] : Requirements) {
    std::string Text = describeSoftwareRequirement(Standard, R);
    if (!Text.empty())
      Items.push_back(std::move(Text));
  }
  return llvm::join(Items, ", ");
}

} // namespace talvo
