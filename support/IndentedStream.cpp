/*
 * Passes text through to another stream and indents its lines on the way. write_impl cuts the text
 * at newlines, and writeLinePiece adds the blanks. AtLineStart carries over between calls, so a
 * line written in several pieces is indented once.
 */
#include "support/IndentedStream.h"

using namespace llvm;

namespace talvo {

raw_indented_ostream::raw_indented_ostream(raw_ostream &Target, uint32_t Width,
                                           uint32_t Level)
    : level(Level), Target(Target), Width(Width) {
  // With a buffer, text written before a change of level would be indented by the new level.
  SetUnbuffered();
  enable_colors(Target.has_colors());
}

raw_indented_ostream::~raw_indented_ostream() = default;

bool raw_indented_ostream::has_colors() const { return Target.has_colors(); }

void raw_indented_ostream::reserveExtraSpace(uint64_t ExtraSize) {
  Target.reserveExtraSpace(ExtraSize);
}

uint64_t raw_indented_ostream::current_pos() const {
  return Target.tell() - Target.GetNumBytesInBuffer();
}

void raw_indented_ostream::writeLinePiece(StringRef Piece) {
  // Returning before the indent keeps blank lines free of trailing blanks.
  if (Piece.empty())
    return;
  if (AtLineStart)
    Target.indent(static_cast<uint32_t>(Width * level));
  Target << Piece;
  AtLineStart = false;
}

void raw_indented_ostream::write_impl(const char *Ptr, size_t Size) {
  if (Size == 0)
    return;
  if (Width * level == 0) {
    // Nothing to put in front of the lines: the text goes as it is.
    Target.write(Ptr, Size);
    // Still tracked here, because the level may be raised before the next write.
    AtLineStart = Ptr[Size - 1] == '\n';
    return;
  }
  StringRef Text(Ptr, Size);
  bool EndsWithNewline = Text.back() == '\n';
  if (EndsWithNewline)
    Text = Text.drop_back();
  while (true) {
    auto [Piece, Rest] = Text.split('\n');
    writeLinePiece(Piece);
    // Equal sizes mean that split found no newline, so this was the last piece.
    if (Piece.size() == Text.size())
      break;
    // A newline followed the piece, and more bytes follow that newline.
    Target << '\n';
    AtLineStart = true;
    Text = Rest;
  }
  if (EndsWithNewline) {
    Target << '\n';
    AtLineStart = true;
  }
}

} // namespace talvo
