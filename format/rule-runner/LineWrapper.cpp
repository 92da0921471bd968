#include "format/text/InlineBlanks.h"
#include "format/rule-runner/LineWrapper.h"

#include "format/text/CommentDirective.h"
#include "format/edits/EditedText.h"
#include "format/text/LineBreaks.h"
#include "format/rule-runner/RuleContext.h"

#include <cassert>
#include <limits>

using namespace llvm;

namespace talvo::format {
namespace {

constexpr unsigned ConcatClass = 5;
constexpr uint64_t Unlimited = std::numeric_limits<uint64_t>::max();

/// Where the comment that ends a directive's text starts: the first "!"
/// from \p From on outside quotes, or npos. A quote that the line never
/// closes opens no literal.
size_t findDirectiveComment(StringRef Text, size_t From) {
  char Quote = 0;
  size_t QuoteAt = 0;
  for (size_t I = From; I < Text.size(); ++I) {
    char C = Text[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '\'' || C == '"') {
      Quote = C;
      QuoteAt = I;
    } else if (C == '!') {
      return I;
    }
  }
  return Quote ? findDirectiveComment(Text, QuoteAt + 1) : StringRef::npos;
}

/// Where a directive's text \p Code is broken for a line with room for
/// \p Room of it: only between clauses or list items, after a blank or a
/// comma outside quotes, never inside a name, a number or a clause's
/// parenthesis text before its comma. The last such place that fits, else
/// the first one after, else nowhere (the whole text stays).
size_t findDirectiveBreak(StringRef Code, uint64_t Room) {
  size_t Fitting = 0, Beyond = 0;
  char Quote = 0;
  bool Solid = false;
  for (size_t I = 0; I < Code.size(); ++I) {
    char C = Code[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '\'' || C == '"') {
      Quote = C;
      Solid = true;
      continue;
    }
    if (C != ' ' && C != ',') {
      Solid |= C != '\t';
      continue;
    }
    // A break right after the sentinel's blanks leaves no text before it.
    size_t After = I + 1;
    if (!Solid || After >= Code.size())
      continue;
    if (After <= Room)
      Fitting = After;
    else if (!Beyond)
      Beyond = After;
  }
  if (Fitting)
    return Fitting;
  return Beyond ? Beyond : Code.size();
}

SpacingStyle concatSpacing(const StyleConfig &Style) {
  return Style.SpacesAroundOperators[ConcatClass];
}

/// The concatenation closer has a blank before "//".
bool closerHasBlank(SpacingStyle S) {
  switch (S) {
  case SpacingStyle::NoSpaces:
  case SpacingStyle::NoLeading:
  case SpacingStyle::Trailing:
  case SpacingStyle::OnlyTrailing:
    return false;
  default:
    return true;
  }
}

/// The marker after a broken string's closer is "&" without a blank.
bool markerWithoutBlank(SpacingStyle S) {
  switch (S) {
  case SpacingStyle::NoSpaces:
  case SpacingStyle::Leading:
  case SpacingStyle::OnlyLeading:
  case SpacingStyle::NoTrailing:
    return true;
  default:
    return false;
  }
}

} // namespace

EditedLineIndentation getEditedLineIndentation(const BaseEditor &Editor,
                                               uint64_t Offset) {
  bool Fixed = Editor.getStyle().Language == StyleLanguage::FortranFixedForm;
  EditedLineHead Head = getEditedLineHead(Editor, Offset);
  EditedLineIndentation Result;
  uint64_t W = Fixed ? 6 : 0;
  if (Head.head.empty()) {
    Result.indentation = 0;
  } else if (Fixed && Head.head.size() <= 6) {
    Result.indentation = 6;
  } else {
    uint64_t X = 0;
    for (char C : StringRef(Head.head).drop_front(W)) {
      if (C == ' ')
        X += 1;
      else if (C == '\t')
        X += 4;
      else
        break;
    }
    Result.indentation = W + X;
  }
  if (!Head.firstLine) {
    if (Fixed)
      Result.continued =
          Head.head.size() >= 6 && !isBlankOrLineBreak(Head.head[5]);
    else
      Result.continued = Head.beforeBreak == '&' && !Head.previousIsComment;
  }
  return Result;
}

std::optional<LineWrapper> LineWrapper::create(PieceKind Piece, StringRef Text,
                                               uint64_t Offset,
                                               const BaseEditor &Editor,
                                               std::optional<uint32_t> Column) {
  std::optional<uint32_t> Start =
      getEditedColumn(Editor, Editor.getPosition(Offset));
  if (!Start)
    return std::nullopt;
  return createAt(Piece, Text, Offset, Editor, *Start, Column);
}

std::optional<uint32_t> LineWrapper::getKnownColumn(const BaseEditor &Editor,
                                                    uint64_t Offset) const {
  const EditList &Edits = Editor.edits();
  if (ReadEdits != &Edits || ReadGeneration != Edits.generation() ||
      ReadOffset != Offset)
    return std::nullopt;
  return ReadColumn;
}

std::optional<LineWrapper>
LineWrapper::createAt(PieceKind Piece, StringRef Text, uint64_t Offset,
                      const BaseEditor &Editor, uint32_t Start,
                      std::optional<uint32_t> Column) {
  const StyleConfig &Style = Editor.getStyle();
  LineWrapper W;
  W.style = &Style;
  W.startColumn = Start;
  W.ReadEdits = &Editor.edits();
  W.ReadGeneration = W.ReadEdits->generation();
  W.ReadOffset = Offset;
  W.ReadColumn = Start;
  if (Column) {
    W.indentWidth = *Column - 1;
    W.skipContinuationIndent = true;
  } else if (Style.IndentSize &&
             (Piece == PieceKind::Code || Piece == PieceKind::String)) {
    // A continuation line gets the indentation the indentation rule gives
    // it on the next run: that of its nesting depth, whatever the line it
    // continues has. The line the text stands on tells no more: a comment
    // line, or a comment after its "&", hides whether it continues.
    W.indentWidth = computeIndentationWidth(
        Style, Editor.getAnalysis().getDepthAt(Offset), true, true);
    W.skipContinuationIndent = true;
    W.indentIsContinuation = true;
  } else {
    EditedLineIndentation Indent = getEditedLineIndentation(Editor, Offset);
    W.indentWidth = Indent.indentation;
    W.skipContinuationIndent = Indent.continued;
  }
  switch (Piece) {
  case PieceKind::Code:
    W.kind = LineWrapperKind::Code;
    break;
  case PieceKind::String:
    W.kind = LineWrapperKind::String;
    W.prefix = Text.starts_with("'") ? "'" : "\"";
    break;
  case PieceKind::Comment:
  case PieceKind::CommentContinuation: {
    bool FreeForm = Style.Language != StyleLanguage::FortranFixedForm;
    std::optional<DirectiveMatch> Match =
        matchCommentDirective(Text, Style.CommentDirectivePrefixes, FreeForm,
                              Style.DisabledDirectivePrefixes);
    // A fixed-form sentinel counts in column 1 only: an indented "!$omp" is
    // a comment, and continuing it as a directive would make one.
    if (Match && !FreeForm && W.startColumn != 1)
      Match.reset();
    if (!Match) {
      W.kind = LineWrapperKind::Comment;
      for (StringRef Leader : {"!! ", "!!", "! ", "!"})
        if (Text.starts_with(Leader)) {
          W.prefix = Leader;
          break;
        }
      break;
    }
    if (Match->origin == DirectiveOrigin::Disabled)
      return std::nullopt;
    W.kind = LineWrapperKind::Directive;
    W.prefix = Text.take_front(Match->prefix.size() + 2);
    break;
  }
  }
  return W;
}

bool LineWrapper::isFixedForm() const {
  return style->Language == StyleLanguage::FortranFixedForm;
}

uint64_t LineWrapper::continuationIndent() const {
  if (style->ContinuationIndentSize)
    return *style->ContinuationIndentSize;
  if (style->IndentSize)
    return 2 * uint64_t(*style->IndentSize);
  return 0;
}

std::string LineWrapper::continuationMarker(bool AtStart) const {
  if (kind == LineWrapperKind::Preprocessor)
    return "\\";
  if (isFixedForm())
    return "";
  switch (kind) {
  case LineWrapperKind::Comment:
    return "";
  case LineWrapperKind::String:
    if (markerWithoutBlank(concatSpacing(*style)) || AtStart)
      return "&";
    return " &";
  default:
    return "&";
  }
}

std::string LineWrapper::stringCloser(bool AtStart) const {
  if (kind != LineWrapperKind::String || AtStart)
    return "";
  return (prefix + (closerHasBlank(concatSpacing(*style)) ? " //" : "//"))
      .str();
}

std::string LineWrapper::continuationPrefix(bool AtStart) const {
  switch (kind) {
  case LineWrapperKind::String:
    return AtStart ? "" : prefix.str().str();
  case LineWrapperKind::Comment:
    return prefix.str().str();
  case LineWrapperKind::Directive:
    return isFixedForm() ? "" : prefix.str().str();
  default:
    return "";
  }
}

uint64_t LineWrapper::endReserve() const {
  uint64_t R = continuationMarker(false).size();
  if (kind == LineWrapperKind::String)
    R += stringCloser(false).size();
  assert(R <= MaxEndReserve && "the end reserve passes its bound");
  return R;
}

std::string LineWrapper::endOfLineText(uint32_t Column) const {
  bool AtStart = Column == startColumn;
  std::string Marker = continuationMarker(AtStart);
  std::string Closer = stringCloser(AtStart);
  uint32_t Limit = style->ColumnLimit;
  if (Limit == 0 || Column > Limit)
    return Closer + Marker;
  uint64_t Room = uint64_t(Limit) - Column + 1;
  if (Room < Closer.size())
    return Closer + Marker;
  if (Marker.empty())
    return Closer;
  if (Marker.size() <= Room - Closer.size()) {
    std::string Result = Closer;
    bool Aligns = kind == LineWrapperKind::Code ||
                  kind == LineWrapperKind::BrokenCode ||
                  kind == LineWrapperKind::String ||
                  kind == LineWrapperKind::Directive;
    if (Aligns && style->AlignAmpersandToColumnLimit)
      Result.append(Room - Closer.size() - Marker.size(), ' ');
    return Result + Marker;
  }
  return Closer + Marker;
}

std::string LineWrapper::continuationLineStart(bool AtStart) const {
  if (kind == LineWrapperKind::Preprocessor)
    return AtStart ? std::string(indentWidth, ' ') : std::string();
  std::string S;
  bool Fixed = isFixedForm();
  bool Statement = kind != LineWrapperKind::Comment;
  if (Fixed && Statement) {
    if (kind == LineWrapperKind::Directive) {
      S = prefix.str().str();
      size_t Last = StringRef(S).find_last_not_of(" \t\n\v\f\r");
      S.insert(Last == StringRef::npos ? S.size() : Last + 1, "&");
    } else {
      uint32_t Offset = std::max<uint32_t>(style->StatementColumnOffset, 1);
      S.assign(Offset - 1, ' ');
      S += '&';
    }
  } else {
    S.assign(indentWidth, ' ');
  }
  if (kind == LineWrapperKind::Code || kind == LineWrapperKind::String) {
    uint32_t Limit = style->ColumnLimit;
    uint32_t Offset = style->StatementColumnOffset;
    if (Fixed &&
        (Limit == 0 || indentWidth < 2 || indentWidth - 1 <= Limit) &&
        indentWidth > Offset)
      S.append(indentWidth - Offset, ' ');
    if (!skipContinuationIndent)
      S.append(continuationIndent(), ' ');
    // Deep nesting stops at the indentation limit, as the indentation
    // rule stops it on the next run.
    if (!Fixed)
      S.resize(limitIndentationWidth(*style, S.size()));
  }
  if (kind == LineWrapperKind::BrokenCode && !Fixed) {
    if (!skipContinuationIndent)
      S.append(continuationIndent(), ' ');
    S.resize(limitIndentationWidth(*style, S.size()));
    S += '&';
  }
  return S + continuationPrefix(AtStart);
}

uint64_t LineWrapper::availableWidth(bool IgnoreReserve) const {
  uint64_t R = IgnoreReserve ? 0 : endReserve();
  uint64_t S = startColumn, L = style->ColumnLimit;
  uint64_t Need = S + R == 0 ? 1 : S + R;
  if (Need > L)
    return 0;
  return (S == 0 ? L : L - S + 1) - R;
}

uint64_t LineWrapper::continuationWidth(bool IgnoreReserve) const {
  uint64_t S = continuationLineStart(false).size();
  uint64_t L = style->ColumnLimit;
  uint64_t W = S < L ? L - S : L;
  if (IgnoreReserve)
    return W;
  uint64_t E = endReserve();
  return E >= W ? W : W - E;
}

uint32_t LineWrapper::placeText(EditTransaction &T, uint64_t Begin,
                                uint64_t End, StringRef Text, bool FinalPiece,
                                bool RecordText, unsigned Mode) {
  auto Plain = [&] {
    if (RecordText)
      T.record(Begin, End, Text);
    return 0u;
  };
  bool NoLimit = style->ColumnLimit == 0;
  uint64_t Avail = NoLimit ? Unlimited : availableWidth(false);
  if (Mode == 0) {
    if (Text.size() <= Avail)
      return Plain();
    if (kind == LineWrapperKind::String && !prefix.empty() &&
        Text.ends_with(prefix) && Text.size() == Avail + 1)
      return Plain();
  }
  if (Mode != 1 && FinalPiece &&
      (NoLimit || Text.size() <= availableWidth(true)))
    return Plain();
  // Blanks are never a reason to break, but they are kept: a line that is
  // broken here later, by the column limit rule, needs them as much as the
  // next run would.
  if (llvm::all_of(Text, [](char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }))
    return Plain();
  // Code longer than a continuation line moves whole and stays too long:
  // the grammar reads no name or other token continued on the next line.
  if (kind == LineWrapperKind::Preprocessor ||
      kind == LineWrapperKind::Comment ||
      kind == LineWrapperKind::Directive ||
      (kind != LineWrapperKind::Code &&
       Text.size() > continuationWidth(FinalPiece))) {
    uint32_t Count = 0;
    // A literal of which nothing fits beside its quote goes to the next
    // line whole before it is split: its first piece would be empty.
    bool NothingFits = kind == LineWrapperKind::String &&
                       availableWidth(false) <= prefix.size();
    size_t EditsBefore = T.getEditor().edits().size();
    if (Mode == 1 || NothingFits)
      T.breakLine(Begin, *this);
    if (Mode == 1 ||
        (NothingFits && T.getEditor().edits().size() != EditsBefore)) {
      startColumn = continuationLineStart(true).size() + 1;
      // The lines broken later are continuation lines like this one: on a
      // line that continues already, none gets more indentation.
      skipContinuationIndent |= indentIsContinuation;
      Count = 1;
    }
    return Count + placeTextWithBreaks(T, Begin, End, Text, FinalPiece,
                                       RecordText, 1);
  }
  T.breakLine(Begin, *this);
  if (RecordText)
    T.record(Begin, End, Text);
  return 1;
}

uint32_t LineWrapper::placeTextWithBreaks(EditTransaction &T, uint64_t Begin,
                                          uint64_t End, StringRef Text,
                                          bool FinalPiece, bool RecordText,
                                          unsigned Mode) {
  bool NoLimit = style->ColumnLimit == 0;
  uint64_t D = NoLimit ? Unlimited : availableWidth(false);
  if (Mode == 0 && (startColumn >= style->ColumnLimit || NoLimit ||
                    Text.size() <= availableWidth(true))) {
    if (RecordText)
      T.record(Begin, End, Text);
    return 0;
  }
  // A comment whose continuation lines would start past the column limit
  // is no shorter for a break: each run would break its last line again.
  if (kind == LineWrapperKind::Comment && !NoLimit &&
      continuationLineStart(false).size() >= style->ColumnLimit) {
    if (RecordText)
      T.record(Begin, End, Text);
    return 0;
  }
  uint64_t Offset = Begin;
  bool Recorded = false;
  if (kind == LineWrapperKind::Preprocessor ||
      kind == LineWrapperKind::Comment || kind == LineWrapperKind::Directive) {
    std::string P = continuationPrefix(true);
    if (Text.size() >= P.size() && Text.starts_with(P)) {
      if (RecordText) {
        T.record(Begin, End, P);
        Offset = End;
        Recorded = true;
      } else {
        Offset = Begin + P.size();
      }
      Text = Text.drop_front(P.size());
      D = D > P.size() ? D - P.size() : 0;
    }
  }
  if (kind == LineWrapperKind::Code)
    kind = LineWrapperKind::BrokenCode;

  // A directive's text ends at its comment: a break inside the comment, or
  // right before it, would make the comment's words directive text on the
  // next line. Where the comment starts in Text as it is taken from.
  size_t CommentAt = StringRef::npos;
  if (kind == LineWrapperKind::Directive)
    CommentAt = findDirectiveComment(
        Text, !prefix.empty() && Text.starts_with(prefix) ? prefix.size() : 0);
  auto DropText = [&](size_t N) {
    Text = Text.drop_front(N);
    if (CommentAt != StringRef::npos)
      CommentAt = CommentAt >= N ? CommentAt - N : StringRef::npos;
  };

  uint32_t Count = 0;
  while (Text.size() > D) {
    size_t R;
    bool Whole = false;
    // The directive's own text, before its comment and the blanks ahead of
    // it.
    size_t CodeEnd =
        CommentAt == StringRef::npos
            ? Text.size()
            : Text.take_front(CommentAt).rtrim(InlineBlanks).size();
    // Text that fits, with a comment that does not, stays on its line.
    if (kind == LineWrapperKind::Directive && CodeEnd <= D)
      break;
    StringRef Code = Text.take_front(CodeEnd);
    if (kind == LineWrapperKind::Directive && Code.ends_with("&")) {
      StringRef After = Code.drop_front(std::min<uint64_t>(D, Code.size()));
      After = After.drop_back();
      if (llvm::all_of(After, isBlankOrLineBreak))
        Whole = true;
    }
    if (Whole) {
      R = Text.size();
    } else if (kind == LineWrapperKind::Code ||
               kind == LineWrapperKind::BrokenCode ||
               kind == LineWrapperKind::Preprocessor) {
      R = D;
    } else if (kind == LineWrapperKind::Directive) {
      R = findDirectiveBreak(Text.take_front(CodeEnd), D);
      // No place to break: the text stays whole, with its comment.
      if (R >= CodeEnd)
        R = Text.size();
    } else {
      size_t From = std::min<uint64_t>(Text.size(), D + 1);
      size_t Blank = Text.take_front(From).find_last_of(' ');
      R = Blank != StringRef::npos ? Blank : Text.size();
      // A blank right after the opening quote would leave an empty piece.
      if (kind == LineWrapperKind::String && Text.starts_with(prefix) &&
          R <= prefix.size())
        R = 0;
    }
    if (!Whole && kind != LineWrapperKind::Directive && (R == 0 || R > D)) {
      if (kind == LineWrapperKind::String) {
        R = D;
      } else if (kind == LineWrapperKind::Comment) {
        size_t Blank = Text.find(' ', D);
        R = Blank != StringRef::npos ? Blank : Text.size();
      }
    }
    if (R == 0)
      R = 1; // Always advance.
    // A fixed-form directive line ends with no mark: the blanks it would
    // end with go to the next line, where the next run would leave them.
    if (kind == LineWrapperKind::Directive && R < Text.size() &&
        continuationMarker(false).empty()) {
      size_t Kept = Text.take_front(R).rtrim(InlineBlanks).size();
      if (Kept > 0)
        R = Kept;
    }
    // A comment broken inside a run of blanks ends its line before the run:
    // blanks left at a line end would be taken away by the next run.
    if (kind == LineWrapperKind::Comment && R < Text.size() &&
        Text[R] == ' ') {
      size_t Kept = Text.take_front(R).rtrim(InlineBlanks).size();
      // Only blanks before the break: a line of them gains nothing.
      R = Kept == 0 ? Text.size() : Kept;
    }
    StringRef Piece = Text.take_front(R);
    if (RecordText) {
      if (!Recorded) {
        T.record(Begin, End, Piece);
        Offset = End;
        Recorded = true;
      } else {
        T.record(Offset, Offset, Piece);
      }
    } else {
      Offset += R;
    }
    DropText(R);
    if (Text.empty() || (FinalPiece && Text.size() <= endReserve()))
      break;
    if (kind == LineWrapperKind::Comment && Text.trim(InlineBlanks).empty())
      break;
    // A comment that cannot break here keeps the rest of its text, blanks
    // and all, on this line.
    if (kind == LineWrapperKind::Comment && !T.canBreakLine(Offset, *this))
      break;
    if (kind != LineWrapperKind::String && Text.starts_with(" ")) {
      // A comment's continuation starts at the word after the blanks.
      size_t Drop = kind == LineWrapperKind::Comment
                        ? Text.size() - Text.ltrim(InlineBlanks).size()
                        : 1;
      DropText(Drop);
      if (!RecordText) {
        T.record(Offset, Offset + Drop, "");
        Offset += Drop;
      }
    }
    ++Count;
    T.breakLine(Offset, *this);
    // The text goes on after the continuation line's start: a later break
    // is never one at the start of the text, which needs no closer.
    startColumn = continuationLineStart(false).size() + 1;
    D = continuationWidth(false);
    if (Text.size() <= D)
      break;
  }
  if (RecordText && !Text.empty()) {
    if (!Recorded)
      T.record(Begin, End, Text);
    else
      T.record(Offset, Offset, Text);
  } else if (RecordText && !Recorded) {
    T.record(Begin, End, Text);
  }
  return Count;
}

} // namespace talvo::format
