/*
 * Answers layout questions by walking the pending edits backwards from a position, without
 * building the edited text. Each query finds its starting edit by binary search, so the edits must
 * be sorted by their begin, and stops once earlier edits can no longer matter. The column query
 * carries a running column, the break query a running count of line breaks, and the line head
 * query collects characters in reverse.
 */
#include "format/EditedTextQueries.h"
#include "format/EditedText.h"

#include <algorithm>

using namespace llvm;

namespace talvo::format {
namespace {

// A casing change of equal length shifts nothing after it.
bool isPositionNeutral(const TextEdit &Edit) {
  return (Edit.kind == EditKind::IdentifierCasing ||
          Edit.kind == EditKind::KeywordCasing) &&
         Edit.text.size() == Edit.end - Edit.begin;
}

bool hasLineBreak(StringRef Text) {
  return Text.find_first_of("\r\n") != StringRef::npos;
}

/// Bytes after the last line break of \p Text.
uint64_t bytesAfterLastBreak(StringRef Text) {
  // Without a break, find_last_of gives npos and the unsigned arithmetic wraps round to the full
  // size. For "ab\ncd" the result is 5 - 2 - 1 = 2.
  return Text.size() - Text.find_last_of("\r\n") - 1;
}

uint64_t offsetOf(const BaseEditor &Editor, TextPosition Position) {
  uint64_t Start = Editor.getLineStart(Position.line);
  return Start + Position.column - 1;
}

/// One past the last edit whose begin is not after \p Offset.
size_t editsUpTo(ArrayRef<TextEdit> Edits, uint64_t Offset) {
  // Edits that begin exactly at the offset are included, so insertions there are seen.
  return std::upper_bound(Edits.begin(), Edits.end(), Offset,
                          [](uint64_t O, const TextEdit &E) {
                            return O < E.begin;
                          }) -
         Edits.begin();
}

} // namespace

std::optional<uint32_t> getEditedColumn(const BaseEditor &Editor,
                                        TextPosition Position) {
  StringRef Text = Editor.getText();
  uint64_t Offset = offsetOf(Editor, Position);
  // L is the start of the original line reached so far, and it moves back when an edit joins
  // lines.
  uint64_t L = Editor.getLineStart(Position.line);
  int64_t Column = Position.column;
  auto Reduce = [&](uint64_t By) {
    Column = Column >= static_cast<int64_t>(By) ? Column - By : 1;
  };
  auto LineStartOf = [&](uint64_t At) {
    return Editor.getLineStart(Editor.getPosition(At).line);
  };
  ArrayRef<TextEdit> Edits = Editor.edits();
  for (size_t I = editsUpTo(Edits, Offset); I-- > 0;) {
    const TextEdit &E = Edits[I];
    uint64_t B = E.begin, End = E.end, N = E.text.size();
    bool Neutral = isPositionNeutral(E);
    if (!Neutral && B < Offset && Offset < End)
      return std::nullopt;
    if (B < L) {
      // An edit that ends exactly at L may have removed the break before this line, so only one
      // that ends earlier stops the walk.
      if (End < L)
        break;
      StringRef Range = Text.slice(B, End);
      if (!hasLineBreak(E.text) && hasLineBreak(Range)) {
        // The edit joins this line to an earlier one.
        uint64_t U = LineStartOf(B);
        // Take "ab\n  cd" with offsets 2 to 5 replaced by a blank, and ask for "c" at column 3.
        // The joined line starts at 0, so the column becomes 3 + 3 = 6; the second look at the
        // edit takes off 3 and adds 1, giving 4.
        Column += L - U;
        L = U;
        ++I; // Look at the same edit again from the joined line.
        continue;
      }
      if (hasLineBreak(E.text)) {
        Column += bytesAfterLastBreak(E.text);
        Reduce(End - L);
        break;
      }
      Column += N + (B - LineStartOf(B));
      Reduce(End - L);
      continue;
    }
    if (Offset < End) {
      // A replacement that starts right at the position leaves its column alone. An insertion
      // there has End equal to Offset, so it passes this branch and pushes the position right.
      if (Offset == B)
        continue;
      if (Neutral && Offset == End - 1)
        continue;
      return std::nullopt;
    }
    // The new text starts a fresh line, so only what follows its last break counts and earlier
    // edits cannot change the column.
    if (hasLineBreak(E.text)) {
      Column += bytesAfterLastBreak(E.text);
      Reduce(End - L);
      break;
    }
    Reduce(End - B);
    Column += N;
  }
  return static_cast<uint32_t>(std::clamp<int64_t>(Column, 1, UINT32_MAX));
}

std::optional<bool> breaksLineBetween(const BaseEditor &Editor,
                                      TextPosition From, TextPosition To) {
  if (From == To)
    return false;
  if (From.line > To.line || (From.line == To.line && From.column > To.column))
    return std::nullopt;
  StringRef Text = Editor.getText();
  uint64_t FromOffset = offsetOf(Editor, From);
  uint64_t ToOffset = offsetOf(Editor, To);
  int64_t Lines = static_cast<int64_t>(To.line) - From.line;
  ArrayRef<TextEdit> Edits = Editor.edits();
  for (size_t I = editsUpTo(Edits, ToOffset); I-- > 0;) {
    const TextEdit &E = Edits[I];
    if (E.begin >= ToOffset)
      continue;
    if (E.end <= FromOffset)
      break;
    // An edit that only partly overlaps the range is still counted whole.
    Lines += countLineBreaks(E.text);
    Lines -= countLineBreaks(Text.slice(E.begin, E.end));
  }
  return Lines > 0;
}

EditedLineHead getEditedLineHead(const BaseEditor &Editor, uint64_t Offset) {
  StringRef Text = Editor.getText();
  Offset = std::min<uint64_t>(Offset, Text.size());
  ArrayRef<TextEdit> Edits = Editor.edits();
  EditedLineHead Result;
  // The edited text read backwards from the offset, piece by piece: the
  // unedited text between edits and the edits' texts. Insertions at the
  // offset come before it.
  std::string Reversed;
  char Break = 0;
  bool PairSkipped = false;
  auto Take = [&](StringRef Piece) {
    for (size_t I = Piece.size(); I-- > 0;) {
      char C = Piece[I];
      bool IsBreak = C == '\n' || C == '\r';
      if (!Break) {
        if (IsBreak)
          Break = C;
        else
          Reversed += C;
        continue;
      }
      // Read backwards, "\r\n" shows '\n' first, and the differing '\r' is skipped once as part of
      // the same break. A second '\n' is a break of its own, so after an empty line beforeBreak is
      // '\n'.
      if (IsBreak && C != Break && !PairSkipped) {
        PairSkipped = true;
        continue;
      }
      Result.beforeBreak = C;
      return true;
    }
    return false;
  };
  uint64_t Cursor = Offset;
  size_t I = editsUpTo(Edits, Offset);
  while (true) {
    const TextEdit *E = I > 0 ? &Edits[I - 1] : nullptr;
    // Clamping to the cursor makes the unedited piece empty when the edit reaches past it; the
    // edit's whole text is then taken even if the offset lies inside the replaced range.
    uint64_t From = E ? std::min<uint64_t>(E->end, Cursor) : 0;
    if (Take(Text.slice(From, Cursor)) || !E || Take(E->text))
      break;
    Cursor = std::min<uint64_t>(E->begin, Cursor);
    --I;
  }
  // If a break was found but nothing precedes it, firstLine is false and beforeBreak stays 0.
  Result.firstLine = !Break;
  Result.head.assign(Reversed.rbegin(), Reversed.rend());
  return Result;
}

} // namespace talvo::format
