// Which spacing class an operator token belongs to, and the whitespace the
// style wants around it.
#ifndef TALVO_FORMAT_OPERATORCLASSIFICATION_H
#define TALVO_FORMAT_OPERATORCLASSIFICATION_H

#include "format/style/StyleConfig.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/StringRef.h"

#include <tree_sitter/api.h>

#include <optional>
#include <cstdint>

namespace talvo::format {

/// The keys of `SpacesAroundOperators`, in alphabetical order.
enum class OperatorClass : uint8_t {
  Assignment = 0,
  Association = 1,
  BinaryArithmetic = 2,
  Comma = 3,
  CommaInArrayDeclDimensions = 4,
  Concat = 5,
  ControlFlowAssignment = 6,
  DefinedBinary = 7,
  DefinedUnary = 8,
  DoubleColon = 9,
  Exponentiation = 10,
  KeywordAssignment = 11,
  LeftParenthesisExpression = 12,
  LeftParenthesisGeneric = 13,
  LeftParenthesisKeyword = 14,
  LogicalBinary = 15,
  LogicalNot = 16,
  ParameterAssignment = 17,
  Relational = 18,
  RelationalLegacy = 19,
  RightParenthesisExpression = 20,
  RightParenthesisGeneric = 21,
  RightParenthesisKeyword = 22,
  UnaryPlusMinus = 23,
};

/// The whitespace wanted before and after a token: absent leaves that side
/// alone, "" asks for none, " " for exactly one blank.
struct OperatorSpacing {
  std::optional<llvm::StringRef> before;
  std::optional<llvm::StringRef> after;
};

OperatorSpacing makeOperatorSpacing(SpacingStyle Style);

/// The nodes that hold a token, root first and ending with its parent, and
/// their types.
struct AncestorPath {
  llvm::ArrayRef<TSNode> nodes;
  llvm::ArrayRef<llvm::StringRef> types;
};

/// The type of the node that holds the token, looking through one level of
/// parentheses. \p AncestorTypes ends with the type of the token's parent.
std::optional<llvm::StringRef>
findEnclosingNonParenthesizedType(llvm::ArrayRef<llvm::StringRef> AncestorTypes);

/// Tokens of \p OperatorType may have a class in some context; false when
/// `classifyOperatorClass` answers none whatever the context.
bool mayHaveOperatorClass(llvm::StringRef OperatorType);

/// The class of a token; none when the token is left alone.
std::optional<OperatorClass>
classifyOperatorClass(llvm::StringRef OperatorType,
                      llvm::StringRef EnclosingType,
                      const AncestorPath &Ancestors);

/// The spacing the style wants around a token.
OperatorSpacing classifyOperator(llvm::StringRef OperatorType,
                                 llvm::StringRef EnclosingType,
                                 const StyleConfig &Style,
                                 const AncestorPath &Ancestors);

/// classifyOperator for one walk of a tree, which asks about few pairs of
/// operator and enclosing type, each many times. The type names of a walk
/// are those of the grammar's symbol table, which stay where they are: a
/// pair is known again by where its names are. A comma's class depends on
/// more of the path and is looked for every time.
class OperatorClassifier {
public:
  explicit OperatorClassifier(const StyleConfig &Style) : Style(Style) {}

  OperatorSpacing classify(llvm::StringRef OperatorType,
                           llvm::StringRef EnclosingType,
                           const AncestorPath &Ancestors);

private:
  /// A pair by where its names are, and their lengths.
  struct Key {
    const char *op;
    const char *enclosing;
    size_t opSize;
    size_t enclosingSize;
  };
  /// Asked for every operator of a file: a hash of a few instructions.
  struct KeyInfo {
    static Key getEmptyKey() { return {nullptr, nullptr, ~size_t(0), 0}; }
    static Key getTombstoneKey() {
      return {nullptr, nullptr, ~size_t(0) - 1, 0};
    }
    static unsigned getHashValue(const Key &K) {
      uint64_t H = (uint64_t(uintptr_t(K.op)) * 0x9E3779B97F4A7C15ull) ^
                   uint64_t(uintptr_t(K.enclosing)) ^
                   (uint64_t(K.opSize) << 40) ^ (uint64_t(K.enclosingSize) << 48);
      return unsigned(H ^ (H >> 29));
    }
    static bool isEqual(const Key &L, const Key &R) {
      return L.op == R.op && L.enclosing == R.enclosing &&
             L.opSize == R.opSize && L.enclosingSize == R.enclosingSize;
    }
  };
  const StyleConfig &Style;
  /// The spacing of each pair met, under the classifier's style.
  llvm::DenseMap<Key, OperatorSpacing, KeyInfo> Known;
};

} // namespace talvo::format

#endif
