// Reading the check filters of the command line into the check selection.
#include "cli/CheckSelection.h"

#include "checks/CheckTags.h"
#include "cli/ArgumentOptions.h"
#include "cli/ParsedArguments.h"

#include "zq/Checks.h"

#include "llvm/ADT/SmallVector.h"

using namespace llvm;

namespace talvo {
namespace {

/// The pieces of the last value of an option, empty pieces kept.
SmallVector<StringRef, 8> splitLastValue(ParsedArgumentsData &Data,
                                         OptionID Id) {
  // Only the last occurrence of an option counts, so repeating it replaces the list. "a,,b" gives
  // three pieces, the middle one empty, and the callers look that one up like any other. Without a
  // value there are no pieces and the callers succeed without adding anything.
  SmallVector<StringRef, 8> Pieces;
  if (std::optional<StringRef> Value = Data.getLastArgValue(Id, true))
    Value->split(Pieces, ',', -1, /*KeepEmpty=*/true);
  return Pieces;
}

/// Appends the tags of the words of an option that lie under Group.
bool parseTagList(raw_ostream &ErrorStream, ParsedArgumentsData &Data,
                  OptionID Id, CheckTag Group, bool AllowAll,
                  StringRef Complaint, SmallVectorImpl<CheckTag> &Tags) {
  for (StringRef Piece : splitLastValue(Data, Id)) {
    if (AllowAll && Piece == "all") {
      // The group's own tag stands for "all" and is added without a lookup.
      Tags.push_back(Group);
      continue;
    }
    CheckTag Tag = lookupCheckTag(Piece);
    // A known tag from outside Group is refused with the same complaint as an unknown word.
    if (Tag == tags::None || !libzq_CheckTag_isTagAncestorOfOrEqual(Group, Tag)) {
      printErrorPrefix(ErrorStream, Data.ProgramName)
          << Complaint << " '" << Piece << "'\n";
      return false;
    }
    Tags.push_back(Tag);
  }
  return true;
}

} // namespace

// Pieces before the bad one are already in Ids when this fails, so a caller must discard the list
// on false.
bool parseCheckIdList(raw_ostream &ErrorStream, ParsedArgumentsData &Data,
                      OptionID Id, SmallVectorImpl<ZQCheckID> &Ids) {
  for (StringRef Piece : splitLastValue(Data, Id)) {
    // The library function takes a NUL-terminated string, and a piece ends at a comma inside the
    // option's value.
    std::string Text = Piece.str();
    ZQCheckID Check = libzq_CheckID_fromStr(Text.c_str());
    if (Check == 0) {
      printErrorPrefix(ErrorStream, Data.ProgramName)
          << "invalid check ID filter value '" << Piece << "'\n";
      return false;
    }
    Ids.push_back(Check);
  }
  return true;
}

bool ParsedArgumentsData::parseCheckSelection(raw_ostream &ErrorStream) {
  bool HasArch = findLastArg(OptionID::TargetArch, false);
  bool HasOnly = findLastArg(OptionID::OnlyCategories, false);
  bool HasInclude = findLastArg(OptionID::IncludeCategories, false);
  bool HasCheckId = findLastArg(OptionID::CheckId, false);
  bool HasNoCheckId = findLastArg(OptionID::NoCheckId, false);
  bool HasSast = findLastArg(OptionID::SastEq, false);
  // --include-categories is left out on purpose of this condition: it fills the same tag list as
  // --only-categories but adds to the default checks instead of replacing them.
  bool Restricting = HasOnly || HasCheckId;

  // Filled locally and stored in Checks only at the end, so a failure halfway leaves the earlier
  // selection untouched.
  CheckSelection Selection;
  if (HasArch &&
      !parseTagList(ErrorStream, *this, OptionID::TargetArch, tags::Hardware,
                    false, "invalid architecture name",
                    Selection.architectureTags))
    return false;
  for (auto [Present, Id] : {std::pair{HasOnly, OptionID::OnlyCategories},
                             std::pair{HasInclude, OptionID::IncludeCategories}})
    if (Present &&
        !parseTagList(ErrorStream, *this, Id, tags::Category, true,
                      "invalid category", Selection.categoryTags))
      return false;
  if (HasCheckId && !parseCheckIdList(ErrorStream, *this, OptionID::CheckId,
                                      Selection.checkIds))
    return false;
  if (HasNoCheckId && !parseCheckIdList(ErrorStream, *this, OptionID::NoCheckId,
                                        Selection.excludedIds))
    return false;
  if (HasSast) {
    std::optional<StringRef> Catalog = getLastArgValue(OptionID::SastEq, true);
    // The comparison is exact and case-sensitive, and a missing value is refused like a wrong one.
    if (Catalog.value_or("") != "cwe") {
      printErrorPrefix(ErrorStream, ProgramName)
          << "invalid security catalog name '" << Catalog.value_or("")
          << "'\n";
      return false;
    }
    Selection.securityTags.push_back(tags::CWE);
  }
  // For example, --include-categories alone keeps the default checks, but together with --check-id
  // only the checks of those categories and the listed ones remain candidates.
  Selection.keepDefaultChecks = !HasSast && !Restricting;
  Checks = std::move(Selection);
  return true;
}

bool isCheckEnabled(const VisitationOptions &Options, ZQCheckID Id) {
  return isCheckSelected(Options.getCheckSelection(), Options.getMaximumLevel(),
                         Id);
}

// Passes on the same selection and level limit as isCheckEnabled, so the list holds exactly the
// catalogue's identifiers that isCheckEnabled accepts.
std::vector<ZQCheckID> collectEnabledCheckIds(const VisitationOptions &Options) {
  return collectSelectedCheckIds(Options.getCheckSelection(),
                                 Options.getMaximumLevel());
}

std::vector<ZQCheckID> getEnabledCheckIds(const VisitationOptions &Options) {
  return collectEnabledCheckIds(Options);
}

} // namespace talvo
