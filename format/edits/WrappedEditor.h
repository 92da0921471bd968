// A scratch text model over a file's editor: it sees the editor's text and
// edits, keeps edits of its own on top of them and leaves the editor
// untouched, so that a rule can try out a layout before it commits one.
#ifndef TALVO_FORMAT_WRAPPEDEDITOR_H
#define TALVO_FORMAT_WRAPPEDEDITOR_H

#include "format/edits/Editor.h"

#include <vector>

namespace talvo::format {

class WrappedEditor final : public BaseEditor {
public:
  /// A model over \p Base for questions about offsets from \p From to
  /// \p To: it copies the base's edits that can matter there (those of the
  /// edited lines from the one before \p From's up to \p To), not the
  /// whole file's.
  WrappedEditor(const Editor &Base, uint64_t From, uint64_t To);

  /// A model for questions about offsets from \p Anchor to \p To, where a
  /// line break was inserted at \p Anchor: every such offset's edited line
  /// starts there, so only the base's edits that reach to \p Anchor or
  /// beyond are copied, however long the source line is.
  static WrappedEditor fromLineBreak(const Editor &Base, uint64_t Anchor,
                                     uint64_t To);

  /// A model over \p Base with no edits of the base's: one to be set up
  /// by `reset` or `resetFromLineBreak`, or assigned to.
  explicit WrappedEditor(const Editor &Base);

  /// Makes this model the one the constructor would make for \p From and
  /// \p To, reusing its memory: a search that models many layouts one
  /// after another allocates nothing for most.
  void reset(const Editor &Base, uint64_t From, uint64_t To);
  /// Makes this model the one `fromLineBreak` would make, reusing its
  /// memory.
  void resetFromLineBreak(const Editor &Base, uint64_t Anchor, uint64_t To);

  /// Edits of the base that end before this offset were not copied.
  uint64_t getWindowStart() const { return WindowStart; }

  llvm::StringRef getText() const override { return Base->getText(); }
  llvm::StringRef getBufferName() const override {
    return Base->getBufferName();
  }
  const StyleConfig &getStyle() const override { return Base->getStyle(); }
  const SyntaxTreeAnalysis &getAnalysis() const override {
    return Base->getAnalysis();
  }
  bool hasPendingAlignment() const override {
    return Base->hasPendingAlignment();
  }

  /// A trial registers no issue.
  std::optional<IssueHandle> addIssue(TextPosition, EditKind) override {
    return std::nullopt;
  }
  void removeIssue(IssueHandle) override {}
  std::optional<size_t> addEdit(TextEdit Edit) override;
  /// Stores \p Edit as one of the layout the model starts from, like the
  /// base's edits: it is none of the model's own edits.
  void addStartingEdit(const TextEdit &Edit);
  bool removeEdit(const TextEdit &Edit) override;
  const EditList &edits() const override { return Edits; }

  /// The edits made on this model, in the order they were made.
  llvm::ArrayRef<TextEdit> ownEdits() const { return Own; }
  /// Moves the edits made on this model from the \p First one on to the
  /// end of \p Into; the model forgets them.
  void takeOwnEdits(size_t First, llvm::SmallVectorImpl<TextEdit> &Into);

private:
  /// Makes this a model over \p Base.
  void setBase(const Editor &Base);

  const Editor *Base;
  uint64_t WindowStart = 0;
  /// The base's edits near the range merged with the own ones.
  EditList Edits;
  /// A trial makes a few edits: they stay inline, and move, not copy, when
  /// more come.
  llvm::SmallVector<TextEdit, 4> Own;
};

} // namespace talvo::format

#endif
