// What the rules need to know about regions of one file rather than about
// single nodes: syntax errors, regions switched off by format directives and
// the ranges formatting is restricted to. Filled by one walk of the tree.
#ifndef TALVO_FORMAT_SYNTAXTREEANALYSIS_H
#define TALVO_FORMAT_SYNTAXTREEANALYSIS_H

#include "format/tree/SyntaxTreeWalk.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace talvo::format {

struct StyleConfig;

struct ByteRange {
  uint64_t begin = 0;
  uint64_t end = 0;
  bool contains(uint64_t Begin, uint64_t End) const {
    return begin <= Begin && End <= end;
  }
  bool operator==(const ByteRange &O) const {
    return begin == O.begin && end == O.end;
  }
};

/// Ranges sorted by their begin, for asking whether any of them holds a
/// range: a binary search and the greatest end among the ranges that begin
/// early enough.
class RangeIndex {
public:
  void assign(llvm::ArrayRef<ByteRange> Ranges);
  /// Some range R has R.begin <= Begin and End <= R.end.
  bool anyContains(uint64_t Begin, uint64_t End) const;
  /// The number of ranges indexed.
  size_t size() const { return Begins.size(); }

private:
  std::vector<uint64_t> Begins;
  /// The greatest end among the ranges up to each index.
  std::vector<uint64_t> MaxEnds;
};

enum class SyntaxErrorKind : uint32_t {
  UnexpectedConstruct = 0,
  MultilineString = 1
};

struct SyntaxError {
  uint64_t begin = 0;
  uint64_t end = 0;
  SyntaxErrorKind kind = SyntaxErrorKind::UnexpectedConstruct;
};

/// From `offset` on, lines are nested `depth` levels deep.
struct DepthChange {
  uint64_t offset = 0;
  uint64_t depth = 0;
};

/// Where a run of blanks and tabs sits on its line.
enum class WhitespaceKind : uint32_t {
  /// Indentation, or in fixed form the gap after a label or a continuation
  /// mark.
  Leading = 0,
  /// Between two tokens of one line.
  Inner = 1,
  /// Only the line end follows.
  Trailing = 2,
  /// Fixed form: a continuation "&" follows on the line.
  BeforeContinuation = 3
};

/// One node of the tree as the walk met it: the node without its tree,
/// which all nodes of one list share (32 bytes instead of 48).
using VisitedNode = TalvoWalkedNode;

inline VisitedNode makeVisitedNode(TSNode Node, uint32_t Depth,
                                   TSSymbol Symbol, bool Leaf) {
  return VisitedNode{{Node.context[0], Node.context[1], Node.context[2],
                      Node.context[3]},
                     Node.id,
                     Depth,
                     Symbol,
                     Leaf};
}

inline TSNode getVisitedNode(const VisitedNode &Visited, const TSTree *Tree) {
  return TSNode{{Visited.context[0], Visited.context[1], Visited.context[2],
                 Visited.context[3]},
                Visited.id,
                Tree};
}

/// Nodes taken in the order they were put in, kept in large blocks, each
/// freed once the nodes in it are taken: a queue of a hundred thousand
/// nodes makes a few dozen allocations. The walk writes its nodes straight
/// into the free end of the last block (`reserve`, then `commit`).
class VisitedNodeQueue {
public:
  VisitedNodeQueue() = default;
  VisitedNodeQueue(VisitedNodeQueue &&) = default;
  VisitedNodeQueue &operator=(VisitedNodeQueue &&) = default;
  /// A copy holds the nodes not taken yet, in blocks of its own.
  VisitedNodeQueue(const VisitedNodeQueue &Other) {
    for (size_t B = Other.FirstBlock; B < Other.Blocks.size(); ++B) {
      size_t Begin = B == Other.FirstBlock ? Other.FirstIndex : 0;
      size_t End = B + 1 == Other.Blocks.size() ? Other.BackSize : BlockSize;
      const VisitedNode *From = Other.Blocks[B].get() + Begin;
      for (size_t Left = End - Begin; Left > 0;) {
        size_t Room;
        VisitedNode *To = reserve(Room);
        size_t N = std::min(Room, Left);
        std::copy_n(From, N, To);
        commit(N);
        From += N;
        Left -= N;
      }
    }
  }
  VisitedNodeQueue &operator=(const VisitedNodeQueue &Other) {
    if (this != &Other)
      *this = VisitedNodeQueue(Other);
    return *this;
  }

  bool empty() const { return Count == 0; }
  size_t size() const { return Count; }
  const VisitedNode &front() const { return Blocks[FirstBlock][FirstIndex]; }
  void push_back(const VisitedNode &Node) {
    size_t Room;
    *reserve(Room) = Node;
    commit(1);
  }
  /// The free end of the last block, a new one when it is full, and its
  /// size \p Room (at least one node).
  VisitedNode *reserve(size_t &Room) {
    if (Blocks.empty() || BackSize == BlockSize) {
      // The nodes are written before they are read: they start
      // uninitialized.
      Blocks.emplace_back(new VisitedNode[BlockSize]);
      BackSize = 0;
    }
    Room = BlockSize - BackSize;
    return Blocks.back().get() + BackSize;
  }
  /// The first \p N nodes of the last `reserve` are the queue's.
  void commit(size_t N) {
    BackSize += N;
    Count += N;
  }
  /// The nodes of the first block not taken yet: the queue is not empty.
  llvm::ArrayRef<VisitedNode> frontBlock() const {
    size_t End = FirstBlock + 1 == Blocks.size() ? BackSize : BlockSize;
    return {Blocks[FirstBlock].get() + FirstIndex, End - FirstIndex};
  }
  /// Takes the nodes of `frontBlock` at once.
  void popFrontBlock() {
    Count -= frontBlock().size();
    if (Count == 0) {
      *this = VisitedNodeQueue();
      return;
    }
    Blocks[FirstBlock].reset();
    ++FirstBlock;
    FirstIndex = 0;
  }
  void pop_front() {
    if (--Count == 0) {
      *this = VisitedNodeQueue();
      return;
    }
    if (++FirstIndex == BlockSize) {
      Blocks[FirstBlock].reset();
      ++FirstBlock;
      FirstIndex = 0;
    }
  }

private:
  /// 128 KiB of nodes.
  static constexpr size_t BlockSize = 4096;
  std::vector<std::unique_ptr<VisitedNode[]>> Blocks;
  size_t BackSize = 0;
  size_t FirstBlock = 0, FirstIndex = 0, Count = 0;
};

struct SyntaxTreeAnalysis {
  /// Seed errors first, then every error or missing node in post-order.
  llvm::SmallVector<SyntaxError, 2> syntaxErrors;
  /// Empty: the whole text.
  llvm::SmallVector<ByteRange, 3> includedRanges;
  /// Regions switched off by "! talvo format off" ... "on", and comment
  /// lines that the fixed-form conversion made out of source lines.
  llvm::SmallVector<ByteRange, 3> excludedRanges;

  /// Program units and interface blocks, in document order (their begins
  /// ascend).
  llvm::SmallVector<ByteRange, 3> programUnitRanges;
  llvm::SmallVector<ByteRange, 3> hollerithRanges;
  /// Text that belongs to the preprocessor: directive pieces, configured
  /// macro names and calls of function-like macros defined in the file.
  llvm::SmallVector<ByteRange, 3> preprocessorRanges;
  /// Children of call expressions and preprocessor constructs that begin on
  /// a later line than the previous child ended.
  llvm::SmallVector<ByteRange, 3> lineStartRanges;
  /// Blanks next to an operator that the operator's spacing asks for.
  llvm::SmallVector<uint64_t, 6> operatorSpaceOffsets;
  /// The indentation structure, ascending by offset.
  std::vector<DepthChange> depthChanges;
  /// The kind of each "whitespace" token by its start offset, ascending
  /// once the analysis is done: a large file has one for nearly every
  /// other token, each kept in one word (`packWhitespaceKind`).
  std::vector<uint64_t> whitespaceKinds;
  /// The analysed text.
  llvm::StringRef text;
  /// The line starts of `text` (findLineStarts), which the analysis needs
  /// and hands on to the editor of the text, which takes them.
  std::vector<uint64_t> lineStarts;
  /// `preprocessorRanges` and `lineStartRanges`, indexed once the analysis
  /// is done.
  RangeIndex preprocessorIndex;
  RangeIndex lineStartIndex;
  /// `excludedRanges`, indexed before the rules walk the tree: a fixed-form
  /// file may have one for each of thousands of repaired statements. Ranges
  /// added after it are looked at one by one.
  RangeIndex excludedIndex;
  /// Whether the gap before each program unit holds only blank and comment
  /// lines, as far as asked.
  enum : uint8_t { GapUnread, GapWithCode, GapBlankOrComments };
  mutable std::vector<uint8_t> gapVerdicts;
  /// Where `getDepthAt` found the offset it was asked about last.
  mutable size_t depthHint = 0;
  /// Every node in document order, for the rules' walk, which takes them
  /// one by one, so that their memory goes while the edits grow: stepping
  /// through the tree a second time costs more than keeping the nodes. None
  /// for a file with syntax errors, which is seldom walked, and for a large
  /// text, whose nodes would take too much memory.
  VisitedNodeQueue nodes;

  void addIncludedRange(ByteRange Range) { includedRanges.push_back(Range); }

  /// The offset lies in a gap between two program units that holds only
  /// blank and comment lines.
  bool isInBlankOrCommentRegion(uint64_t Offset) const;
  /// The first operator space in [Range.begin, Range.end].
  std::optional<uint64_t> findOffsetInRange(ByteRange Range) const;
  /// The nesting depth of the line that starts at \p Offset.
  uint64_t getDepthAt(uint64_t Offset) const;
  /// The whitespace token starting at \p Offset, when there is one.
  std::optional<WhitespaceKind> getWhitespaceKind(uint64_t Offset) const;

  /// Inside one of the included ranges (or all of them is included) and in
  /// none of the excluded ones.
  bool isInScope(uint64_t Begin, uint64_t End) const;
  /// Indexes `excludedRanges` once they are all known.
  void indexExcludedRanges() { excludedIndex.assign(excludedRanges); }
};

/// A whitespace token's start offset and kind in one word: the offset
/// above the kind's two bits, so that words sort by offset.
inline uint64_t packWhitespaceKind(uint64_t Offset, WhitespaceKind Kind) {
  return Offset << 2 | uint64_t(Kind);
}
inline uint64_t getWhitespaceOffset(uint64_t Packed) { return Packed >> 2; }
inline WhitespaceKind unpackWhitespaceKind(uint64_t Packed) {
  return WhitespaceKind(Packed & 3);
}

/// The offsets at which the lines of \p Text start. A line ends at "\n",
/// "\r\n", "\n\r" or a lone "\r", as the written text counts lines.
std::vector<uint64_t> findLineStarts(llvm::StringRef Text);

/// How much of the analysis a parse needs.
enum class AnalysisDepth {
  /// Everything the rules read.
  Full,
  /// The syntax errors alone, in the order a full analysis finds them: a
  /// parse that is only asked whether the text reads.
  SyntaxErrorsOnly,
  /// Full for a tree without error or missing nodes, the syntax errors
  /// alone for one with some: a parse whose errors stop the rules.
  FullWithoutErrors
};

SyntaxTreeAnalysis analyzeSyntaxTree(TSTree *Tree, const StyleConfig &Style,
                                     llvm::StringRef Text,
                                     llvm::ArrayRef<uint64_t> ConvertedComments,
                                     llvm::ArrayRef<SyntaxError> SeedErrors,
                                     AnalysisDepth Depth = AnalysisDepth::Full);

} // namespace talvo::format

#endif
