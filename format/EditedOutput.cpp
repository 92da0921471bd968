#include "format/EditedOutput.h"

#include "llvm/Support/PrettyStackTrace.h"

#include <cinttypes>

using namespace llvm;

namespace talvo::format {

DenseSet<IssueHandle> writeFormattedOutput(Editor &Editor, raw_ostream &OS) {
  StringRef Text = Editor.getText();
  std::string Name = Editor.getBufferName().str();
  DenseSet<IssueHandle> Fixed;
  uint64_t Last = 0;
  for (const TextEdit &Edit : Editor.edits()) {
    PrettyStackTraceFormat Note(
        "For file '%s', last written byte was '%" PRIu64 "', range '%" PRIu64
        ":%" PRIu64 "'",
        Name.c_str(), Last, Edit.begin, Edit.end);
    if (Edit.begin < Last)
      continue;
    for (IssueHandle Issue : Edit.issues)
      if (Editor.isIssueLive(Issue))
        Fixed.insert(Issue);
    uint64_t From = std::min<uint64_t>(Last, Text.size());
    uint64_t To = std::min<uint64_t>(Edit.begin, Text.size());
    OS << Text.slice(From, To) << Edit.text;
    Last = Edit.end;
  }
  if (Last < Text.size())
    OS << Text.drop_front(Last);
  for (IssueHandle Issue : Editor.getAlreadyFixedIssues())
    Fixed.insert(Issue);
  return Fixed;
}

uint32_t findOriginalLine(Editor &Editor, uint32_t OutputLine) {
  StringRef Text = Editor.getText();
  auto LineAt = [&](uint64_t Offset) {
    return static_cast<uint32_t>(
        1 + Text.take_front(std::min<uint64_t>(Offset, Text.size())).count('\n'));
  };
  uint32_t Line = 1;
  // Walks a piece of the edited text; true once the wanted line starts in
  // it, with \p Found set.
  auto Walk = [&](StringRef Piece, auto OriginOf, uint32_t &Found) {
    for (size_t At = Piece.find('\n'); At != StringRef::npos;
         At = Piece.find('\n', At + 1))
      if (++Line == OutputLine) {
        Found = OriginOf(At + 1);
        return true;
      }
    return false;
  };
  if (OutputLine <= 1)
    return 1;
  uint32_t Found = 0;
  uint64_t Last = 0;
  for (const TextEdit &Edit : Editor.edits()) {
    if (Edit.begin < Last)
      continue;
    uint64_t From = std::min<uint64_t>(Last, Text.size());
    uint64_t To = std::min<uint64_t>(Edit.begin, Text.size());
    if (Walk(Text.slice(From, To),
             [&](size_t At) { return LineAt(From + At); }, Found))
      return Found;
    if (Walk(Edit.text, [&](size_t) { return LineAt(Edit.begin); }, Found))
      return Found;
    Last = Edit.end;
  }
  uint64_t From = std::min<uint64_t>(Last, Text.size());
  if (Walk(Text.drop_front(From),
           [&](size_t At) { return LineAt(From + At); }, Found))
    return Found;
  return LineAt(Text.size());
}

} // namespace talvo::format
