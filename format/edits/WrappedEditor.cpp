#include "format/edits/WrappedEditor.h"

#include <algorithm>

using namespace llvm;

namespace talvo::format {

WrappedEditor::WrappedEditor(const Editor &Base) : Base(&Base) {
  setBase(Base);
}

WrappedEditor::WrappedEditor(const Editor &Base, uint64_t From, uint64_t To)
    : WrappedEditor(Base) {
  reset(Base, From, To);
}

WrappedEditor WrappedEditor::fromLineBreak(const Editor &Base, uint64_t Anchor,
                                           uint64_t To) {
  WrappedEditor Result(Base);
  Result.resetFromLineBreak(Base, Anchor, To);
  return Result;
}

void WrappedEditor::setBase(const Editor &Base) {
  this->Base = &Base;
  LineStarts = Base.getLineStarts();
}

void WrappedEditor::reset(const Editor &Base, uint64_t From, uint64_t To) {
  setBase(Base);
  Own.clear();
  const EditList &All = Base.edits();
  // Questions about a place look back to the start of its edited line and
  // at the character before that line's break. Start one source line
  // earlier, and earlier still while an edit takes away the break before
  // the window's first line (it joins that line to an earlier one).
  // The base holds a file's edits: they are walked by iterator, as finding
  // one by its index searches the list's chunks.
  uint32_t Line = getPosition(From).line;
  uint64_t Window = getLineStart(Line > 1 ? Line - 1 : 1);
  for (EditList::const_iterator I = All.findFirstBeginningFrom(Window);
       I != All.begin() && std::prev(I)->end >= Window;
       I = All.findFirstBeginningFrom(Window))
    Window = getLineStart(getPosition(std::prev(I)->begin).line);
  // An edit that ends at that break is copied too, but not the rest of the
  // line it is on: ending there, it joins nothing, and following such
  // edits line by line would copy a whole statement whose every line ends
  // in one (a continuation marker taken away).
  EditList::const_iterator First = All.findFirstBeginningFrom(Window);
  while (First != All.begin() && std::prev(First)->end + 1 >= Window)
    --First;
  EditList::const_iterator Last = All.findFirstBeginningFrom(To + 1);
  if (Last.index() < First.index())
    Last = First;
  Edits.assign(All, First, Last);
  WindowStart = Window > 0 ? Window - 1 : 0;
}

void WrappedEditor::resetFromLineBreak(const Editor &Base, uint64_t Anchor,
                                       uint64_t To) {
  setBase(Base);
  Own.clear();
  const EditList &All = Base.edits();
  // Walked by iterator: the base holds a file's edits, and finding one by
  // its index searches its chunks.
  EditList::const_iterator First = All.findFirstBeginningFrom(Anchor);
  while (First != All.begin() && std::prev(First)->end + 1 >= Anchor)
    --First;
  EditList::const_iterator Last = All.findFirstBeginningFrom(To + 1);
  if (Last.index() < First.index())
    Last = First;
  Edits.assign(All, First, Last);
  WindowStart = Anchor;
}

std::optional<size_t> WrappedEditor::addEdit(TextEdit Edit) {
  Own.push_back(Edit);
  return insertEdit(Edits, std::move(Edit));
}

void WrappedEditor::addStartingEdit(const TextEdit &Edit) {
  insertEdit(Edits, TextEdit(Edit));
}

void WrappedEditor::takeOwnEdits(size_t First,
                                 SmallVectorImpl<TextEdit> &Into) {
  if (First >= Own.size())
    return;
  Into.reserve(Into.size() + Own.size() - First);
  for (size_t I = First; I < Own.size(); ++I)
    Into.push_back(std::move(Own[I]));
  Own.truncate(First);
}

bool WrappedEditor::removeEdit(const TextEdit &Edit) {
  eraseEdit(Own, Edit);
  return eraseEdit(Edits, Edit);
}

} // namespace talvo::format
