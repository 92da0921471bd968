/*
 * Breaks text greedily into lines that point into the caller's buffer, so that buffer must outlive
 * them. Text is cut at line feeds first, and each paragraph then adds at least one line, even when
 * empty.
 */
#include "support/WordWrap.h"

using namespace llvm;

namespace talvo {

static void wrapParagraph(StringRef Paragraph, uint32_t Width,
                          SmallVectorImpl<StringRef> &Lines) {
  const char *LineStart = Paragraph.data();
  size_t LineLength = 0;
  size_t LineIndex = Lines.size();
  Lines.push_back(StringRef(LineStart, 0));
  StringRef Rest = Paragraph;
  while (true) {
    auto [Word, Remainder] = Rest.split(' ');
    const char *WordEnd = Word.data() + Word.size();
    // Measured from the line's start, blanks included: at Width 5, "ab cd ef" reaches 8 at "ef",
    // which opens a new line.
    size_t Candidate = WordEnd - LineStart;
    if (Candidate > Width && LineLength != 0) {
      LineStart = Word.data();
      LineLength = Word.size();
      LineIndex = Lines.size();
      Lines.push_back(Word);
    } else if (Candidate > Width) {
      LineStart = Word.data();
      LineLength = Word.size();
      Lines[LineIndex] = Word;
    } else {
      LineLength = Candidate;
      Lines[LineIndex] = StringRef(LineStart, LineLength);
    }
    if (Word.size() == Rest.size())
      break;
    Rest = Remainder;
  }
}

SmallVector<StringRef, 8> wrapText(StringRef Text, uint32_t Width) {
  SmallVector<StringRef, 8> Lines;
  StringRef Rest = Text;
  while (true) {
    auto [Paragraph, Remainder] = Rest.split('\n');
    wrapParagraph(Paragraph, Width, Lines);
    // A final line feed adds no empty line.
    if (Paragraph.size() == Rest.size() || Remainder.empty())
      break;
    Rest = Remainder;
  }
  return Lines;
}

} // namespace talvo
