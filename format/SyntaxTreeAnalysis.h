// What the rules need to know about regions of one file rather than about
// single nodes: syntax errors, regions switched off by format directives and
// the ranges formatting is restricted to. Filled by one walk of the tree.
#ifndef TALVO_FORMAT_SYNTAXTREEANALYSIS_H
#define TALVO_FORMAT_SYNTAXTREEANALYSIS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <tree_sitter/api.h>

#include <cstdint>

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

enum class SyntaxErrorKind : uint32_t {
  UnexpectedConstruct = 0,
  MultilineString = 1
};

struct SyntaxError {
  uint64_t begin = 0;
  uint64_t end = 0;
  SyntaxErrorKind kind = SyntaxErrorKind::UnexpectedConstruct;
};

struct SyntaxTreeAnalysis {
  /// Seed errors first, then every error or missing node in post-order.
  llvm::SmallVector<SyntaxError, 2> syntaxErrors;
  /// Empty: the whole text.
  llvm::SmallVector<ByteRange, 3> includedRanges;
  /// Regions switched off by "! talvo format off" ... "on", and comment
  /// lines that the fixed-form conversion made out of source lines.
  llvm::SmallVector<ByteRange, 3> excludedRanges;

  void addIncludedRange(ByteRange Range) { includedRanges.push_back(Range); }

  /// Inside one of the included ranges (or all of them is included) and in
  /// none of the excluded ones.
  bool isInScope(uint64_t Begin, uint64_t End) const;
};

SyntaxTreeAnalysis analyzeSyntaxTree(TSTree *Tree, const StyleConfig &Style,
                                     llvm::StringRef Text,
                                     llvm::ArrayRef<uint64_t> ConvertedComments,
                                     llvm::ArrayRef<SyntaxError> SeedErrors);

} // namespace talvo::format

#endif
