/*
 * Applies the pending edits to the original text as a stream, and maps a line of that output back
 * to the original. Both functions walk the edits in list order, taking the unedited text since the
 * last edit and then the edit's own text. They skip overlapping edits by the same test, which must
 * stay the same in both or the line mapping no longer fits the output.
 */
#include "format/EditedOutput.h"

#include "llvm/Support/PrettyStackTrace.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Names the file and the edit being written in a crash report. The text
/// is made only when a crash prints it, not for every edit.
class WritingEditEntry final : public PrettyStackTraceEntry {
public:
  // Last is held by reference, so a crash report shows its value at that moment; the variable must
  // outlive this entry.
  WritingEditEntry(StringRef Name, const uint64_t &Last)
      : Name(Name), Last(Last) {}

  void print(raw_ostream &OS) const override {
    OS << "For file '" << Name << "', last written byte was '" << Last
       << "', range '" << (Edit ? Edit->begin : 0) << ':'
       << (Edit ? Edit->end : 0) << "'\n";
  }

  const TextEdit *Edit = nullptr;

private:
  StringRef Name;
  const uint64_t &Last;
};

} // namespace

DenseSet<IssueHandle> writeFormattedOutput(Editor &Editor, raw_ostream &OS) {
  StringRef Text = Editor.getText();
  DenseSet<IssueHandle> Fixed;
  uint64_t Last = 0;
  std::optional<WritingEditEntry> Note;
  for (const TextEdit &Edit : Editor.edits()) {
    if (!Note)
      Note.emplace(Editor.getBufferName(), Last);
    Note->Edit = &Edit;
    // An edit that begins inside an already replaced range is dropped, and its issues are not
    // reported as fixed by it. After an edit of 3 to 8, one at 5 is skipped, while an insertion at
    // 8 still applies.
    if (Edit.begin < Last)
      continue;
    for (IssueHandle Issue : Edit.issues)
      if (Editor.isIssueLive(Issue))
        Fixed.insert(Issue);
    // Both bounds are clamped so that offsets past the end of the text yield an empty or shortened
    // piece.
    uint64_t From = std::min<uint64_t>(Last, Text.size());
    uint64_t To = std::min<uint64_t>(Edit.begin, Text.size());
    OS << Text.slice(From, To) << Edit.text;
    Last = Edit.end;
  }
  Note.reset();
  if (Last < Text.size())
    OS << Text.drop_front(Last);
  for (IssueHandle Issue : Editor.getAlreadyFixedIssues())
    Fixed.insert(Issue);
  return Fixed;
}

uint32_t findOriginalLine(Editor &Editor, uint32_t OutputLine) {
  StringRef Text = Editor.getText();
  auto LineAt = [&](uint64_t Offset) {
    // Counts from the start of the text, which is affordable because it runs once, for the answer.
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
    // Inserted lines have no origin of their own, so they all map to the line where the edit
    // begins.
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
