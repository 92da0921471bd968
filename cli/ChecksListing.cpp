// --list-available-checkers.
#include "cli/ChecksListing.h"

#include "checks/CheckCatalogue.h"
#include "checks/CheckTagNames.h"
#include "checks/CheckTags.h"
#include "cli/OptionTable.h"
#include "support/ArgumentFlag.h"
#include "support/ToggleableBufferStream.h"
#include "support/WordWrap.h"

#include "zq/zq.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

// Splits the id range for the listing: 1 to 81 print under "Available checks", 82 to LastCheckID
// under "Available remarks".
constexpr ZQCheckID FirstRemark = 82;
// Equal to the 95 in the "{0,-95}" of printCheckInfo, so a wrapped first line fits the padded
// field and "(E)" falls in one column. Change both together.
constexpr size_t TitleWidth = 95;

/// The coding-standard entries of the checks that have any, by tag name in
/// the order of each group: CWE, SEI CERT C, SEI CERT C++, ISO/IEC 24772-8.
struct StandardsRow {
  // An id without a row gets hardware tags only. listingTags scans the whole table, so the
  // ascending order is only for the reader.
  ZQCheckID Id;
  // Tag names separated by spaces. Each must match a name from getCheckTagName apart from the
  // spaces, because listingTags looks it up by exact text.
  const char *Names;
};
// Where a row spans two string literals, the first ends in a space: the compiler glues them
// together, and without it "6.22" and "6.56" would become one unknown name.
constexpr StandardsRow Standards[] = {
    {1, "CWE1108 DCL19-C"},
    {2, "CWE1126 DCL19-C"},
    {3, "6.24 6.32"},
    {7, "CWE628 DCL07-C DCL31-C EXP37-C 6.17 6.18 6.19 6.21 6.54 6.54 7.2"},
    {8, "CWE374 DCL13-C 6.32 6.65"},
    {12, "CWE125 CWE787 ARR30-C 6.8 6.9 6.10"},
    {34, "CWE197 FLP34-C 6.2 6.6"},
    {44, "CON01-C"},
    {45, "CON01-C"},
    {46, "CON01-C"},
    {53, "CWE477 CWE1075 CWE1119 6.27 6.28 6.31 6.54 6.58"},
    {54, "CWE628 DCL07-C DCL31-C EXP37-C 6.8 6.9 6.10 6.11 6.32 6.34 6.53"},
    {55, "DCL23-C 6.21"},
    {56, "CWE130 API02-C 6.8 6.9 6.10"},
    {57, "CWE1102 CWE1339 FLP00-C 6.2 6.4 6.6"},
    {58, "CWE665 6.54"},
    {59, "CWE1108 CWE1083 DCL19-C 6.37 6.53"},
    {61, "CWE474 CWE1103 MSC23-C 6.57"},
    {62, "CWE908 CWE909 CWE758 EXP33-C EXP34-C MSC15-C EXP53-C++ 6.13 6.22 "
         "6.56"},
    {63, "CWE908 CWE909 CWE758 EXP33-C EXP34-C MSC15-C EXP53-C++ 6.13 6.22 "
         "6.56"},
    {64, "CWE908 CWE909 CWE758 EXP33-C EXP34-C MSC15-C 6.13 6.22 6.56"},
    {65, "CWE563 MSC13-C 6.19"},
    {66, "CWE628 CWE758 EXP37-C MSC15-C 6.11 6.32 6.53 6.56"},
    {67, "CWE674 6.35 6.43"},
    {68, "CWE468 EXP08-C"},
    {70, "CWE628 EXP37-C 6.32"},
    {71, "CWE628 EXP37-C 6.32"},
    {72, "CWE366 CWE820 CON07-C CON43-C 6.61"},
    {73, "CWE131 CWE758 MSC15-C 6.56"},
    {74, "CWE125 CWE787 ARR30-C 6.8 6.9 6.10"},
    {75, "CWE125 CWE787 CWE131 ARR30-C 6.8 6.9 6.10"},
    {76, "CWE125 CWE787 CWE908 CWE758 ARR30-C EXP33-C MSC15-C 6.56"},
    {77, "CWE366 CWE820 CON43-C 6.61"},
    {78, "CWE366 CWE820 CWE125 CWE787 ARR30-C CON43-C MSC15-C 6.8 6.9 6.10 "
         "6.56 6.61"},
    {79, "CWE821"},
    {80, "CWE366 CWE821 CON43-C 6.61"},
    {81, "CWE821"},
    {87, "CWE189 FLP01-C"},
};

/// The hardware the check targets, as tags in printing order.
SmallVector<CheckTag, 3> hardwareTags(ZQCheckID Id) {
  // An id that no case names, which includes all remarks from 82 on, falls to the default and is
  // listed for all three targets. A new check for fewer targets needs a case here.
  switch (Id) {
  case 9: case 11: case 13: case 24: case 25: case 49: case 50: case 51:
  case 73: case 75: case 76:
    return {tags::GPU};
  case 44: case 45: case 46: case 72: case 77: case 78:
    return {tags::CPU};
  case 4: case 5: case 6: case 7: case 8: case 10: case 14: case 22: case 23:
  case 79: case 80: case 81:
    return {tags::CPU, tags::GPU};
  default:
    return {tags::MCU, tags::CPU, tags::GPU};
  }
}

/// The listing's tag list of a check: its hardware and standards entries.
SmallVector<CheckTag, 16> listingTags(ZQCheckID Id,
                                      const StringMap<CheckTag> &ByName) {
  // Hardware comes first, but printCheckInfo picks the tags out by group, so only the order inside
  // a group shows. Check 34 ends up with MCU, CPU, GPU, then CWE197, FLP34-C, 6.2 and 6.6.
  SmallVector<CheckTag, 16> Tags = hardwareTags(Id);
  for (const StandardsRow &Row : Standards) {
    if (Row.Id != Id)
      continue;
    SmallVector<StringRef, 16> Names;
    // Dropping empty pieces lets extra spaces in a row pass without producing a nameless tag.
    StringRef(Row.Names).split(Names, ' ', -1, /*KeepEmpty=*/false);
    for (StringRef Name : Names)
      Tags.push_back(ByName.lookup(Name));
  }
  return Tags;
}

// Inverts getCheckTagName for tags 1 to tags::Last, so that the Standards table can hold readable
// names. try_emplace keeps the first entry, so if two tags share a name the lower number wins.
StringMap<CheckTag> tagsByName() {
  StringMap<CheckTag> Map;
  for (CheckTag Tag = 1; Tag <= tags::Last; ++Tag)
    Map.try_emplace(getCheckTagName(Tag), Tag);
  return Map;
}

// False for an empty list, which is why ListRange tests for "no filter" itself before calling
// this.
bool carriesAnyTag(ZQCheckID Id, ArrayRef<CheckTag> Tags) {
  return llvm::any_of(
      Tags, [Id](CheckTag Tag) { return libzq_CheckID_isTaggedWith(Id, Tag); });
}

// The category names of a check joined into one text, empty when the library returns no list.
std::string categoryText(ZQCheckID Id) {
  ZQOpaqueCheckTagList *List = libzq_CheckID_getCategories(Id);
  if (!List)
    return "";
  // The names are copied into a string of our own before the list is disposed of; each list
  // obtained here is released once, on this path.
  std::string Text = joinCheckTagNames(List);
  libzq_CheckTagList_dispose(List);
  return Text;
}

// With the default SAVEDCOLOR the current colour stays and only the weight changes. The reset at
// the end clears both, so a caller's own colour does not survive the call.
template <typename T>
void printBold(raw_ostream &OS, const T &Text,
               raw_ostream::Colors Color = raw_ostream::SAVEDCOLOR) {
  OS.changeColor(Color, /*Bold=*/true);
  OS << Text;
  OS.resetColor();
}

/// A right-hand label and its value, the value only when it has one.
void printLabelled(raw_ostream &OS, StringRef Label, StringRef Value) {
  // Ends the row. The space belongs to the value, so a label without one leaves no trailing blank.
  OS << Label;
  if (!Value.empty())
    OS << ' ' << Value;
  OS << '\n';
}

// Explains the fields in nearly the order in which printCheckInfo writes them. The texts are
// fixed, so a changed field, level or priority there has to be carried over here by hand.
void printLegend(raw_ostream &OS) {
  auto Item = [&](StringRef Label, StringRef Text) {
    OS << "  - ";
    printBold(OS, Label);
    OS << Text << '\n';
  };
  OS << "\nLEGEND\n\n";
  Item("Category:", " main category of checkers.");
  OS << "      Options: [scalar, control, memory, vector, multi, offload, "
        "other, modern, correctness, security, portability].\n";
  Item("Languages:", " languages where the checkers are applicable.");
  OS << "      Options (multiple): [C, Fortran].\n";
  Item("Target hardware:", " main generic target architecture bindings.");
  OS << "      Options (multiple): [mcu, cpu, gpu].\n";
  Item("Priority:",
       " priority of each checker. This defines how the checkers are ordered "
       "in the Talvo checks report. It also allows the user to filter out "
       "checkers of lower priorities. This checker prioritization system was "
       "defined by the SEI CERT-C standard and it was implemented in Talvo. "
       "The priority of a given checker X is calculated as follows:");
  // For example, Likely(3) times Medium(2) times Low severity(1) gives P6, which the level table
  // below puts in L2.
  OS << "      ";
  printBold(OS, "priority(X) = likelihood(X) * remediation_cost(X) * "
                "severity(X)");
  // Three factors from 1 to 3 can only give 1, 2, 3, 4, 6, 8, 9, 12, 18 or 27; P0 is listed
  // besides these products.
  OS << "\n      Possible Priority values: [P0, P1, P2, P3, P4, P6, P8, P9, "
        "P12, P18, P27].\n";
  Item("Level:", " generalization of priority values. The level L1 groups the "
                 "higher priority checkers.");
  OS << "      Breakdown of level values:\n"
        "        L1 = [ P12 | P18 | P27 ]\n"
        "        L2 = [ P6  | P8  | P9  ]\n"
        "        L3 = [ P1  | P2  | P3 | P4 ]\n"
        "        L4 = [ P0 ]\n";
  Item("Likelihood:", " probability that the fix proposed by the checker will "
                      "achieve a performance improvement.");
  OS << "      Particular case of \"quality\" category checkers: probability "
        "that the fix will improve the quality of the code.\n"
        "      Options: [Likely(3), Probable(2), Unlikely(1)].\n";
  Item("Remediation cost:",
       " estimated effort required for implementing the proposed fix.");
  OS << "      Options: [Low(3), Medium(2), High(1)].\n";
  Item("Severity:", " potential performance benefit if the fix is applied.");
  OS << "      Particular case of \"quality\" category checkers: severity of "
        "the identified issue that breaks compliance with programming "
        "standards, severity of the race condition / memory management "
        "issues, etc.\n"
        "      Options: [High(3), Medium(2), Low(1)].\n";
  Item("CWE:", " https://cwe.mitre.org/data/definitions/");
  Item("SEI CERT C:", " https://wiki.sei.cmu.edu/confluence/display/c/"
                      "SEI+CERT+C+Coding+Standard");
  Item("SEI CERT C++:", " https://wiki.sei.cmu.edu/confluence/pages/"
                        "viewpage.action?pageId=88046682");
  Item("ISO/IEC 24772-8:",
       " https://wg5-fortran.org/N2201-N2250/N2221.pdf");
}

} // namespace

// Filters by the tag hierarchy, and a tag equal to Group itself counts as a member. Order and
// duplicates of Tags are kept, and the result is empty when nothing lies under Group.
std::string joinTagNamesUnder(CheckTag Group, ArrayRef<CheckTag> Tags,
                              bool LowerCase) {
  std::string Text;
  for (CheckTag Tag : Tags) {
    if (!libzq_CheckTag_isTagAncestorOfOrEqual(Group, Tag))
      continue;
    // Testing the text and not the index puts a comma only between kept names, however many tags
    // were skipped before the first.
    if (!Text.empty())
      Text += ", ";
    StringRef Name = getCheckTagName(Tag);
    Text += LowerCase ? Name.lower() : Name.upper();
  }
  return Text;
}

// Writes one entry: the wrapped title, then rows of two halves. In a filled row the right half
// starts 51 columns after the indent, so each label's length and its pad width add up to that:
// "Languages: " is 11 plus 40, "Priority and level: " is 20 plus 31, "Target hardware: " is 17
// plus 34. Pads are minimum widths; a longer value is not cut but pushes the right half along.
void printCheckInfo(raw_ostream &OS, ZQCheckID Id, StringRef TextId,
                    StringRef Title, StringRef Languages, uint32_t Likelihood,
                    uint32_t RemediationCost, uint32_t Severity,
                    ArrayRef<CheckTag> Tags) {
  std::string Prefix = formatv("  {0}: ", TextId).str();
  // Two leading spaces, the colon and the space after it make the 4, so the rows start under the
  // title: a TextId of 6 characters gives an indent of 10.
  std::string Indent(TextId.size() + 4, ' ');

  SmallVector<StringRef, 8> Lines = wrapText(Title, TitleWidth);
  StringRef First = Lines.empty() ? StringRef() : Lines.front();
  OS << Prefix;
  // Only excluded entries are padded, since only they have something to align after the title; the
  // others end without trailing blanks.
  if (libzq_CheckID_isTaggedWith(Id, tags::ExcludedByDefault))
    OS << formatv("{0,-95}{1}", First, " (E)");
  else
    OS << First;
  OS << '\n';
  for (StringRef Line : ArrayRef(Lines).drop_front())
    OS.indent(Prefix.size()) << Line << '\n';

  std::string Category = categoryText(Id);
  OS << Indent << "Category:";
  if (!Category.empty())
    OS << ' ';
  // The padding is applied to the text before printBold adds colour codes around it, so the codes
  // do not count towards the width.
  printBold(OS, formatv("{0,-40}", Category));
  printLabelled(OS, " Likelihood:",
                getLikelihoodName(static_cast<talvo::Likelihood>(Likelihood)));

  OS << Indent << "Languages: ";
  printBold(OS, formatv("{0,-40}", Languages));
  printLabelled(OS, "Remediation cost:",
                getRemediationCostName(
                    static_cast<talvo::RemediationCost>(RemediationCost)));

  // Priority and level are looked up by id and not computed from the three factors passed in, so a
  // caller that passes other factors does not change them.
  unsigned Priority = getCheckPriority(Id);
  CheckLevel Level = getCheckLevel(Id);
  raw_ostream::Colors LevelColor = Level == CheckLevel::L1   ? raw_ostream::RED
                                   : Level == CheckLevel::L2 ? raw_ostream::YELLOW
                                                             : raw_ostream::GREEN;
  OS << Indent << "Priority and level: ";
  // The inner text is built first and padded as a whole: "P12 (L1)" has 8 characters and gets 23
  // spaces.
  printBold(OS,
            formatv("{0, -31}", formatv("P{0} (L{1})", Priority,
                                        static_cast<uint32_t>(Level))
                                    .str()),
            LevelColor);
  printLabelled(OS, "Severity:",
                getCheckSeverityName(static_cast<CheckSeverity>(Severity)));

  // Hardware names are printed in lower case, as the legend spells them; the standards entries
  // below are in upper case.
  OS << Indent << "Target hardware: "
     << formatv("{0, -34}", joinTagNamesUnder(tags::Hardware, Tags, true))
     << "Scope: " << getCheckScopeName(Id) << '\n';
  OS << Indent << "CWE: "
     << formatv("{0,-45}", joinTagNamesUnder(tags::CWE, Tags, false));
  printLabelled(OS, " SEI CERT C:",
                joinTagNamesUnder(tags::SeiCertC, Tags, false));
  OS << Indent << "SEI CERT C++: "
     << formatv("{0,-36}", joinTagNamesUnder(tags::SeiCertCpp, Tags, false));
  printLabelled(OS, " ISO/IEC 24772-8:",
                joinTagNamesUnder(tags::ISO, Tags, false));
}

// Entries are first collected in a buffer, one range at a time, so that a heading is written only
// when its range has something to show.
int listAvailableChecks(uint32_t Flags, ColorMode Colors,
                        ArrayRef<CheckTag> CategoryTags, raw_ostream &OS) {
  StringMap<CheckTag> ByName = tagsByName();
  // Text passes from Entries, which handles colour, into Buffer, which holds it back from OS.
  // Buffering is switched on before anything is written.
  raw_toggleable_buffer_ostream Buffer(OS);
  Buffer.setBuffering(true);
  raw_colored_ostream Entries(Buffer, Colors);

  // Both ends of the range are included. An empty CategoryTags means no filter.
  auto ListRange = [&](ZQCheckID From, ZQCheckID To) {
    for (ZQCheckID Id = From; Id <= To; ++Id) {
      if (!CategoryTags.empty() && !carriesAnyTag(Id, CategoryTags))
        continue;
      // A null text id is replaced by "", because the parameter is a StringRef built from the
      // pointer.
      const char *TextId = libzq_CheckID_getTextID(Id);
      printCheckInfo(Entries, Id, TextId ? TextId : "", getCheckTitle(Id),
                     getCheckLanguages(Id),
                     static_cast<uint32_t>(getCheckLikelihood(Id)),
                     static_cast<uint32_t>(getCheckRemediationCost(Id)),
                     static_cast<uint32_t>(getCheckSeverity(Id)),
                     listingTags(Id, ByName));
    }
    // Pushes out what Entries may still hold, so that the getBuffer() calls after each range see
    // the complete text.
    Entries.flush();
  };

  bool Listed = false;
  ListRange(1, FirstRemark - 1);
  if (!Buffer.getBuffer().empty()) {
    OS << "Available checks:\n" << Buffer.getBuffer();
    // Without this the checks would be printed again under the remarks heading, and the emptiness
    // test for remarks would always fail to notice an empty range.
    Buffer.clearBuffer();
    Listed = true;
  }
  ListRange(FirstRemark, LastCheckID);
  if (!Buffer.getBuffer().empty()) {
    OS << "\nAvailable remarks:\n" << Buffer.getBuffer();
    Buffer.clearBuffer();
    Listed = true;
  }
  // A filter that matches nothing prints neither the note nor the legend, and still counts as
  // success.
  if (!Listed)
    return 0;
  OS << "\nItems marked with '(E)' are excluded by default. You can reinclude "
        "them using '"
     << getOptionSpelling(OptionID::IncludeCategories) << " all'.\n";
  // Written straight to OS, after both ranges have been copied there, so the legend comes last.
  if (Flags & ArgumentFlag::Legends)
    printLegend(OS);
  return 0;
}

} // namespace talvo
