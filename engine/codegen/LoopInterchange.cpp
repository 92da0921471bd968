// Loop interchange by swapping the loop controls in the source text.
#include "codegen/LoopInterchange.h"

#include "analysis/InterchangeLegality.h"
#include "codegen/DirectiveGenerator.h"
#include "codegen/FixedFormLines.h"
#include "model/FileText.h"
#include "model/MessageId.h"
#include "model/NameChars.h"
#include "model/SourceLanguage.h"

#include "zq/zq.h"

#include <cctype>

namespace zq {

namespace {

// Word must be given in lower case, since only the text is folded. The character after the match
// is tested too, so `DO i` matches "do" while `double` does not; the end of the text also counts
// as a word end.
bool startsWithWord(const std::string &Text, size_t At, const char *Word) {
  size_t N = std::char_traits<char>::length(Word);
  if (At + N > Text.size())
    return false;
  for (size_t I = 0; I < N; ++I)
    if (std::tolower(static_cast<unsigned char>(Text[At + I])) != Word[I])
      return false;
  return At + N == Text.size() || !isNameChar(Text[At + N]);
}

// Skips blanks, line ends and comments.
size_t skipTrivia(const std::string &Text, size_t At, bool Fortran) {
  while (At < Text.size()) {
    char C = Text[At];
    if (std::isspace(static_cast<unsigned char>(C))) {
      ++At;
    } else if (Fortran && C == '!') {
      // At stops on the line end rather than past it; the next turn takes it as white space.
      At = Text.find('\n', At);
      if (At == std::string::npos)
        return Text.size();
    } else if (!Fortran && Text.compare(At, 2, "//") == 0) {
      At = Text.find('\n', At);
      if (At == std::string::npos)
        return Text.size();
    } else if (!Fortran && Text.compare(At, 2, "/*") == 0) {
      size_t End = Text.find("*/", At + 2);
      if (End == std::string::npos)
        return Text.size();
      At = End + 2;
    } else {
      break;
    }
  }
  return At;
}

// Offsets into the source text, with End exclusive: End - Begin is the length an edit replaces.
struct Control {
  size_t Begin = 0, End = 0; // the control text
  size_t After = 0;          // the first character after the loop statement's head
};

// `for ( ... )`: the text inside the parentheses.
std::optional<Control> cControl(const std::string &Text, size_t At) {
  if (!startsWithWord(Text, At, "for"))
    return std::nullopt;
  size_t Open = skipTrivia(Text, At + 3, false);
  if (Open >= Text.size() || Text[Open] != '(')
    return std::nullopt;
  // Open is itself the first character counted, so Depth is 1 from the first turn and returns to 0
  // only at its partner. Parentheses of calls or casts in the header just raise and lower it in
  // between.
  int Depth = 0;
  for (size_t I = Open; I < Text.size(); ++I) {
    char C = Text[I];
    // A parenthesis inside a string or character literal must not change Depth. A backslash takes
    // the next character with it, so an escaped quote does not end the literal.
    if (C == '"' || C == '\'') {
      for (++I; I < Text.size() && Text[I] != C; ++I)
        if (Text[I] == '\\')
          ++I;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')' && --Depth == 0) {
      // For `for (i=0; i<n; ++i)` at offset 0, Open is 4 and the closing parenthesis is at 18:
      // Begin 5, End 18, After 19.
      return Control{Open + 1, I, I + 1};
    }
  }
  return std::nullopt;
}

/// The Fortran source as the interchange reads it: free or fixed form.
struct FortranText {
  // A reference, not a copy: the text must outlive this object.
  const std::string &Text;
  bool Fixed = false;

  size_t lineBegin(size_t At) const {
    // The search starts one character back, so an offset on a line end belongs to the line it
    // ends. Offset 0 is handled apart because At - 1 would wrap around.
    size_t P = At == 0 ? std::string::npos : Text.rfind('\n', At - 1);
    return P == std::string::npos ? 0 : P + 1;
  }
  size_t column(size_t At) const { return At - lineBegin(At); } // 0-based
  bool isCommentLine(size_t LineBegin) const {
    size_t E = Text.find('\n', LineBegin);
    std::string_view L(Text.data() + LineBegin,
                       (E == std::string::npos ? Text.size() : E) - LineBegin);
    // A line with nothing but blanks counts as a comment line, and so does the empty rest at the
    // end of the text.
    size_t First = L.find_first_not_of(" \t\r");
    if (First == std::string_view::npos)
      return true;
    if (!Fixed)
      return L[First] == '!';
    // Fixed form marks a comment by a letter or star in column 1. A `!` does so anywhere except
    // column 6 (index 5), where it is a continuation mark.
    char C = L[0];
    return C == 'c' || C == 'C' || C == '*' || C == 'd' || C == 'D' ||
           (L[First] == '!' && First != 5);
  }
  /// Whether the line at LineBegin continues the statement before it
  /// (fixed form: a mark in column 6).
  bool isContinuationLine(size_t LineBegin) const {
    if (LineBegin + 5 >= Text.size() || isCommentLine(LineBegin))
      return false;
    // A tab or line end among the first five characters means that index 5 is not column 6 of this
    // line, so the mark cannot be read there.
    for (size_t I = 0; I < 5; ++I)
      if (Text[LineBegin + I] == '\t' || Text[LineBegin + I] == '\n')
        return false;
    char C = Text[LineBegin + 5];
    // A blank or a zero in column 6 begins a new statement; another character continues the one
    // before.
    return C != ' ' && C != '0' && C != '\n' && C != '\r';
  }
  /// The end of the statement text on the line holding At: before a
  /// comment, the line end, and in fixed form column 73.
  size_t statementEnd(size_t At) const {
    size_t Limit = Text.find('\n', At);
    if (Limit == std::string::npos)
      Limit = Text.size();
    // A line that starts with a tab is exempt, as its character count does not give its columns.
    if (Fixed && Text[lineBegin(At)] != '\t')
      Limit = std::min(Limit, lineBegin(At) + 72);
    // A `!` or `;` inside a character literal does not end the statement. A doubled quote closes
    // the literal and opens it again at once, which gives the same result.
    char Quote = 0;
    for (size_t I = At; I < Limit; ++I) {
      char C = Text[I];
      if (Quote) {
        Quote = C == Quote ? 0 : Quote;
      } else if (C == '\'' || C == '"') {
        Quote = C;
      } else if (C == '!' || C == ';') {
        return I;
      }
    }
    return Limit;
  }
  /// Skips blanks, line ends, comments and, in fixed form, what lines
  /// hold past column 72.
  size_t skipTrivia(size_t At) const {
    while (At < Text.size()) {
      // Whole comment lines have to be recognized at their first character: in fixed form a `c` in
      // column 1 would otherwise look like the start of code.
      if (At == lineBegin(At) && isCommentLine(At)) {
        size_t E = Text.find('\n', At);
        At = E == std::string::npos ? Text.size() : E + 1;
        continue;
      }
      char C = Text[At];
      if (std::isspace(static_cast<unsigned char>(C))) {
        ++At;
      } else if (C == '!' || (Fixed && column(At) >= 72)) {
        size_t E = Text.find('\n', At);
        At = E == std::string::npos ? Text.size() : E;
      } else {
        break;
      }
    }
    return At;
  }
};

// Unlike skipTrivia this stays on the line, because a line end inside a loop header needs a
// continuation to be crossed.
size_t skipHeaderBlanks(const std::string &Text, size_t At) {
  while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t'))
    ++At;
  return At;
}

/// `[name:] do [label [,]] control`: the control up to the end of the
/// statement, over continuation lines; its text as one line in Logical.
struct FortranControl : Control {
  // This is what the other loop receives. Begin and End still span the original lines, so
  // replacing them removes the continuation marks as well.
  std::string Logical;
  std::string Label; // the terminal label of a labelled loop
};

// Returns nothing with Why untouched when the statement is not a counted `do`, and with Why set
// when a comment splits the header; planFortran supplies a general reason in the first case.
std::optional<FortranControl> fortranControl(const FortranText &F, size_t At, std::string &Why) {
  const std::string &Text = F.Text;
  if (!startsWithWord(Text, At, "do")) {
    // No `do` here, so a construct name must come first, as in `outer: do i = 1, n`. The name lies
    // before Begin and so stays with its place in the nest.
    size_t Name = At;
    while (Name < Text.size() && isNameChar(Text[Name]))
      ++Name;
    size_t Colon = skipHeaderBlanks(Text, Name);
    if (Name == At || Colon >= Text.size() || Text[Colon] != ':')
      return std::nullopt;
    At = skipHeaderBlanks(Text, Colon + 1);
    if (!startsWithWord(Text, At, "do"))
      return std::nullopt;
  }
  FortranControl C;
  size_t Begin = skipHeaderBlanks(Text, At + 2);
  // For `do 10 i = 1, n` Label becomes "10" and Begin ends up at `i`. The label stays in place
  // too, since it names the statement that closes this loop.
  while (Begin < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Begin])))
    C.Label += Text[Begin++];
  if (!C.Label.empty()) {
    Begin = skipHeaderBlanks(Text, Begin);
    if (Begin < Text.size() && Text[Begin] == ',')
      Begin = skipHeaderBlanks(Text, Begin + 1);
  }
  // These forms have no `variable = bounds` control to exchange.
  if (Begin >= Text.size() || startsWithWord(Text, Begin, "while") ||
      startsWithWord(Text, Begin, "concurrent"))
    return std::nullopt;
  // The control, line by line.
  size_t Piece = Begin, End = Begin;
  for (;;) {
    size_t Stop = F.statementEnd(Piece);
    // Only free form continues a line with a trailing `&`. It counts only before the end of the
    // statement, so one inside a trailing comment is ignored.
    size_t Amp = F.Fixed ? std::string::npos : Text.find('&', Piece);
    bool Continued = false;
    if (Amp != std::string::npos && Amp < Stop) {
      Stop = Amp;
      Continued = true;
    }
    // Trailing blanks are left out of the piece, so an edit leaves the space before a trailing
    // comment alone.
    size_t Last = Stop;
    while (Last > Piece && std::isspace(static_cast<unsigned char>(Text[Last - 1])))
      --Last;
    C.Logical += Text.substr(Piece, Last - Piece);
    // A piece without text does not move End, which stays after the last character of the control.
    if (Last > Piece)
      End = Last;
    size_t Next = Text.find('\n', Stop);
    if (Next == std::string::npos)
      break;
    ++Next;
    if (F.Fixed) {
      if (!F.isContinuationLine(Next)) {
        // The edit replaces everything from Begin to End, so a comment line between the pieces
        // would be lost; the loop is refused instead.
        if (F.isCommentLine(Next) && Next < Text.size()) {
          size_t After = Text.find('\n', Next);
          if (After != std::string::npos && F.isContinuationLine(After + 1)) {
            Why = "a comment line interrupts the header of the loop";
            return std::nullopt;
          }
        }
        break;
      }
      // The statement text of a continuation line starts in column 7, after the mark.
      Piece = Next + 6;
    } else {
      if (!Continued)
        break;
      if (F.isCommentLine(Next)) {
        Why = "a comment line interrupts the header of the loop";
        return std::nullopt;
      }
      // The `&` that may open a continuation line in free form is not part of the control.
      Piece = skipHeaderBlanks(Text, Next);
      if (Piece < Text.size() && Text[Piece] == '&')
        ++Piece;
    }
    // Joins the pieces: `i = 1, &` followed by `n` gives "i = 1, n".
    C.Logical += ' ';
  }
  // One blank between the pieces of a continued header, none around them.
  std::string Collapsed;
  for (char Ch : C.Logical)
    if (!(Ch == ' ' || Ch == '\t') || (!Collapsed.empty() && Collapsed.back() != ' '))
      Collapsed += Ch == '\t' ? ' ' : Ch;
  while (!Collapsed.empty() && Collapsed.back() == ' ')
    Collapsed.pop_back();
  C.Logical = Collapsed;
  // A bare `do` without a control ends here.
  if (C.Logical.find('=') == std::string::npos)
    return std::nullopt;
  C.Begin = Begin;
  C.End = End;
  C.After = End;
  return C;
}

/// The text between the end of the inner loop and the end of the outer
/// one closes the outer loop and nothing else: nothing when both end at
/// one labelled statement, else `[label] end do [name]` or `label
/// continue` with the outer loop's label.
bool closesOnlyOuter(const FortranText &F, size_t From, size_t OuterLast,
                     const std::string &OuterLabel) {
  // From is one past the end of the inner loop, so equality means that both loops end at the same
  // character, as with a shared terminal label.
  if (From > OuterLast)
    return From == OuterLast + 1;
  size_t At = F.skipTrivia(From);
  if (At > OuterLast)
    return true;
  // The closing text is gathered in lower case without blanks, so `END DO` and `enddo` compare
  // alike.
  std::string Rest;
  for (size_t I = At; I <= OuterLast && I < F.Text.size(); ++I) {
    if (F.Fixed && F.column(I) >= 72)
      continue;
    // The continuation mark in column 6 is not part of the statement.
    if (F.Fixed && I == F.lineBegin(I) + 5 && F.isContinuationLine(F.lineBegin(I)))
      continue;
    if (!std::isspace(static_cast<unsigned char>(F.Text[I])))
      Rest += static_cast<char>(std::tolower(static_cast<unsigned char>(F.Text[I])));
  }
  // With label 20, `20 continue` is gathered as "20continue" and leaves "continue" once the label
  // is removed. Any other statement that carries the label does work in the outer loop, so it is
  // refused.
  if (!OuterLabel.empty()) {
    if (Rest.compare(0, OuterLabel.size(), OuterLabel) != 0)
      return false;
    Rest.erase(0, OuterLabel.size());
    return Rest == "continue" || Rest.compare(0, 5, "enddo") == 0;
  }
  // An unlabelled loop may still have a statement label on its `end do`; the digits are passed
  // over.
  size_t Digits = 0;
  while (Digits < Rest.size() && std::isdigit(static_cast<unsigned char>(Rest[Digits])))
    ++Digits;
  return Rest.compare(Digits, 5, "enddo") == 0;
}

bool closesOnlyOuterC(const std::string &Text, size_t From, size_t OuterLast, bool Braced) {
  size_t At = skipTrivia(Text, From, false);
  // Without braces the inner loop is the whole body of the outer one, so both must end at the same
  // character.
  if (!Braced)
    return From == OuterLast + 1;
  return At == OuterLast && Text[At] == '}';
}

std::optional<std::pair<Edit, Edit>> planFortran(const ScopeNode &Outer, const ScopeNode &Inner,
                                                 const std::string &Text, bool Fixed,
                                                 std::string &Why) {
  FortranText F{Text, Fixed};
  std::optional<FortranControl> O = fortranControl(F, Outer.Begin.FileOffset, Why),
                                I = fortranControl(F, Inner.Begin.FileOffset, Why);
  if (!O || !I) {
    if (Why.empty())
      Why = "the loop statements are not in a form the interchange rewrites";
    return std::nullopt;
  }
  // Only blanks and comments may stand between the two headers; a statement there would run at a
  // different count after the exchange.
  size_t At = F.skipTrivia(O->After);
  if (At != Inner.Begin.FileOffset ||
      !closesOnlyOuter(F, Inner.End.FileOffset + 1, Outer.End.FileOffset, O->Label)) {
    Why = "the loops are not perfectly nested";
    return std::nullopt;
  }
  if (!I->Label.empty() && I->Label == O->Label &&
      Inner.End.FileOffset != Outer.End.FileOffset) {
    Why = "the loops share the label " + O->Label + " but do not end at the same statement";
    return std::nullopt;
  }
  // Each place keeps its own range and takes the other loop's one-line control. Names, labels and
  // the word `do` lie outside the ranges.
  return std::make_pair(Edit{O->Begin, O->End - O->Begin, I->Logical},
                        Edit{I->Begin, I->End - I->Begin, O->Logical});
}

} // namespace

std::optional<std::pair<Edit, Edit>> planInterchange(const ScopeNode &Outer,
                                                     const ScopeNode &Inner,
                                                     const std::string &Text, std::string &Why) {
  // The offsets come from the analysis, the text from the file as read later. This check also
  // keeps the indexing by the outer loop's end inside the text.
  if (Outer.End.FileOffset >= Text.size() || Inner.End.FileOffset > Outer.End.FileOffset) {
    Why = "the loops are not where the analysis saw them";
    return std::nullopt;
  }
  if (Outer.Lang == LangFortran)
    return planFortran(Outer, Inner, Text,
                       Outer.Begin.FilePath && isFixedFormFortran(*Outer.Begin.FilePath), Why);
  std::optional<Control> O = cControl(Text, Outer.Begin.FileOffset),
                         I = cControl(Text, Inner.Begin.FileOffset);
  if (!O || !I) {
    Why = "the loop statements are not in a form the interchange rewrites";
    return std::nullopt;
  }
  size_t At = skipTrivia(Text, O->After, false);
  // The outer body may be braced or be the inner loop itself; closesOnlyOuterC needs to know
  // which.
  bool Braced = At < Text.size() && Text[At] == '{';
  if (Braced)
    At = skipTrivia(Text, At + 1, false);
  if (At != Inner.Begin.FileOffset ||
      !closesOnlyOuterC(Text, Inner.End.FileOffset + 1, Outer.End.FileOffset, Braced)) {
    Why = "the loops are not perfectly nested";
    return std::nullopt;
  }
  // Unlike Fortran, the C control is copied as written, with its line breaks and comments.
  std::string OuterText = Text.substr(O->Begin, O->End - O->Begin);
  std::string InnerText = Text.substr(I->Begin, I->End - I->Begin);
  return std::make_pair(Edit{O->Begin, OuterText.size(), InnerText},
                        Edit{I->Begin, InnerText.size(), OuterText});
}

namespace {

/// A perfect nest of three loops or more: the loop to move innermost takes
/// the innermost control, the loops below it move up one place each.
std::unique_ptr<ZQOpaqueCodeGenerator> permuteNest(const ScopeNode &Outer,
                                                   std::unique_ptr<ZQOpaqueCodeGenerator> G) {
  // Moves G out, so each use has to return at once. The result then carries the warning and no
  // edits.
  auto Fail = [&](const std::string &Why) {
    G->Messages.push_back(makeMessage(SeverityWarning, MessageCodeGeneration,
                                      "cannot interchange the loops: " + Why, Outer.Begin));
    return std::move(G);
  };
  std::vector<const ScopeNode *> Chain = perfectChain(Outer);
  std::optional<size_t> Move = loopToMoveInnermost(Chain);
  if (!Move)
    return Fail("the loop does not hold a perfect nest with a loop to move innermost");
  if (auto Why = permutationObstacle(Chain))
    return Fail(*Why);
  std::optional<std::string> Text = readFileText(G->Path);
  if (!Text)
    return Fail("cannot read '" + G->Path + "'");
  // The control of every loop from the one to move down, in its place.
  std::vector<Edit> Controls;
  // Planning each neighbouring pair checks the nest step by step and yields the controls; the
  // swaps themselves are not applied. For loops i, j, k with i to move, Controls holds i, j, k,
  // and the rotation writes j, k, i.
  for (size_t I = *Move; I + 1 < Chain.size(); ++I) {
    std::string Why;
    auto Pair = planInterchange(*Chain[I], *Chain[I + 1], *Text, Why);
    if (!Pair)
      return Fail(Why);
    // A planned edit holds the other loop's text, so a loop's own control is found in its
    // partner's edit. The first pair supplies both places, later pairs only their inner one.
    if (Controls.empty())
      Controls.push_back({Pair->first.Offset, Pair->first.Length, Pair->second.Text});
    Controls.push_back({Pair->second.Offset, Pair->second.Length, Pair->first.Text});
  }
  // Rotate: each place takes the control of the loop below it, the
  // innermost place the control of the loop moved.
  for (size_t I = 0; I < Controls.size(); ++I)
    G->Edits.push_back({Controls[I].Offset, Controls[I].Length,
                        Controls[(I + 1) % Controls.size()].Text});
  if (Outer.Lang == LangFortran && isFixedFormFortran(G->Path))
    G->Edits = fitFixedFormEdits(*Text, std::move(G->Edits));
  return G;
}

} // namespace

// Config.Loop must not be null. The result is never null: it holds either the edits or a warning
// that says why there are none.
std::unique_ptr<ZQOpaqueCodeGenerator> generateLoopInterchange(const ZQOpaqueCodeGenConfig &Config) {
  auto G = std::make_unique<ZQOpaqueCodeGenerator>();
  const ScopeNode &Outer = *Config.Loop;
  G->Path = Outer.Begin.FilePath.value_or("");
  auto Fail = [&](const std::string &Why) {
    G->Messages.push_back(makeMessage(SeverityWarning, MessageCodeGeneration,
                                      "cannot interchange the loops: " + Why, Outer.Begin));
    return std::move(G);
  };
  // Past this test the outer loop has a single innermost child, which the call to planInterchange
  // below dereferences.
  if (!onlyInnermostChild(Outer))
    return permuteNest(Outer, std::move(G));
  // Legality is settled before the file is read; planInterchange checks only the form of the text.
  if (auto Why = interchangeObstacle(Outer))
    return Fail(*Why);
  std::optional<std::string> Text = readFileText(G->Path);
  if (!Text)
    return Fail("cannot read '" + G->Path + "'");
  std::string Why;
  auto Edits = planInterchange(Outer, *onlyInnermostChild(Outer), *Text, Why);
  if (!Edits)
    return Fail(Why);
  // Both offsets refer to the text before any change, so controls of different lengths need no
  // correction here.
  G->Edits = {Edits->first, Edits->second};
  if (Outer.Lang == LangFortran && isFixedFormFortran(G->Path))
    G->Edits = fitFixedFormEdits(*Text, std::move(G->Edits));
  return G;
}

} // namespace zq
