// The text model of one file: the source text with its syntax tree and
// analysis, the style, the detected issues and the pending edits.
//
// Rules never change text: they open edit transactions (EditTransaction.h)
// that register issues and hand edits to the editor, which keeps them in
// edit order and merges overlapping ones. The output is the source with the
// pending edits applied (EditedOutput.h).
#ifndef TALVO_FORMAT_EDITOR_H
#define TALVO_FORMAT_EDITOR_H

#include "format/edits/EditList.h"
#include "format/edits/EditRecords.h"
#include "format/run/FormatCommandOptions.h"
#include "format/style/StyleConfig.h"
#include "format/tree/SyntaxTreeAnalysis.h"
#include "format/tree/SyntaxTreeArena.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/MemoryBuffer.h"

#include <tree_sitter/api.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace talvo::format {

struct FormatMessageStreams;

/// A 1-based line and byte column.
struct TextPosition {
  uint32_t line = 1;
  uint32_t column = 1;
  bool operator==(const TextPosition &O) const {
    return line == O.line && column == O.column;
  }
};

/// What edit transactions and rules need of a text model. The editor of a
/// file implements it; a scratch model over another editor (for trying out a
/// layout before committing it) can implement it as well.
class BaseEditor {
public:
  virtual ~BaseEditor();

  virtual llvm::StringRef getText() const = 0;
  virtual llvm::StringRef getBufferName() const = 0;
  virtual const StyleConfig &getStyle() const = 0;
  virtual const SyntaxTreeAnalysis &getAnalysis() const = 0;

  /// Registers an issue; the handle stays valid until it is removed.
  virtual std::optional<IssueHandle> addIssue(TextPosition Position,
                                              EditKind Kind) = 0;
  virtual void removeIssue(IssueHandle Handle) = 0;
  /// Withdraws an issue that nothing refers to any more: the last one
  /// registered is forgotten, so that its handle serves the next issue.
  virtual void discardIssue(IssueHandle Handle) { removeIssue(Handle); }
  /// Stores \p Edit; returns its index in edits(), or none when it was merged
  /// into an edit already stored.
  virtual std::optional<size_t> addEdit(TextEdit Edit) = 0;
  /// Removes the last stored edit equal to \p Edit; false when there is
  /// none.
  virtual bool removeEdit(const TextEdit &Edit) = 0;
  /// The pending edits in edit order.
  virtual const EditList &edits() const = 0;
  /// Set while the alignment rule collects a construct it lays out when
  /// leaving it; meanwhile edits are recorded without line wrapping.
  virtual bool hasPendingAlignment() const = 0;

  /// The position of a byte offset of the unedited text. Rules ask about
  /// offsets on the line they asked about last: that line answers inline.
  TextPosition getPosition(uint64_t Offset) const {
    const std::vector<uint64_t> &Starts = *LineStarts;
    size_t Line = LastLine;
    if (Line >= 1 && Line <= Starts.size() && Starts[Line - 1] <= Offset &&
        (Line == Starts.size() || Offset < Starts[Line]))
      return {static_cast<uint32_t>(Line),
              static_cast<uint32_t>(Offset - Starts[Line - 1] + 1)};
    return findPosition(Offset);
  }
  /// The first and the last line that the bytes [Begin, End) of the
  /// unedited text stand on, both offsets kept inside the text; an empty
  /// range stands on the line of its offset.
  std::pair<uint32_t, uint32_t> getLineSpan(uint64_t Begin,
                                            uint64_t End) const;
  /// The offset of the start of a 1-based line; the text's end past the last.
  uint64_t getLineStart(uint32_t Line) const {
    if (Line == 0)
      Line = 1;
    if (Line > LineStarts->size())
      return getText().size();
    return (*LineStarts)[Line - 1];
  }
  uint32_t getLineCount() const { return LineStarts->size(); }
  std::shared_ptr<const std::vector<uint64_t>> getLineStarts() const {
    return LineStarts;
  }

  /// Some pending edit overlaps [Begin, End).
  bool isRangeEdited(uint64_t Begin, uint64_t End) const;

protected:
  /// Line starts of the text; a line break is "\r\n", "\n\r", "\r" or "\n".
  void computeLineStarts();
  /// Shared with the scratch models over this one.
  std::shared_ptr<const std::vector<uint64_t>> LineStarts;

private:
  /// `getPosition` for an offset off the line asked about last.
  TextPosition findPosition(uint64_t Offset) const;

  /// The line of the last position asked for, where the next search
  /// starts.
  mutable size_t LastLine = 1;
};

class Editor final : public BaseEditor {
public:
  /// \p TreeArena: the arena \p Tree was parsed into, which then goes
  /// with the tree; none: the tree is the runtime's to delete.
  Editor(std::unique_ptr<llvm::MemoryBuffer> Owned, llvm::StringRef Text,
         llvm::StringRef Name, TSTree *Tree, SyntaxTreeAnalysis Analysis,
         StyleConfig Style, FormatMessageStreams &Streams,
         std::unique_ptr<SyntaxTreeArena> TreeArena = nullptr);
  ~Editor() override;
  Editor(Editor &&) = default;

  /// A copy whose rules run apart from this editor's: its own analysis,
  /// edits and issues, over the text and syntax tree of this editor, which
  /// keeps them and must outlive every use of them by the copy.
  Editor copySharingTree() const;

  llvm::StringRef getText() const override { return Text; }
  llvm::StringRef getBufferName() const override { return Name; }
  const StyleConfig &getStyle() const override { return Style; }
  const SyntaxTreeAnalysis &getAnalysis() const override { return Analysis; }
  SyntaxTreeAnalysis &getAnalysis() { return Analysis; }
  /// The syntax tree; null once released.
  TSTree *getTree() const { return Tree.get(); }
  /// Frees the syntax tree of an editor whose rules will never run (one
  /// kept for its text and analysis while the file is parsed anew): the
  /// tree of a large file takes far more memory than its text.
  void releaseTree() {
    Tree.reset();
    TreeArena.reset();
    Analysis.nodes = {};
  }
  /// A syntax tree with the arena it was parsed into.
  struct ArenaTree {
    TSTree *tree = nullptr;
    std::unique_ptr<SyntaxTreeArena> arena;
  };
  /// Hands the tree over, for a parse of an edited text to reuse its
  /// nodes, as `releaseTree` would free it; none for a tree outside an
  /// arena.
  std::optional<ArenaTree> takeTree() {
    std::optional<ArenaTree> Taken;
    if (Tree && TreeArena)
      Taken = ArenaTree{Tree.release(), std::move(TreeArena)};
    releaseTree();
    return Taken;
  }
  FormatMessageStreams &getStreams() const { return *Streams; }

  std::optional<IssueHandle> addIssue(TextPosition Position,
                                      EditKind Kind) override;
  void removeIssue(IssueHandle Handle) override;
  void discardIssue(IssueHandle Handle) override;
  std::optional<size_t> addEdit(TextEdit Edit) override;
  bool removeEdit(const TextEdit &Edit) override;
  const EditList &edits() const override { return Edits; }
  bool hasPendingAlignment() const override { return PendingAlignment; }
  void setPendingAlignment(bool Pending) { PendingAlignment = Pending; }

  /// The issues in order of registration, removed ones left out, with their
  /// handles.
  std::vector<std::pair<IssueHandle, FormatIssue>> getIssues() const;
  /// Issues that count as fixed without an edit of their own.
  llvm::DenseSet<IssueHandle> &getAlreadyFixedIssues() { return AlreadyFixed; }
  bool isIssueLive(IssueHandle Handle) const {
    return Handle < Issues.size() && !RemovedIssues[Handle];
  }

  /// The byte range of the text that a command-line range selects.
  ByteRange toByteRange(const FormatRange &Range) const;

private:
  /// A tree in an arena goes with the arena.
  struct TreeDeleter {
    bool inArena = false;
    void operator()(TSTree *Tree) const {
      if (!inArena)
        ts_tree_delete(Tree);
    }
  };

  std::unique_ptr<llvm::MemoryBuffer> Owned;
  llvm::StringRef Text;
  std::string Name;
  /// Outlives the tree it holds.
  std::unique_ptr<SyntaxTreeArena> TreeArena;
  std::unique_ptr<TSTree, TreeDeleter> Tree;
  SyntaxTreeAnalysis Analysis;
  StyleConfig Style;
  FormatMessageStreams *Streams;
  /// The issues, a handle is the index, and which of them were removed. A
  /// large file registers hundreds of thousands: they are kept in blocks,
  /// which grow without a copy and its room to spare.
  std::deque<FormatIssue> Issues;
  std::vector<bool> RemovedIssues;
  EditList Edits;
  llvm::DenseSet<IssueHandle> AlreadyFixed;
  bool PendingAlignment = false;
};

/// Stores \p Edit in \p Edits, kept in edit order, merging it into an
/// overlapping edit; returns its index, or none when it was merged.
std::optional<size_t> insertEdit(EditList &Edits, TextEdit &&Edit);
/// Removes the last edit of \p Edits equal to \p Edit.
bool eraseEdit(EditList &Edits, const TextEdit &Edit);
bool eraseEdit(llvm::SmallVectorImpl<TextEdit> &Edits, const TextEdit &Edit);

} // namespace talvo::format

#endif
