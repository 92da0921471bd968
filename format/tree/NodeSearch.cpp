#include "format/tree/NodeSearch.h"

#include "format/tree/SyntaxTreeWalk.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/ErrorHandling.h"

#include <vector>

namespace talvo::format {
namespace {

/// The type names of one language's symbols, with their lengths. A node's
/// public symbol has the name of the symbol (or alias) it stands for.
class SymbolNames {
public:
  explicit SymbolNames(const TSLanguage *Language) : Language(Language) {
    uint32_t Count = ts_language_symbol_count(Language);
    Names.reserve(Count);
    for (uint32_t Symbol = 0; Symbol < Count; ++Symbol) {
      const char *Name = ts_language_symbol_name(Language, Symbol);
      Names.push_back(Name ? llvm::StringRef(Name) : llvm::StringRef());
    }
  }

  /// The name of \p Symbol, or none outside the table.
  std::optional<llvm::StringRef> lookUp(TSSymbol Symbol) const {
    if (Symbol >= Names.size())
      return std::nullopt;
    return Names[Symbol];
  }

  /// The name of \p Symbol of a node of \p NodeLanguage, or none when the
  /// node is of another language or the symbol is outside the table (an
  /// error node).
  std::optional<llvm::StringRef> lookUp(const TSLanguage *NodeLanguage,
                                        TSSymbol Symbol) const {
    if (Symbol >= Names.size() || NodeLanguage != Language)
      return std::nullopt;
    return Names[Symbol];
  }

private:
  const TSLanguage *Language;
  std::vector<llvm::StringRef> Names;
};

/// Read once: a look-up of a node's type is on every rule's path, and the
/// table's first use is kept out of it.
LLVM_ATTRIBUTE_NOINLINE const SymbolNames &readFortranSymbolNames() {
  static const SymbolNames Fortran(tree_sitter_fortran());
  return Fortran;
}

const SymbolNames &getFortranSymbolNames() {
  static const SymbolNames &Fortran = readFortranSymbolNames();
  return Fortran;
}

/// The type name of \p Node, whose public symbol is \p Symbol and whose
/// language is \p Language.
inline llvm::StringRef lookUpNodeType(TSNode Node, const TSLanguage *Language,
                                      TSSymbol Symbol) {
  if (std::optional<llvm::StringRef> Name =
          getFortranSymbolNames().lookUp(Language, Symbol))
    return *Name;
  const char *Type = ts_node_type(Node);
  return Type ? llvm::StringRef(Type) : llvm::StringRef();
}

} // namespace

std::pair<TSSymbol, llvm::StringRef> getNodeSymbolAndType(TSNode Node) {
  const TSLanguage *Language = nullptr;
  TSSymbol Symbol = talvo_node_symbol(Node, &Language);
  return {Symbol, lookUpNodeType(Node, Language, Symbol)};
}

llvm::StringRef getSymbolTypeName(TSSymbol Symbol) {
  if (std::optional<llvm::StringRef> Name = getFortranSymbolNames().lookUp(Symbol))
    return *Name;
  const char *Type = ts_language_symbol_name(tree_sitter_fortran(), Symbol);
  return Type ? llvm::StringRef(Type) : llvm::StringRef();
}

llvm::StringRef getNodeType(TSNode Node) {
  const TSLanguage *Language = nullptr;
  TSSymbol Symbol = talvo_node_symbol(Node, &Language);
  return lookUpNodeType(Node, Language, Symbol);
}

TSFieldId getFieldId(llvm::StringRef Name) {
  return ts_language_field_id_for_name(tree_sitter_fortran(), Name.data(),
                                       Name.size());
}

void reportNodeEndsBeforeStart() {
  llvm::report_fatal_error("syntax node ends before it starts");
}

namespace {

bool isWhitespace(TSNode Node) { return getNodeType(Node) == "whitespace"; }

std::optional<TSNode> findLeaf(TSNode Node, bool Backward, bool SkipBlanks) {
  auto Sibling = [&](TSNode N) {
    return Backward ? ts_node_prev_sibling(N) : ts_node_next_sibling(N);
  };
  auto Usable = [&](TSNode N) {
    return !ts_node_is_null(N) && !(SkipBlanks && isWhitespace(N));
  };
  // Climb until some node has a usable sibling on the wanted side.
  TSNode Current = Node;
  TSNode Start = Sibling(Current);
  while (true) {
    while (!ts_node_is_null(Start) && !Usable(Start))
      Start = Sibling(Start);
    if (!ts_node_is_null(Start))
      break;
    Current = ts_node_parent(Current);
    if (ts_node_is_null(Current))
      return std::nullopt;
    Start = Sibling(Current);
  }
  // Descend through the children nearest to the node.
  TSNode Result = Start;
  while (true) {
    uint32_t Count = ts_node_child_count(Result);
    std::optional<TSNode> Next;
    for (uint32_t I = 0; I < Count && !Next; ++I) {
      TSNode Child = ts_node_child(Result, Backward ? Count - 1 - I : I);
      if (Usable(Child))
        Next = Child;
    }
    if (!Next)
      return Result;
    Result = *Next;
  }
}

std::optional<TSNode> findSolidSibling(TSNode Node, bool Backward) {
  auto Step = [&](TSNode N) {
    return Backward ? ts_node_prev_sibling(N) : ts_node_next_sibling(N);
  };
  TSNode Sibling = Step(Node);
  while (!ts_node_is_null(Sibling) && isWhitespace(Sibling))
    Sibling = Step(Sibling);
  if (ts_node_is_null(Sibling))
    return std::nullopt;
  return Sibling;
}

} // namespace

std::optional<TSNode> findPrevLeaf(TSNode Node) {
  return findLeaf(Node, true, false);
}
std::optional<TSNode> findNextLeaf(TSNode Node) {
  return findLeaf(Node, false, false);
}
std::optional<TSNode> findPrevNonWhitespaceLeaf(TSNode Node) {
  return findLeaf(Node, true, true);
}
std::optional<TSNode> findNextNonWhitespaceLeaf(TSNode Node) {
  return findLeaf(Node, false, true);
}

std::optional<TSNode> findPrevNonWhitespaceSibling(TSNode Node) {
  return findSolidSibling(Node, true);
}
std::optional<TSNode> findNextNonWhitespaceSibling(TSNode Node) {
  return findSolidSibling(Node, false);
}

bool stepPreOrder(TSTreeCursor &Cursor, uint32_t &Depth) {
  if (ts_tree_cursor_goto_first_child(&Cursor)) {
    ++Depth;
    return true;
  }
  while (!ts_tree_cursor_goto_next_sibling(&Cursor)) {
    if (!ts_tree_cursor_goto_parent(&Cursor))
      return false;
    --Depth;
  }
  return true;
}

void walkOpenTreeWithSymbols(
    TSNode Root, llvm::function_ref<void(TSNode, TSSymbol, bool)> Enter,
    llvm::function_ref<void()> Leave) {
  struct Calls {
    llvm::function_ref<void(TSNode, TSSymbol, bool)> enter;
    llvm::function_ref<void()> leave;
  } Both{Enter, Leave};
  TalvoTreeWalker Walker{
      &Both,
      [](void *Payload, const TSNode *Node, TSSymbol Symbol, bool Leaf) {
        static_cast<Calls *>(Payload)->enter(*Node, Symbol, Leaf);
      },
      [](void *Payload) { static_cast<Calls *>(Payload)->leave(); }};
  talvo_walk_syntax_tree(Root, &Walker);
}

void walkOpenTree(TSNode Root, llvm::function_ref<void(TSNode)> Enter,
                  llvm::function_ref<void()> Leave) {
  walkOpenTreeWithSymbols(
      Root, [&](TSNode Node, TSSymbol, bool) { Enter(Node); }, Leave);
}

void walkTree(TSNode Root, llvm::function_ref<void(TSNode)> Enter,
              llvm::function_ref<void(TSNode)> Leave) {
  llvm::SmallVector<TSNode, 32> Open;
  walkOpenTree(
      Root,
      [&](TSNode Node) {
        Open.push_back(Node);
        Enter(Node);
      },
      [&] { Leave(Open.pop_back_val()); });
}

bool hasKindPrefix(TSNode Node) {
  if (getNodeType(Node) != "prefixed_string_literal")
    return false;
  uint32_t Begin = ts_node_start_byte(Node);
  for (uint32_t I = 0, N = ts_node_child_count(Node); I < N; ++I) {
    TSNode Child = ts_node_child(Node, I);
    if (getNodeType(Child) == "string_literal")
      return ts_node_start_byte(Child) != Begin;
  }
  return false;
}

std::optional<TSNode>
findChild(TSNode Node, std::initializer_list<llvm::StringLiteral> Types) {
  std::optional<TSNode> Found;
  forEachChild(Node, [&](TSNode Child) {
    if (isOneOf(getNodeType(Child), Types))
      Found = Child;
    return !Found;
  });
  return Found;
}

/// The first sibling after \p Node that is not whitespace, found by
/// stepping the cursor \p Scratch from the node, instead of scanning the
/// parent's children from the first. The cursor is reset to \p Parent, the
/// node's parent, and descends to the node by its start, passing over the
/// hidden nodes of the parent's repetitions. The tree's own search passes
/// over siblings that end no later than the node (or the blanks) before
/// them: on meeting such an empty node, or when the descent misses the node,
/// the tree is asked.
std::optional<TSNode> findNextSolidSibling(TSNode Node, TSNode Parent,
                                           TSTreeCursor &Scratch) {
  uint32_t Threshold = ts_node_end_byte(Node);
  uint32_t Start = ts_node_start_byte(Node);
  if (Threshold <= Start || ts_node_is_null(Parent))
    return findNextNonWhitespaceSibling(Node);
  ts_tree_cursor_reset(&Scratch, Parent);
  if (ts_tree_cursor_goto_first_child_for_byte(&Scratch, Start) < 0)
    return findNextNonWhitespaceSibling(Node);
  while (!ts_node_eq(ts_tree_cursor_current_node(&Scratch), Node))
    if (ts_node_start_byte(ts_tree_cursor_current_node(&Scratch)) > Start ||
        !ts_tree_cursor_goto_next_sibling(&Scratch))
      return findNextNonWhitespaceSibling(Node);
  while (ts_tree_cursor_goto_next_sibling(&Scratch)) {
    TSNode Sibling = ts_tree_cursor_current_node(&Scratch);
    uint32_t End = ts_node_end_byte(Sibling);
    if (End <= Threshold)
      return findNextNonWhitespaceSibling(Node);
    if (getNodeType(Sibling) != "whitespace")
      return Sibling;
    Threshold = End;
  }
  return std::nullopt;
}

} // namespace talvo::format
