/*
 * Renders check records as text for terminals, logs and snippets. A full entry starts with a
 * headline of position, check id, level and title; in verbose mode the related source lines,
 * suggestion, documentation links and fixes follow. An Escape flag, taken from the output stream
 * unless the caller gives it, is handed down to the helpers that print source and library text.
 * Source lines are fetched through a cache that the caller supplies. Nesting is kept in the
 * stream's level, so each increment needs its matching decrement. Separate functions print compact
 * lists of check ids with their counts.
 */
#include "reports/CheckPrinter.h"

#include "checks/CheckCatalogue.h"
#include "checks/CheckTags.h"
#include "reports/Suggestions.h"
#include "support/DisplayNames.h"
#include "support/PathCompare.h"
#include "support/TerminalText.h"

#include "BuildSettings.h"

#include "zq/Checks.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringMap.h"

using namespace llvm;

namespace talvo {

namespace {

// Shared by printSourceLine and makeSourceSnippet, so an unreadable line looks the same in entries
// and snippets.
constexpr StringRef UnrecoverableLine = "<<unable to recover source line>>";

raw_ostream::Colors getLevelColor(CheckLevel Level) {
  switch (Level) {
  case CheckLevel::L1:
    return raw_ostream::RED;
  case CheckLevel::L2:
    return raw_ostream::YELLOW;
  default:
    return raw_ostream::GREEN;
  }
}

/// The CWE tags of a check, in the library's order.
SmallVector<CheckTag, 2> getCweTags(ZQCheckID Id) {
  SmallVector<CheckTag, 2> Tags;
  // A null list counts as a check without CWE tags and needs no release.
  ZQOpaqueCheckTagList *List = libzq_CheckID_getCWEs(Id);
  if (!List)
    return Tags;
  for (unsigned I = 0, E = libzq_CheckTagList_size(List); I != E; ++I)
    Tags.push_back(libzq_CheckTagList_get(List, I));
  // The list is released only after its tags have been copied into Tags.
  libzq_CheckTagList_dispose(List);
  return Tags;
}

/// Text from sources and the analysis library; Escape when it goes to a
/// terminal.
void printEngineText(raw_ostream &OS, StringRef Text, bool Escape) {
  printControlSafe(OS, Text, Escape);
}

void printSourceLine(raw_ostream &OS, SourceLineCache &Cache,
                     const FilePosition &Position, bool Escape) {
  std::optional<std::string> Line = getSourceLine(Cache, Position);
  if (!Line) {
    // The placeholder stands alone, without the line number that a readable line gets.
    OS << UnrecoverableLine << '\n';
    return;
  }
  OS << Position.getLine() << ": ";
  printEngineText(OS, *Line, Escape);
  OS << '\n';
}

void printSuggestionText(raw_indented_ostream &OS, const CheckRecord &Record,
                         bool Escape) {
  if (!Record.suggestion)
    return;
  OS << "Suggestion: ";
  printEngineText(OS, *Record.suggestion, Escape);
  OS << '\n';
}

void printAutoFixLines(raw_indented_ostream &OS, const CheckRecord &Record,
                       bool Escape) {
  OS << "AutoFix";
  // The entries are alternatives, not successive lines of one fix, so the hint appears as soon as
  // there are two.
  if (Record.autoFixLines.size() > 1)
    OS << " (choose one option)";
  OS << ":\n";
  ++OS.level;
  for (const std::string &Line : Record.autoFixLines) {
    printEngineText(OS, Line, Escape);
    OS << '\n';
  }
  --OS.level;
}

void printRelatedLines(const RelatedCode &Code, raw_indented_ostream &OS,
                       SourceLineCache &Cache, bool Escape) {
  // Group members are pointers into Positions, so this vector must stay unchanged until the
  // printing is done.
  SmallVector<FilePosition, 4> Positions = sortUniquePositions(Code.lines);
  StringMap<size_t> GroupIndex;
  SmallVector<std::pair<std::string, SmallVector<const FilePosition *, 4>>, 2>
      Groups;
  for (const FilePosition &Position : Positions) {
    // Groups.size() is the index the new group is about to get. For a known path try_emplace keeps
    // the stored index instead. With a.c:3, a.c:9 and b.c:1 the groups are a.c with two lines and
    // b.c with one, in order of first appearance, which iterating the StringMap would not
    // guarantee.
    auto [It, Inserted] =
        GroupIndex.try_emplace(Position.getPath(), Groups.size());
    if (Inserted)
      Groups.push_back({Position.getPath().str(), {}});
    Groups[It->second].second.push_back(&Position);
  }
  // Lines from a single file need no path heading. Without any positions neither this branch nor
  // the loop below prints anything.
  if (Groups.size() == 1) {
    for (const FilePosition *Position : Groups.front().second)
      printSourceLine(OS, Cache, *Position, Escape);
    return;
  }
  for (const auto &[Path, Members] : Groups) {
    OS << "- ";
    printEngineText(OS, Path, Escape);
    OS << ":\n";
    ++OS.level;
    for (const FilePosition *Position : Members)
      printSourceLine(OS, Cache, *Position, Escape);
    --OS.level;
  }
}

} // namespace

void printCheckEntry(const CheckRecord &Record, raw_indented_ostream &OS,
                     SourceLineCache &Cache, bool Verbose, bool SastTags) {
  printCheckEntry(Record, OS, Cache, Verbose, SastTags, isTerminalOutput(OS));
}

void printCheckEntry(const CheckRecord &Record, raw_indented_ostream &OS,
                     SourceLineCache &Cache, bool Verbose, bool SastTags,
                     bool Escape) {
  SmallString<256> Position;
  raw_svector_ostream PositionOS(Position);
  // The record must have at least one position, since front() on an empty list is undefined. The
  // position is first written to a buffer so that its text can pass through printEngineText.
  Record.positions.front().print(PositionOS);
  printEngineText(OS, Position, Escape);
  OS << " [";
  printBold(OS, raw_ostream::GREEN, getCheckTextId(Record.checkId));
  OS << "] ";
  if (SastTags) {
    for (CheckTag Tag : getCweTags(Record.checkId)) {
      OS << '[';
      printBold(OS, raw_ostream::GREEN, getCheckTagName(Tag));
      OS << "] ";
    }
  }
  CheckLevel Level = getCheckLevel(Record.checkId);
  OS << "(level: ";
  printBold(OS, getLevelColor(Level), getCheckLevelName(Level));
  OS << "): ";
  printBold(OS, raw_ostream::SAVEDCOLOR, Record.title);
  OS << '\n';
  // Without Verbose the entry is just the headline, and the cache is not touched.
  if (!Verbose)
    return;
  ++OS.level;
  for (const RelatedCode &Code : Record.relatedCodes) {
    printEngineText(OS, Code.subtitle, Escape);
    // A subtitle without lines stands as a plain remark; the colon is kept for those that
    // introduce code.
    if (Code.lines.empty()) {
      OS << '\n';
      continue;
    }
    OS << ":\n";
    ++OS.level;
    printRelatedLines(Code, OS, Cache, Escape);
    --OS.level;
  }
  printSuggestionText(OS, Record, Escape);
  OS << "Documentation:\n";
  ++OS.level;
  OS << makeDocumentationText(Record, SastTags);
  --OS.level;
  // makeDocumentationText puts line feeds only between links, so the last one is ended here.
  OS << '\n';
  if (!Record.autoFixLines.empty())
    printAutoFixLines(OS, Record, Escape);
  --OS.level;
}

void printCheckMessage(const CheckRecord &Record, raw_indented_ostream &OS) {
  // The message goes into SARIF logs: the text stays as it is.
  OS << Record.title << '\n';
  ++OS.level;
  printSuggestionText(OS, Record, /*Escape=*/false);
  if (!Record.autoFixLines.empty())
    printAutoFixLines(OS, Record, /*Escape=*/false);
  --OS.level;
}

void printSuggestion(raw_indented_ostream &OS, const CheckRecord &Record) {
  printSuggestionText(OS, Record, isTerminalOutput(OS));
}

// The heading is printed even when there are no fixes, so a caller that wants no bare heading has
// to test autoFixLines first.
void printAutoFixVariants(raw_indented_ostream &OS, const CheckRecord &Record) {
  printAutoFixLines(OS, Record, isTerminalOutput(OS));
}

// Gives the catalogue link of the check and, with WithCwe, one further link per CWE tag on its own
// line, with no line feed at the end.
std::string makeDocumentationText(const CheckRecord &Record, bool WithCwe) {
  std::string Text = TALVO_CHECKS_CATALOGUE_URL;
  Text += "/Checks/";
  Text += getCheckTextId(Record.checkId);
  if (WithCwe) {
    for (CheckTag Tag : getCweTags(Record.checkId)) {
      Text += '\n';
      Text += TALVO_CWE_SITE_URL;
      Text += "/data/definitions/";
      // Cuts the three-character prefix, so a name such as CWE457 leads to 457.html. The name must
      // have at least three characters.
      Text += getCheckTagName(Tag).drop_front(3);
      Text += ".html";
    }
  }
  return Text;
}

SmallVector<FilePosition, 4>
sortUniquePositions(ArrayRef<RelatedCodeLine> Lines) {
  SmallVector<FilePosition, 4> Positions;
  for (const RelatedCodeLine &Line : Lines)
    Positions.push_back(Line.position);
  llvm::stable_sort(Positions, [](const FilePosition &A, const FilePosition &B) {
    return A.isBefore(B);
  });
  SmallVector<FilePosition, 4> Unique;
  for (FilePosition &Position : Positions) {
    // Compares only with the last position kept, which relies on the sort having put positions of
    // the same file and line side by side.
    if (!Unique.empty() && Unique.back().getLine() == Position.getLine() &&
        isSamePath(Unique.back().getPath(), Position.getPath()))
      continue;
    Unique.push_back(std::move(Position));
  }
  return Unique;
}

void printRelatedCode(const RelatedCode &Code, raw_indented_ostream &OS,
                      SourceLineCache &Cache) {
  printRelatedLines(Code, OS, Cache, isTerminalOutput(OS));
}

// Yields one entry per distinct line, without line numbers or escaping. An unreadable line becomes
// the placeholder rather than being dropped, so the entries still match the sorted positions one
// to one.
std::vector<std::string> makeSourceSnippet(ArrayRef<RelatedCodeLine> Lines,
                                           SourceLineCache &Cache) {
  std::vector<std::string> Snippet;
  for (const FilePosition &Position : sortUniquePositions(Lines))
    Snippet.push_back(
        getSourceLine(Cache, Position).value_or(UnrecoverableLine.str()));
  return Snippet;
}

void printCheckId(raw_ostream &OS, ColorMode Colors, ZQCheckID Id,
                  unsigned Count) {
  CheckLevel Level = getCheckLevel(Id);
  // A level outside L1 to L4 writes nothing, not even the id.
  if (Level < CheckLevel::L1 || Level > CheckLevel::L4)
    return;
  raw_colored_ostream Colored(OS, Colors);
  // In Auto mode the decision is taken from OS, the stream that finally receives the text, rather
  // than from the wrapper.
  if (Colors == ColorMode::Auto)
    Colored.enable_colors(OS.colors_enabled());
  Colored.changeColor(getLevelColor(Level), /*Bold=*/true);
  Colored << getCheckTextId(Id) << '(' << Count << ')';
  // Ends the colour here so that the separator and later text on OS do not inherit it.
  Colored.resetColor();
}

namespace {

// Sorts List in place, so the callers hand over a copy of their counts. With ByIdentifier the
// order of the given list stays as it is.
void printCheckPairs(raw_ostream &OS, ColorMode Colors,
                     SmallVectorImpl<std::pair<ZQCheckID, unsigned>> &List,
                     bool ByIdentifier) {
  if (!ByIdentifier)
    llvm::stable_sort(List, [](const auto &A, const auto &B) {
      // Priority depends on both ids and both counts; pairs that compare equal keep their incoming
      // order.
      return compareChecksByPriority(A.first, B.first, A.second, B.second);
    });
  ListSeparator Separator(", ");
  for (const auto &[Id, Count] : List) {
    // ListSeparator yields an empty string the first time and ", " afterwards, so no comma leads
    // the list.
    OS << Separator;
    printCheckId(OS, Colors, Id, Count);
  }
}

} // namespace

void printCheckList(raw_ostream &OS, ColorMode Colors,
                    const std::map<ZQCheckID, unsigned> &Counts,
                    bool ByIdentifier) {
  // A std::map cannot be reordered, hence the copy. It arrives in ascending id order, which is
  // what ByIdentifier shows.
  SmallVector<std::pair<ZQCheckID, unsigned>, 8> List(Counts.begin(),
                                                      Counts.end());
  printCheckPairs(OS, Colors, List, ByIdentifier);
}

void printCheckList(raw_ostream &OS, ColorMode Colors,
                    const CheckCounts &Counts, bool ByIdentifier) {
  // The copy follows the iteration order of Counts, and that order is what ByIdentifier prints.
  SmallVector<std::pair<ZQCheckID, unsigned>, 8> List(Counts.begin(),
                                                      Counts.end());
  printCheckPairs(OS, Colors, List, ByIdentifier);
}

} // namespace talvo
