/*
 * Applies the pending edits to the source in one forward walk, copying the unedited text between
 * edits and putting in each edit's text. One function writes the result and collects the fixed
 * issues; the other replays the same walk without writing, to map output lines back to source
 * lines. Both keep the end of the last applied edit and skip edits that begin before it, so the
 * two walks must stay in step.
 */
#include "format/edits/EditedOutput.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/PrettyStackTrace.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// Names the file and the edit being written in a crash report. The text
/// is made only when a crash prints it, not for every edit.
class WritingEditEntry final : public PrettyStackTraceEntry {
public:
  // Last is held by reference, so a crash report shows the writer's current offset; the variable
  // must outlive this entry.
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
    // After an edit of [4, 10), one that begins at 8 is dropped along with its issues, while one
    // that begins at 10 is still applied.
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
  Note.reset();
  // An edit may end at or past the end of the text; drop_front must not be given more than the
  // size.
  if (Last < Text.size())
    OS << Text.drop_front(Last);
  for (IssueHandle Issue : Editor.getAlreadyFixedIssues())
    Fixed.insert(Issue);
  return Fixed;
}

std::vector<uint32_t> findOriginalLines(Editor &Editor,
                                        ArrayRef<uint32_t> OutputLines) {
  StringRef Text = Editor.getText();
  std::vector<uint32_t> Found(OutputLines.size(), 0);
  // The wanted lines in order, each with its place in the answer.
  SmallVector<std::pair<uint32_t, size_t>, 0> Wanted;
  for (size_t I = 0; I < OutputLines.size(); ++I) {
    if (OutputLines[I] <= 1)
      Found[I] = 1;
    else
      Wanted.push_back({OutputLines[I], I});
  }
  // Sorting lets one forward walk answer all requests; the stored index puts each answer back in
  // the caller's order.
  llvm::sort(Wanted);
  size_t Next = 0;
  // The line of an offset of the text, counted on as the walk goes on.
  uint64_t Counted = 0;
  uint32_t CountedLine = 1;
  // Counts only the newlines since the previous call, so offsets must come in ascending order; a
  // smaller one gets the line already reached.
  auto LineAt = [&](uint64_t Offset) {
    Offset = std::min<uint64_t>(Offset, Text.size());
    CountedLine += Text.slice(Counted, Offset).count('\n');
    Counted = std::max(Counted, Offset);
    return CountedLine;
  };
  uint32_t Line = 1;
  // Walks a piece of the edited text; true once every wanted line is found.
  auto Walk = [&](StringRef Piece, auto OriginOf) {
    for (size_t At = Piece.find('\n');
         At != StringRef::npos && Next < Wanted.size();
         At = Piece.find('\n', At + 1)) {
      ++Line;
      // The same line may be asked for more than once, so each matching entry is filled. The new
      // line starts just after the break, at At + 1.
      for (; Next < Wanted.size() && Wanted[Next].first == Line; ++Next)
        Found[Wanted[Next].second] = OriginOf(At + 1);
    }
    return Next == Wanted.size();
  };
  uint64_t Last = 0;
  for (const TextEdit &Edit : Editor.edits()) {
    if (Next == Wanted.size())
      return Found;
    if (Edit.begin < Last)
      continue;
    uint64_t From = std::min<uint64_t>(Last, Text.size());
    uint64_t To = std::min<uint64_t>(Edit.begin, Text.size());
    if (Walk(Text.slice(From, To),
             [&](size_t At) { return LineAt(From + At); }))
      return Found;
    if (Walk(Edit.text, [&](size_t) { return LineAt(Edit.begin); }))
      return Found;
    Last = Edit.end;
  }
  uint64_t From = std::min<uint64_t>(Last, Text.size());
  if (Walk(Text.drop_front(From),
           [&](size_t At) { return LineAt(From + At); }))
    return Found;
  uint32_t End = LineAt(Text.size());
  // Lines beyond the end of the edited text get the last source line.
  for (; Next < Wanted.size(); ++Next)
    Found[Wanted[Next].second] = End;
  return Found;
}

uint32_t findOriginalLine(Editor &Editor, uint32_t OutputLine) {
  // The single line converts to a one-element ArrayRef, so the answer has exactly one entry.
  return findOriginalLines(Editor, OutputLine).front();
}

} // namespace talvo::format
