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

} // namespace talvo::format
