/*
 * Turns the text of a compiler's vectorization report into two maps keyed by source position: the
 * message text and the list of statuses. parseVectorizationReport picks one of three parsers by
 * compiler kind. Two of them judge each line alone, match it against a regex and hand classified
 * lines to record. The Intel one follows nested loop blocks with a stack and holds text back until
 * a loop ends. Paths are made absolute before positions become keys.
 */
#include "compilers/VectorizationReportParser.h"

#include "support/FilePosition.h"
#include "support/PathCompare.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/Twine.h"
#include "llvm/Support/Regex.h"

using namespace llvm;

namespace talvo {

namespace {

constexpr StringLiteral Whitespace = " \t\n\v\f\r";

bool isBlank(StringRef Line) {
  return Line.find_first_not_of(Whitespace) == StringRef::npos;
}

/// Calls Fn for every line of Text: lines end at "\n", and text after the
/// last "\n" is a last line of its own.
template <typename Fn> void forEachLine(StringRef Text, Fn Callback) {
  // Text that ends in "\n" gives no extra empty line, but empty lines in between are passed on:
  // "a\n\nb" gives "a", "" and "b".
  while (!Text.empty()) {
    auto [Line, Rest] = Text.split('\n');
    Callback(Line);
    Text = Rest;
  }
}

void makePathAbsolute(FilePosition &Position, StringRef BaseDirectory) {
  Position.path = makeAbsolutePath(Position.path, BaseDirectory);
}

// Appends to both maps, so several messages at one position pile up in report order. That order
// matters, because combining statuses of equal rank keeps the earliest.
void record(VectorizationReportMaps &Maps, const FilePosition &Position,
            StringRef Line, VectorizationStatus Status) {
  std::string &Text = Maps.messages[Position];
  Text += Line;
  Text += '\n';
  Maps.statuses[Position].push_back(Status);
}

/// One loop of an Intel report between its LOOP BEGIN and LOOP END lines.
struct OpenLoop {
  std::optional<FilePosition> position;
  /// Report lines gathered since the last flush, each ended by "\n".
  std::string text;
  /// Remarks of this loop that were classified.
  uint64_t count = 0;
};

} // namespace

std::optional<FilePosition> parseReportPosition(StringRef File, StringRef Line,
                                                StringRef Column) {
  // File "a.c", line "12" and column "5" become "a.c:12:5"; an empty column gives "a.c:12".
  std::string Text = (File + ":" + Line).str();
  if (!Column.empty())
    Text += (":" + Column).str();
  return parseFilePosition(Text);
}

VectorizationReportMaps parseLocationPrefixedReport(StringRef Text,
                                                    StringRef BaseDirectory) {
  // For "a.c:12:5: message", group 1 is "a.c:12:5" and group 3 is "message"; group 2 only serves
  // the repetition.
  static const Regex LinePattern("^(.+(:[0-9]+){1,2}): (.+)$");
  VectorizationReportMaps Maps;
  forEachLine(Text, [&](StringRef Line) {
    SmallVector<StringRef, 4> Groups;
    if (isBlank(Line) || !LinePattern.match(Line, &Groups))
      return;
    std::optional<FilePosition> Position = parseFilePosition(Groups[1]);
    if (!Position)
      return;
    makePathAbsolute(*Position, BaseDirectory);
    VectorizationStatus Status = classifyVectorizationMessage(Groups[3]);
    if (Status != VectorizationStatus::NotApplicable)
      record(Maps, *Position, Line, Status);
  });
  return Maps;
}

VectorizationReportMaps parseParenthesizedReport(StringRef Text,
                                                 StringRef BaseDirectory) {
  static const Regex LinePattern("^(.+)\\(([0-9]+)(,[0-9]+)?\\) ?: (.+)$");
  VectorizationReportMaps Maps;
  forEachLine(Text, [&](StringRef Line) {
    SmallVector<StringRef, 5> Groups;
    if (isBlank(Line) || !LinePattern.match(Line, &Groups))
      return;
    std::string File = makeAbsolutePath(Groups[1], BaseDirectory);
    // Group 3 still holds its comma, as in ",5", and is empty when the report gives no column.
    StringRef Column = Groups[3].empty() ? StringRef() : Groups[3].drop_front();
    std::optional<FilePosition> Position =
        parseReportPosition(File, Groups[2], Column);
    if (!Position)
      return;
    VectorizationStatus Status = classifyVectorizationMessage(Groups[4]);
    if (Status != VectorizationStatus::NotApplicable)
      record(Maps, *Position, Line, Status);
  });
  return Maps;
}

VectorizationReportMaps parseIntelOptReport(StringRef Text,
                                            StringRef BaseDirectory,
                                            bool SpacedForm) {
  Regex LoopStart(SpacedForm
                      ? "LOOP BEGIN at ([^\\(]+) \\(([0-9]+)(, ([0-9]+))?"
                      : "LOOP BEGIN at ([^\\(]+)\\(([0-9]+)(,([0-9]+))?");
  VectorizationReportMaps Maps;
  // Open loops, outermost first; the back is the loop that the current line belongs to.
  SmallVector<OpenLoop, 4> Stack;
  bool GaveUp = false;

  auto handleLine = [&](StringRef Line) {
    SmallVector<StringRef, 5> Groups;
    if (LoopStart.match(Line, &Groups)) {
      std::optional<FilePosition> Position =
          parseReportPosition(Groups[1], Groups[2], Groups[4]);
      // Returning false makes the whole report count as unreadable.
      if (!Position)
        return false;
      makePathAbsolute(*Position, BaseDirectory);
      Stack.push_back({std::move(Position), (Line + "\n").str(), 0});
      return true;
    }
    // A loop start without a readable position is still pushed, so that its LOOP END pops this
    // entry and not the enclosing loop.
    if (Line.starts_with("LOOP BEGIN")) {
      Stack.push_back({std::nullopt, "", 0});
      return true;
    }
    if (Line.contains("LOOP END")) {
      if (Stack.empty())
        return false;
      OpenLoop &Top = Stack.back();
      if (Top.position && Top.count > 0) {
        // Flush what every enclosing loop gathered so far, so that each
        // loop's text reaches the map in report order.
        for (OpenLoop &Loop : Stack) {
          if (!Loop.position)
            continue;
          std::string &Message = Maps.messages[*Loop.position];
          Message += Loop.text;
          Message += '\n';
          // Emptied so that a later flush, by a sibling or by the enclosing loop, does not write
          // the same lines again.
          Loop.text.clear();
        }
        // Copied first, because pop_back destroys the entry that owns the position.
        FilePosition Ending = *Stack.back().position;
        Stack.pop_back();
        std::string &Message = Maps.messages[Ending];
        Message += Line;
        Message += '\n';
      } else {
        // Text not flushed by now is dropped together with the loop.
        Stack.pop_back();
      }
      return true;
    }
    if (Stack.empty() || !Stack.back().position)
      return true;
    OpenLoop &Top = Stack.back();
    // Gathered text ends in "\n", so empty lines are skipped; only right after a flush, when the
    // text is empty, is one kept.
    if (!(Line.empty() && !Top.text.empty() && Top.text.back() == '\n')) {
      Top.text += Line;
      Top.text += '\n';
    }
    // Nested loops indent their remarks, so the blanks are trimmed before classifying. The status
    // enters the map at once, while the text waits for a LOOP END.
    VectorizationStatus Status =
        classifyVectorizationMessage(Line.trim(" \t"));
    if (Status != VectorizationStatus::NotApplicable) {
      ++Top.count;
      Maps.statuses[*Top.position].push_back(Status);
    }
    return true;
  };

  forEachLine(Text, [&](StringRef Line) {
    // forEachLine cannot stop early, so the flag skips the remaining lines.
    if (!GaveUp && !handleLine(Line))
      GaveUp = true;
  });
  // A loop left open at the end also discards everything, including statuses already stored.
  if (GaveUp || !Stack.empty())
    return {};
  return Maps;
}

VectorizationReportMaps parseVectorizationReport(SupportedCompilerKind Kind,
                                                 StringRef Text,
                                                 StringRef BaseDirectory) {
  using K = SupportedCompilerKind;
  switch (Kind) {
  case K::Clang:
  case K::ClangCxx:
  case K::AppleClang:
  case K::AppleClangCxx:
  case K::Gcc:
  case K::Gxx:
  case K::Gfortran:
    return parseLocationPrefixedReport(Text, BaseDirectory);
  case K::ClangCl:
  case K::Cl:
    return parseParenthesizedReport(Text, BaseDirectory);
  case K::Icc:
  case K::Icpc:
  case K::Ifort:
    return parseIntelOptReport(Text, BaseDirectory, /*SpacedForm=*/false);
  case K::Icx:
  case K::Icpx:
  case K::Ifx:
    return parseIntelOptReport(Text, BaseDirectory, /*SpacedForm=*/true);
  default:
    return {};
  }
}

} // namespace talvo
