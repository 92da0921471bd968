/*
 * Finds and formats single lines of a loaded file. The first lookup scans the text once for line
 * ends, and later ones index that table. printSourceLine builds on formatSourceLine, which builds
 * on getSourceLineText, and absence passes up through them as nullopt until the placeholder is
 * written.
 */
#include "support/SourceFileText.h"
#include "support/RegularFile.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Format.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo {

const std::vector<uint64_t> &SourceFileText::getLineEnds() {
  if (!lineEnds) {
    std::vector<uint64_t> Ends;
    StringRef Text = getText();
    for (size_t I = 0, E = Text.size(); I != E; ++I)
      if (Text[I] == '\n')
        Ends.push_back(I);
    // A last line without a line feed still counts: "a\nbc" has the ends 1 and 4. An empty text
    // has no lines at all.
    if (!Text.empty() && Text.back() != '\n')
      Ends.push_back(Text.size());
    lineEnds = std::move(Ends);
  }
  return *lineEnds;
}

ErrorOr<SourceFileText> loadSourceFileText(StringRef Path) {
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(Path, SourceFileSizeLimit);
  if (!Buffer)
    return errorToErrorCode(Buffer.takeError());
  return SourceFileText(std::move(*Buffer), Path.str());
}

// The result points into File's buffer and must not outlive it. A carriage return before the line
// feed stays in the text.
std::optional<StringRef> getSourceLineText(SourceFileText &File,
                                           uint32_t Line) {
  const std::vector<uint64_t> &Ends = File.getLineEnds();
  if (Line == 0 || Line > Ends.size())
    return std::nullopt;
  uint64_t Begin = Line == 1 ? 0 : Ends[Line - 2] + 1;
  return File.getText().slice(Begin, Ends[Line - 1]);
}

std::optional<std::string> formatSourceLine(SourceFileText &File,
                                            uint32_t Line, StringRef Prefix,
                                            uint32_t Width) {
  std::optional<StringRef> Text = getSourceLineText(File, Line);
  if (!Text)
    return std::nullopt;
  std::string Result;
  raw_string_ostream OS(Result);
  OS << Prefix << right_justify(utostr(Line), Width) << ": " << *Text;
  return Result;
}

void printSourceLine(SourceFileText &File, raw_ostream &OS, uint32_t Line,
                     StringRef Prefix, uint32_t Width) {
  if (std::optional<std::string> Formatted =
          formatSourceLine(File, Line, Prefix, Width))
    OS << *Formatted << '\n';
  else
    OS << "<<unable to recover source line>>\n";
}

} // namespace talvo
