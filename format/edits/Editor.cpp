#include "format/edits/Editor.h"

#include <algorithm>

using namespace llvm;

namespace talvo::format {

BaseEditor::~BaseEditor() = default;

void BaseEditor::computeLineStarts() {
  LineStarts =
      std::make_shared<std::vector<uint64_t>>(findLineStarts(getText()));
}

std::pair<uint32_t, uint32_t> BaseEditor::getLineSpan(uint64_t Begin,
                                                      uint64_t End) const {
  uint64_t Size = getText().size();
  Begin = std::min(Begin, Size);
  uint64_t Last = std::max(Begin, std::min(End, Size));
  if (Last > Begin)
    --Last;
  return {getPosition(Begin).line, getPosition(Last).line};
}

TextPosition BaseEditor::findPosition(uint64_t Offset) const {
  const std::vector<uint64_t> &LineStarts = *this->LineStarts;
  // The line holds the offset when it starts at or before it and the next
  // line starts after it. Rules ask about offsets near the last one: try
  // that line and the next before searching.
  auto Holds = [&](size_t Line) {
    return Line >= 1 && Line <= LineStarts.size() &&
           LineStarts[Line - 1] <= Offset &&
           (Line == LineStarts.size() || Offset < LineStarts[Line]);
  };
  size_t Line = LastLine;
  if (!Holds(Line) && !Holds(++Line)) {
    auto It = std::upper_bound(LineStarts.begin(), LineStarts.end(), Offset);
    Line = It - LineStarts.begin();
  }
  LastLine = Line;
  return {static_cast<uint32_t>(Line),
          static_cast<uint32_t>(Offset - LineStarts[Line - 1] + 1)};
}

bool BaseEditor::isRangeEdited(uint64_t Begin, uint64_t End) const {
  const EditList &All = edits();
  // Only edits that begin at or before End and end after Begin can overlap.
  size_t Count = End == UINT64_MAX
                     ? All.size()
                     : All.countBeginningBefore(End + 1);
  bool Found = false;
  All.forEachEndingAfter(Count, Begin, [&](const TextEdit &E) {
    Found = rangesOverlap(E.begin, E.end, Begin, End);
    return !Found;
  });
  return Found;
}

Editor::Editor(std::unique_ptr<MemoryBuffer> Owned, StringRef Text,
               StringRef Name, TSTree *Tree, SyntaxTreeAnalysis Analysis,
               StyleConfig Style, FormatMessageStreams &Streams,
               std::unique_ptr<SyntaxTreeArena> TreeArena)
    : Owned(std::move(Owned)), Text(Text), Name(Name.str()),
      TreeArena(std::move(TreeArena)),
      Tree(Tree, TreeDeleter{this->TreeArena != nullptr}),
      Analysis(std::move(Analysis)), Style(std::move(Style)),
      Streams(&Streams), Edits(Text) {
  if (this->Style.Language == StyleLanguage::FortranFixedForm)
    this->Style.StatementColumnOffset = 6;
  // The analysis of this text found its lines already.
  std::vector<uint64_t> &Found = this->Analysis.lineStarts;
  if (!Found.empty() && this->Analysis.text.data() == Text.data() &&
      this->Analysis.text.size() == Text.size())
    LineStarts =
        std::make_shared<std::vector<uint64_t>>(std::move(Found));
  else
    computeLineStarts();
  Found = {};
}

Editor::~Editor() = default;

Editor Editor::copySharingTree() const {
  // The copy neither owns the text nor the tree: its tree is freed by no
  // one, as one in an arena.
  Editor Copy(nullptr, Text, Name, nullptr, Analysis, Style, *Streams);
  Copy.Tree = std::unique_ptr<TSTree, TreeDeleter>(
      Tree.get(), TreeDeleter{/*inArena=*/true});
  Copy.LineStarts = LineStarts;
  Copy.Issues = Issues;
  Copy.RemovedIssues = RemovedIssues;
  Copy.Edits = Edits;
  Copy.AlreadyFixed = AlreadyFixed;
  Copy.PendingAlignment = PendingAlignment;
  return Copy;
}

std::optional<IssueHandle> Editor::addIssue(TextPosition Position,
                                            EditKind Kind) {
  Issues.push_back(FormatIssue{Position.line, Position.column, Kind});
  RemovedIssues.push_back(false);
  return static_cast<IssueHandle>(Issues.size() - 1);
}

void Editor::removeIssue(IssueHandle Handle) {
  if (Handle < Issues.size())
    RemovedIssues[Handle] = true;
}

void Editor::discardIssue(IssueHandle Handle) {
  if (Handle + 1 == Issues.size()) {
    Issues.pop_back();
    RemovedIssues.pop_back();
  } else {
    removeIssue(Handle);
  }
}

std::optional<size_t> Editor::addEdit(TextEdit Edit) {
  return insertEdit(Edits, std::move(Edit));
}

std::optional<size_t> insertEdit(EditList &Edits, TextEdit &&Edit) {
  // The place of the edit, and the stored edit there (end() after the last):
  // its neighbours are read through the iterator, not looked up by index.
  size_t Index = Edits.size();
  EditList::const_iterator At = Edits.end();
  if (!Edits.empty() && comesBefore(Edit, *std::prev(At))) {
    At = Edits.partitionIterator(
        [&](const TextEdit &Stored) { return !comesBefore(Edit, Stored); });
    Index = At == Edits.end() ? Edits.size() : At.index();
  }
  // The edits at Index and Index - 1, when there are such.
  const TextEdit *Next = At == Edits.end() ? nullptr : &*At;
  const TextEdit *Prev = At == Edits.begin() ? nullptr : &*std::prev(At);
  auto MergeInto = [&](size_t At) {
    Edits.update(At, [&](TextEdit &Stored) {
      auto Kind = Stored.kind;
      bool GivesWay = Kind == EditKind::ConsecutiveWhitespace ||
                      Kind == EditKind::ConsecutiveEmptyLines ||
                      Kind == EditKind::TrailingWhitespace ||
                      (Kind == EditKind::UndoContinuationAmpersand &&
                       Edit.kind == EditKind::ContinuationLine) ||
                      // A line end that goes needs no other spelling.
                      (Kind == EditKind::InconsistentEndOfLine &&
                       Edit.text.empty() && Edit.begin <= Stored.begin &&
                       Stored.end <= Edit.end);
      if (GivesWay) {
        Edit.issues.append(Stored.issues);
        // A removal that holds the new one keeps its range: both want
        // those bytes gone.
        if (Stored.text.empty() && Edit.text.empty() &&
            Stored.begin <= Edit.begin && Edit.end <= Stored.end) {
          Edit.begin = Stored.begin;
          Edit.end = Stored.end;
        }
        Stored = std::move(Edit);
      } else {
        Stored.issues.append(Edit.issues);
      }
    });
    return std::nullopt;
  };
  if (Next && editsOverlap(*Next, Edit))
    return MergeInto(Index);
  if (Prev && editsOverlap(*Prev, Edit))
    return MergeInto(Index - 1);
  // Two rules that each want a blank at one place (after "=" and before
  // "/") want one blank there, not two.
  auto SameBlank = [&](const TextEdit &Stored) {
    return Stored.begin == Stored.end && Edit.begin == Edit.end &&
           Stored.begin == Edit.begin && Stored.text == Edit.text &&
           !Edit.text.empty() &&
           StringRef(Edit.text).find_first_not_of(' ') == StringRef::npos;
  };
  for (auto [Near, Neighbour] :
       {std::pair(Index, Next), std::pair(Index - 1, Prev)})
    if (Neighbour && SameBlank(*Neighbour)) {
      Edits.update(Near, [&](TextEdit &Stored) {
        Stored.issues.append(Edit.issues);
      });
      return std::nullopt;
    }
  Edits.insert(At, std::move(Edit));
  return Index;
}

bool Editor::removeEdit(const TextEdit &Edit) {
  return eraseEdit(Edits, Edit);
}

bool eraseEdit(EditList &Edits, const TextEdit &Edit) {
  // Equal edits begin at one offset: look there first.
  size_t First = Edits.countBeginningBefore(Edit.begin);
  size_t Last = Edits.partitionPoint(
      [&](const TextEdit &E) { return E.begin <= Edit.begin; });
  for (size_t I = Last; I-- > First;)
    if (Edits[I] == Edit) {
      Edits.erase(I);
      return true;
    }
  for (size_t I = Edits.size(); I-- > 0;)
    if (Edits[I] == Edit) {
      Edits.erase(I);
      return true;
    }
  return false;
}

bool eraseEdit(SmallVectorImpl<TextEdit> &Edits, const TextEdit &Edit) {
  for (size_t I = Edits.size(); I-- > 0;)
    if (Edits[I] == Edit) {
      Edits.erase(Edits.begin() + I);
      return true;
    }
  return false;
}

std::vector<std::pair<IssueHandle, FormatIssue>> Editor::getIssues() const {
  std::vector<std::pair<IssueHandle, FormatIssue>> Result;
  for (size_t I = 0; I < Issues.size(); ++I)
    if (!RemovedIssues[I])
      Result.push_back({static_cast<IssueHandle>(I), Issues[I]});
  return Result;
}

ByteRange Editor::toByteRange(const FormatRange &Range) const {
  uint64_t Size = Text.size();
  if (const auto *Offsets = std::get_if<OffsetRange>(&Range)) {
    uint64_t Begin = std::min(Offsets->offset, Size);
    uint64_t End = Size;
    if (Offsets->length)
      End = Offsets->offset + std::min(*Offsets->length, Size - Begin);
    return {Begin, std::min(End, Size)};
  }
  const auto &Lines = std::get<LineRange>(Range);
  uint64_t Begin = getLineStart(Lines.first);
  uint64_t End =
      Lines.last >= getLineCount() ? Size : getLineStart(Lines.last + 1);
  return {Begin, std::max(Begin, End)};
}

} // namespace talvo::format
