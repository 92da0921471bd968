#include "format/edits/EditedText.h"

#include "format/text/LineBreaks.h"
#include "format/tree/NodeSearch.h"

#include <algorithm>

using namespace llvm;

namespace talvo::format {
namespace {

bool isBreak(char C) { return C == '\n' || C == '\r'; }

/// Casing edits keep every byte where it was.
bool isPositionNeutral(const TextEdit &Edit) {
  return (Edit.kind == EditKind::IdentifierCasing ||
          Edit.kind == EditKind::KeywordCasing) &&
         Edit.text.size() == Edit.end - Edit.begin;
}

bool isStrictlyInside(const TextEdit &Edit, uint64_t Offset) {
  return Offset > Edit.begin && Offset < Edit.end;
}

/// The number of edits that begin before \p Offset.
size_t countEditsBefore(const BaseEditor &Editor, uint64_t Offset) {
  return Editor.edits().countBeginningBefore(Offset);
}

/// Calls \p Fn on the edits that begin before \p Offset, last first, until
/// it answers false.
template <typename Fn>
void walkBackFrom(const BaseEditor &Editor, uint64_t Offset, Fn &&Call) {
  const EditList &Edits = Editor.edits();
  EditList::const_iterator It = Edits.findFirstBeginningFrom(Offset);
  if (It == Edits.begin())
    return;
  for (--It;; --It) {
    if (!Call(*It) || It == Edits.begin())
      return;
  }
}

/// Bytes after the last line break of \p Text.
uint64_t tailLength(StringRef Text) {
  size_t Last = Text.find_last_of("\r\n");
  return Last == StringRef::npos ? Text.size() : Text.size() - Last - 1;
}

/// The length of the line break at \p At: "\r\n" and "\n\r" are one.
size_t lineBreakLength(StringRef Text, size_t At) {
  return At + 1 < Text.size() && isBreak(Text[At + 1]) &&
                 Text[At + 1] != Text[At]
             ? 2
             : 1;
}

} // namespace

std::optional<StringRef> getNormalizedLineBreak(const StyleConfig &Style,
                                                StringRef Text) {
  switch (Style.EndOfLineNormalization) {
  case EndOfLineStyle::Preserve:
    return std::nullopt;
  case EndOfLineStyle::Unix:
    return StringRef("\n");
  case EndOfLineStyle::Windows:
    return StringRef("\r\n");
  case EndOfLineStyle::Autodetect:
    break;
  }
  size_t Break = findLineBreak(Text);
  if (Break == StringRef::npos)
    return std::nullopt;
  return Text.substr(Break, lineBreakLength(Text, Break));
}

StringRef getLineBreakAt(const BaseEditor &Editor, uint64_t Offset) {
  StringRef Text = Editor.getText();
  if (std::optional<StringRef> Normalized =
          getNormalizedLineBreak(Editor.getStyle(), Text))
    return *Normalized;
  // The line's own break ends just before the next line starts; the last
  // line, without one, takes the break of the line before it.
  uint32_t Line = Editor.getPosition(std::min<uint64_t>(Offset, Text.size())).line;
  uint64_t End = Editor.getLineStart(Line + 1);
  if (End == 0 || End > Text.size() || !isBreak(Text[End - 1]))
    End = Editor.getLineStart(Line);
  if (End == 0 || End > Text.size() || !isBreak(Text[End - 1]))
    return "\n";
  size_t Break = End - 1;
  if (Break > 0 && isBreak(Text[Break - 1]) && Text[Break - 1] != Text[Break])
    --Break;
  return Text.substr(Break, lineBreakLength(Text, Break));
}

/// Stored edits never overlap, so their ends ascend with their begins: a
/// backward walk can stop at the first edit that ends before \p Offset.
static bool endsBefore(const TextEdit &Edit, uint64_t Offset) {
  return Edit.end < Offset;
}

/// Some pending edit overlaps [Begin, End).
static bool overlapsEdit(const BaseEditor &Editor, uint64_t Begin,
                         uint64_t End) {
  bool Found = false;
  walkBackFrom(Editor, End + 1, [&](const TextEdit &Edit) {
    Found = rangesOverlap(Edit.begin, Edit.end, Begin, End);
    return !Found && !endsBefore(Edit, Begin);
  });
  return Found;
}

bool isOffsetDeleted(const BaseEditor &Editor, uint64_t Offset) {
  bool Found = false;
  walkBackFrom(Editor, Offset + 1, [&](const TextEdit &Edit) {
    Found = Edit.text.empty() && Edit.begin <= Offset && Offset <= Edit.end;
    return !Found && !endsBefore(Edit, Offset);
  });
  return Found;
}

bool isByteRemoved(const BaseEditor &Editor, uint64_t Offset) {
  bool Found = false;
  walkBackFrom(Editor, Offset + 1, [&](const TextEdit &Edit) {
    Found = Edit.text.empty() && Edit.begin <= Offset && Offset < Edit.end;
    return !Found && Edit.end > Offset;
  });
  return Found;
}

std::optional<bool> breaksLineBetween(const BaseEditor &Editor, uint64_t From,
                                      uint64_t To) {
  if (From == To)
    return false;
  if (From > To)
    return std::nullopt;
  // A source break lies between them when To's line starts after From.
  // Fast answer: the last one stays when no edit replaces it; From's line
  // is only looked up when some edit does.
  uint32_t ToLine = Editor.getPosition(To).line;
  uint64_t BreakEnd = Editor.getLineStart(ToLine);
  int64_t Lines = 0;
  if (BreakEnd > From) {
    if (!overlapsEdit(Editor, BreakEnd - 1, BreakEnd))
      return true;
    Lines = int64_t(ToLine) - int64_t(Editor.getPosition(From).line);
  }
  walkBackFrom(Editor, To, [&](const TextEdit &Edit) {
    if (Edit.end <= From)
      return false;
    Lines += EditList::getBreakDelta(Edit);
    return true;
  });
  return Lines > 0;
}

bool hasBreakEditsOnLine(const BaseEditor &Editor, uint32_t Line) {
  uint64_t Start = Editor.getLineStart(Line);
  uint64_t Next = Editor.getLineStart(Line + 1);
  const EditList &Edits = Editor.edits();
  // The edits that begin by the next line's start, back to the first that
  // ends before the line: any that reaches into the line is among them.
  for (EditList::const_iterator It = Edits.findFirstBeginningFrom(Next + 1);
       It != Edits.begin();) {
    const TextEdit &Edit = *--It;
    if (Edit.end < Start)
      break;
    if (EditList::getBreakDelta(Edit) != 0)
      return true;
  }
  return false;
}

std::optional<bool> LineBreakCache::breaksLineBetween(const BaseEditor &Editor,
                                                      uint64_t From,
                                                      uint64_t To) {
  // Between offsets of one source line only the edits that reach into it
  // can break it, and they add their breaks up: none that adds or removes
  // any, no break.
  if (From < To) {
    uint32_t ToLine = Editor.getPosition(To).line;
    if (Editor.getLineStart(ToLine) <= From) {
      const EditList &Edits = Editor.edits();
      if (List != &Edits || Line != ToLine ||
          BreakGeneration != Edits.breakGeneration()) {
        List = &Edits;
        Line = ToLine;
        BreakGeneration = Edits.breakGeneration();
        Clean = !hasBreakEditsOnLine(Editor, ToLine);
      }
      if (Clean)
        return false;
    }
  }
  return talvo::format::breaksLineBetween(Editor, From, To);
}

std::optional<uint32_t> getEditedLine(const BaseEditor &Editor,
                                      uint64_t Offset) {
  const EditList &Edits = Editor.edits();
  size_t Count = countEditsBefore(Editor, Offset);
  int64_t Line = Editor.getPosition(Offset).line + Edits.breakDeltaBefore(Count);
  // Edits that reach past the offset count for nothing: one that replaces
  // it leaves no line to tell, a casing edit has no line breaks.
  bool Replaced = false;
  Edits.forEachEndingAfter(Count, Offset, [&](const TextEdit &Edit) {
    Replaced = !isPositionNeutral(Edit) && isStrictlyInside(Edit, Offset);
    Line -= EditList::getBreakDelta(Edit);
    return !Replaced;
  });
  if (Replaced)
    return std::nullopt;
  return static_cast<uint32_t>(std::max<int64_t>(Line, 1));
}

/// Empty lines inserted at \p Offset: they come after any other insertion
/// there, text put at the offset later included.
static bool isEmptyLinesAfter(const TextEdit &Edit, uint64_t Offset) {
  return Edit.begin == Offset && Edit.end == Offset &&
         Edit.kind == EditKind::MissingEmptyLines;
}

std::optional<uint32_t> getEditedColumn(const BaseEditor &Editor,
                                        uint64_t Offset) {
  StringRef Text = Editor.getText();
  uint64_t LineStart = Editor.getLineStart(Editor.getPosition(Offset).line);
  int64_t Column = int64_t(Offset - LineStart) + 1;
  bool Replaced = false;
  walkBackFrom(Editor, Offset + 1, [&](const TextEdit &Edit) {
    if (!isPositionNeutral(Edit) && isStrictlyInside(Edit, Offset))
      return !(Replaced = true);
    // A replacement that starts at the offset puts its text where the
    // offset was; an insertion there comes before it.
    if (Edit.begin == Offset && Edit.end > Offset)
      return true;
    if (isEmptyLinesAfter(Edit, Offset))
      return true;
    if (Edit.begin < LineStart) {
      if (Edit.end < LineStart)
        return false;
      uint64_t EditLineStart =
          Editor.getLineStart(Editor.getPosition(Edit.begin).line);
      if (Edit.textBreaks() > 0) {
        Column += int64_t(tailLength(Edit.text)) -
                  int64_t(std::min<uint64_t>(Edit.end, Text.size()) - LineStart);
        return false;
      }
      if (Edit.sourceBreaks > 0) {
        // The edit joins this line to an earlier one.
        Column += int64_t(Edit.text.size()) +
                  int64_t(Edit.begin - EditLineStart) -
                  int64_t(Edit.end - LineStart);
        LineStart = EditLineStart;
        return true;
      }
      return false;
    }
    // The edit lies on the offset's line before it.
    if (Edit.textBreaks() > 0) {
      Column += int64_t(tailLength(Edit.text)) - int64_t(Edit.end - LineStart);
      return false;
    }
    Column += int64_t(Edit.text.size()) - (int64_t(Edit.end) - int64_t(Edit.begin));
    return true;
  });
  if (Replaced)
    return std::nullopt;
  return static_cast<uint32_t>(std::max<int64_t>(Column, 1));
}

static uint64_t offsetOf(const BaseEditor &Editor, TextPosition Position) {
  return Editor.getLineStart(Position.line) + Position.column - 1;
}

std::optional<uint32_t> getEditedColumn(const BaseEditor &Editor,
                                        TextPosition Position) {
  return getEditedColumn(Editor, offsetOf(Editor, Position));
}

std::optional<bool> breaksLineBetween(const BaseEditor &Editor,
                                      TextPosition From, TextPosition To) {
  return breaksLineBetween(Editor, offsetOf(Editor, From),
                           offsetOf(Editor, To));
}

bool isCommentModernizationUndone(const BaseEditor &Editor, TSNode Node) {
  if (getNodeType(Node) != "comment")
    return false;
  uint64_t Start = ts_node_start_byte(Node);
  bool Undone = false;
  walkBackFrom(Editor, Start + 1, [&](const TextEdit &Edit) {
    if (Edit.kind == EditKind::UndoCommentModernization) {
      Undone = Start <= Edit.end;
      return false;
    }
    return !endsBefore(Edit, Start);
  });
  return Undone;
}

EditedLineHead getEditedLineHead(const BaseEditor &Editor, uint64_t Offset) {
  StringRef Text = Editor.getText();
  Offset = std::min<uint64_t>(Offset, Text.size());
  const EditList &Edits = Editor.edits();
  EditedLineHead Result;
  // The edited text read backwards from the offset, piece by piece: the
  // unedited text between edits and the edits' texts. Insertions at the
  // offset come before it.
  // The pieces of the head, last first.
  // A continued statement's line holds a few dozen of them.
  SmallVector<StringRef, 32> HeadPieces;
  char Break = 0;
  bool PairSkipped = false, BeforeSeen = false;
  // The previous line is read up to this many bytes for its first
  // character; a longer one is taken for code.
  constexpr size_t PreviousLineScan = 4096;
  size_t PreviousRead = 0;
  char PreviousFirst = 0;
  // Reads the tail of \p Rest as part of the previous line, in bulk; true
  // once the line's start or the scan's limit is reached. A piece of the
  // unedited text finds its last line break from the line table.
  auto ScanPrevious = [&](StringRef Rest, bool FromSource) {
    size_t N = Rest.size();
    if (N == 0)
      return false;
    size_t Plain = N;
    bool FoundBreak = false;
    if (isBreak(Rest.back())) {
      Plain = 0;
      FoundBreak = true;
    } else if (FromSource) {
      uint64_t End = uint64_t(Rest.data() - Text.data()) + N;
      uint64_t LineStart = Editor.getLineStart(Editor.getPosition(End - 1).line);
      if (LineStart > End - N) {
        Plain = End - LineStart;
        FoundBreak = true;
      }
    } else {
      size_t At = Rest.find_last_of("\r\n");
      if (At != StringRef::npos) {
        Plain = N - 1 - At;
        FoundBreak = true;
      }
    }
    size_t Allowed = PreviousLineScan - PreviousRead;
    bool Capped = Plain > Allowed;
    size_t Read = Capped ? Allowed : Plain;
    StringRef Seen = Rest.take_back(Read);
    size_t First = Seen.find_first_not_of(" \t");
    if (First != StringRef::npos)
      PreviousFirst = Seen[First];
    if (Capped) {
      PreviousRead = PreviousLineScan + 1;
      Result.previousIsComment = false;
      return true;
    }
    PreviousRead += Read;
    if (FoundBreak) {
      Result.previousIsComment = PreviousFirst == '!';
      return true;
    }
    return false;
  };
  auto Take = [&](StringRef Piece, bool FromSource) {
    if (BeforeSeen)
      return ScanPrevious(Piece, FromSource);
    size_t I = Piece.size();
    if (!Break) {
      // The piece's text after its last line break belongs to the head. A
      // long piece of the unedited text that does not end in one finds it
      // from the line table: it ends the line before the last one the
      // piece reaches into. Most pieces lie between two edits of one line,
      // a few bytes read faster than the table.
      size_t At = I;
      if (FromSource && At > 32 && !isBreak(Piece[At - 1])) {
        uint64_t PieceBegin = uint64_t(Piece.data() - Text.data());
        uint64_t LineStart = Editor.getLineStart(
            Editor.getPosition(PieceBegin + At - 1).line);
        At = LineStart > PieceBegin ? LineStart - PieceBegin : 0;
      }
      while (At > 0 && !isBreak(Piece[At - 1]))
        --At;
      HeadPieces.push_back(Piece.drop_front(At));
      if (At == 0)
        return false;
      Break = Piece[At - 1];
      I = At - 1;
    }
    while (I-- > 0) {
      char C = Piece[I];
      if (isBreak(C) && C != Break && !PairSkipped) {
        PairSkipped = true;
        continue;
      }
      Result.beforeBreak = C;
      BeforeSeen = true;
      // Only a line that ends in "&" needs its first character.
      if (C != '&')
        return true;
      return ScanPrevious(Piece.take_front(I + 1), FromSource);
    }
    return false;
  };
  uint64_t Cursor = Offset;
  // The edits that begin up to the offset, walked back from the last.
  EditList::const_iterator After = Edits.findFirstBeginningFrom(Offset + 1);
  while (true) {
    const TextEdit *E =
        After != Edits.begin() ? &*std::prev(After) : nullptr;
    if (E && Cursor == Offset && isEmptyLinesAfter(*E, Offset)) {
      --After;
      continue;
    }
    uint64_t From = E ? std::min<uint64_t>(E->end, Cursor) : 0;
    if (Take(Text.slice(From, Cursor), true))
      break;
    if (!E) {
      // The previous line is the first one.
      Result.previousIsComment = BeforeSeen && PreviousFirst == '!';
      break;
    }
    if (Take(E->text, false))
      break;
    Cursor = std::min<uint64_t>(E->begin, Cursor);
    --After;
  }
  Result.firstLine = !Break;
  size_t HeadSize = 0;
  for (StringRef Piece : HeadPieces)
    HeadSize += Piece.size();
  Result.head.reserve(HeadSize);
  for (StringRef Piece : llvm::reverse(HeadPieces))
    Result.head.append(Piece);
  return Result;
}

LineBound boundLine(const BaseEditor &Editor, uint32_t Line, uint32_t Limit) {
  StringRef Text = Editor.getText();
  LineBound Bound;
  Bound.line = Line;
  Bound.generation = Editor.edits().generation();
  uint64_t Start = Editor.getLineStart(Line);
  uint64_t End = std::min<uint64_t>(Editor.getLineStart(Line + 1), Text.size());
  Bound.start = Start;
  while (End > Start && (Text[End - 1] == '\n' || Text[End - 1] == '\r'))
    --End;
  Bound.contentEnd = End;
  // Stored edits never overlap: walking back from the last one that
  // begins by the line's end, the first that ends before the line ends the
  // edits on it.
  const EditList &Edits = Editor.edits();
  uint64_t Added = 0;
  bool Simple = true;
  for (EditList::const_iterator It = Edits.findFirstBeginningFrom(End + 1);
       It != Edits.begin();) {
    const TextEdit &Edit = *--It;
    if (Edit.end < Start)
      break;
    if (Edit.begin < Start || Edit.textBreaks() > 0 || Edit.sourceBreaks > 0) {
      Simple = false;
      break;
    }
    uint64_t Removed = Edit.end - Edit.begin;
    if (Edit.text.size() > Removed)
      Added += Edit.text.size() - Removed;
  }
  Bound.fits = Simple && 1 + (End - Start) + Added < Limit;
  // A node that ends at offset N starts at an edited column no greater
  // than its source column plus the additions: it fits while
  // 1 + (N - Start) + Added < Limit.
  if (Simple && uint64_t(Limit) >= Added + 3) {
    Bound.partFits = true;
    Bound.fitEnd = std::min<uint64_t>(End, Start + Limit - 2 - Added);
  }
  return Bound;
}

} // namespace talvo::format
