// The flat index of a Fortran syntax tree, and the nodes read through it,
// against the parser runtime's own view of the same tree: every visible
// node, in order, with its type, field, flags, bytes, parent and children.
#include "frontend/fortran/SyntaxIndex.h"
#include "frontend/fortran/FortranSyntax.h"
#include "frontend/fortran/SyntaxNode.h"

#include "tree-sitter-fortran.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zq;

// Source goes to the parsers as a string_view, so its length ends at the first NUL. It points at a
// literal that lives as long as the program, so views cut from it stay valid.
struct Case {
  const char *Name;
  const char *Source;
};

// Name is put in the failure trace, so a new row needs a name of its own to be found there. A row
// added here is picked up by each test that loops over the table.
const Case Cases[] = {
    {"empty", ""},
    {"blank lines", "\n\n   \n"},
    {"program", "program p\n  implicit none\n  integer :: i\n  i = 1\nend program p\n"},
    {"comments between tokens",
     "! head\nsubroutine s(a, & ! mid\n  b)\n  ! body\n  real a, b\n  a = b ! tail\nend\n"},
    {"fields through hidden nodes",
     "call f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20)\n"
     "x = a + b * c - d / e ** f\n"},
    {"loops and conditions",
     "do i = 1, n, 2\n  if (a(i) > 0 .and. .not. b) then\n    cycle\n  else if (c) then\n"
     "    exit\n  end if\nend do\n10 continue\ndo 20 j = 1, 3\n20 x = x + j\n"},
    {"declarations",
     "module m\n  type :: t\n    real, pointer :: p(:) => null()\n  end type\n"
     "  integer, parameter :: k = selected_real_kind(15), n(2) = [1, 2]\n"
     "  character(len=*), intent(in) :: s\ncontains\n"
     "  pure function f(x) result(y)\n    real, intent(in) :: x\n    real :: y\n"
     "    y = x\n  end function\nend module\n"},
    {"interface and use",
     "use iso_c_binding, only: c_int\ninterface g\n  module procedure a, b\nend interface\n"},
    {"strings and continuation",
     "print *, 'it''s', \"two\", &\n  & 3\nwrite (6, '(a)') 'x'\n"},
    {"preprocessor lines", "#ifdef X\nx = 1\n#else\nx = 2\n#endif\n"},
    {"syntax errors", "x = = 1\ncall (\nif (x) then\n"},
    {"missing tokens", "y = (1 + 2\nz = f(3\n"},
    {"unfinished unit", "subroutine s\n  x = 1\n"},
};

// Owns both runtime objects and must outlive the TSNode values taken from it, as they point into
// Syntax. It is handed around by unique_ptr because a copy would delete the same parser and tree
// twice.
struct Tree {
  TSParser *Parser = ts_parser_new();
  TSTree *Syntax = nullptr;
  ~Tree() {
    ts_tree_delete(Syntax);
    ts_parser_delete(Parser);
  }
};

std::unique_ptr<Tree> parse(std::string_view Source) {
  auto T = std::make_unique<Tree>();
  ts_parser_set_language(T->Parser, tree_sitter_fortran());
  // The null argument means there is no earlier tree to reuse, so each call parses from scratch.
  // The length is passed explicitly, so Source needs no terminator.
  T->Syntax = ts_parser_parse_string(T->Parser, nullptr, Source.data(),
                                     static_cast<uint32_t>(Source.size()));
  return T;
}

// Wider than the runtime's own flag: a comment or whitespace node counts as extra even where the
// grammar made it an ordinary child. Both the flag check in compare and the filter in
// cursorChildren rest on this one definition.
bool extraAsToday(TSNode N) {
  std::string_view Type = ts_node_type(N);
  return ts_node_is_extra(N) || Type == "comment" || Type == "whitespace";
}

/// Compares node I of the index, and everything under it, with N; the
/// nodes of the index are visited in preorder, so Next is the index the
/// next node of the walk must have.
void compare(const SyntaxIndex &Index, TSNode N, uint32_t I, uint32_t &Next,
             const std::string &Where) {
  // Where is the path of child positions from the root: empty for the root, "/1" for its second
  // child, "/1/0" for the first child of that one.
  SCOPED_TRACE(Where + " " + ts_node_type(N));
  // If the root is 0 and its first child's subtree has three nodes, that subtree takes 1 to 3 and
  // the second child must be 4. A failed ASSERT leaves only this call; the caller goes on with the
  // next sibling.
  ASSERT_EQ(I, Next);
  ++Next;
  EXPECT_EQ(Index.symbol(I), ts_node_symbol(N));
  EXPECT_EQ(Index.startByte(I), ts_node_start_byte(N));
  EXPECT_EQ(Index.endByte(I), ts_node_end_byte(N));
  EXPECT_EQ(Index.has(I, SyntaxIndex::Named), ts_node_is_named(N));
  EXPECT_EQ(Index.has(I, SyntaxIndex::Extra), extraAsToday(N));
  EXPECT_EQ(Index.has(I, SyntaxIndex::Error), ts_node_is_error(N));
  EXPECT_EQ(Index.has(I, SyntaxIndex::Missing), ts_node_is_missing(N));
  EXPECT_EQ(Index.has(I, SyntaxIndex::HasError), ts_node_has_error(N));

  // The children as a cursor started at the node walks them, with fields.
  std::vector<TSNode> Children;
  std::vector<TSFieldId> Fields;
  TSTreeCursor C = ts_tree_cursor_new(N);
  if (ts_tree_cursor_goto_first_child(&C)) {
    do {
      Children.push_back(ts_tree_cursor_current_node(&C));
      Fields.push_back(ts_tree_cursor_current_field_id(&C));
    } while (ts_tree_cursor_goto_next_sibling(&C));
  }
  // Freed before the assertions that follow, since a failing ASSERT returns from the function and
  // would leave the cursor's memory behind.
  ts_tree_cursor_delete(&C);
  // The node's own children, counted as the runtime counts them.
  ASSERT_EQ(Children.size(), ts_node_child_count(N));
  uint32_t Named = 0;
  for (uint32_t K = 0; K < Children.size(); ++K) {
    ASSERT_TRUE(ts_node_eq(Children[K], ts_node_child(N, K)));
    if (ts_node_is_named(Children[K])) {
      // Named moves on only for named children, so it is the position among those alone: with an
      // unnamed, a named, an unnamed and a named child, K is 1 and 3 while Named is 0 and 1.
      ASSERT_TRUE(ts_node_eq(Children[K], ts_node_named_child(N, Named++)));
    }
  }
  ASSERT_EQ(Named, ts_node_named_child_count(N));

  // The same questions asked of the node's handle.
  SyntaxNode S(Index, I);
  EXPECT_EQ(typeOf(S), ts_node_type(N));
  EXPECT_EQ(childCount(S), ts_node_child_count(N));
  EXPECT_EQ(namedChildCount(S), ts_node_named_child_count(N));
  // Started again from zero for the second pass, which counts named children through the handles.
  Named = 0;
  std::vector<uint32_t> Ids;
  for (SyntaxNode K : allChildren(S))
    Ids.push_back(K.id());
  // Ids and Children are read in step below, so a difference in length has to stop here before
  // Ids[At] could run past its end.
  ASSERT_EQ(Ids.size(), Children.size());
  for (uint32_t At = 0; At < Children.size(); ++At) {
    SyntaxNode Child(Index, Ids[At]);
    EXPECT_EQ(childAt(S, At), Child);
    EXPECT_EQ(parentOf(Child), S);
    // Field id 0 stands for a child without a field. The runtime has no name for it, so the
    // expected value is the empty string.
    EXPECT_EQ(fieldNameOf(Child),
              Fields[At] ? ts_language_field_name_for_id(ts_node_language(N), Fields[At]) : "");
    if (isNamed(Child)) {
      EXPECT_EQ(namedChildAt(S, Named++), Child);
    }
    // The next named sibling, compared by what it covers.
    TSNode Runtime = ts_node_next_named_sibling(Children[At]);
    SyntaxNode Ours = nextNamedSibling(Child);
    // After the last named child both sides must be null. Only when neither is null can symbol and
    // bytes be compared, and a mismatch here would make those reads meaningless.
    ASSERT_EQ(isNull(Ours), ts_node_is_null(Runtime));
    if (!isNull(Ours)) {
      EXPECT_EQ(Index.symbol(Ours.id()), ts_node_symbol(Runtime));
      EXPECT_EQ(startByte(Ours), ts_node_start_byte(Runtime));
      EXPECT_EQ(endByte(Ours), ts_node_end_byte(Runtime));
    }
  }
  // One past the last child gives a null handle. For a leaf this asks for child 0.
  EXPECT_TRUE(isNull(childAt(S, Children.size())));

  // Now the raw links: firstChild and then nextSibling must lead through exactly the children the
  // cursor found.
  uint32_t K = Index.firstChild(I);
  for (size_t At = 0; At < Children.size(); ++At) {
    std::string Child = Where + "/" + std::to_string(At);
    // Checked before K is used as a node number, because None marks the end of the chain and is
    // not a node.
    ASSERT_NE(K, SyntaxIndex::None) << Child;
    EXPECT_EQ(Index.parent(K), I) << Child;
    EXPECT_TRUE(ts_node_eq(ts_node_parent(Children[At]), N)) << Child;
    EXPECT_EQ(Index.field(K), Fields[At]) << Child;
    // The recursion moves Next past the child's whole subtree, so the sibling taken from the link
    // below must be the very number the next call asserts.
    compare(Index, Children[At], K, Next, Child);
    K = Index.nextSibling(K);
  }
  // The chain must end with the last child; for a leaf, firstChild itself is None.
  EXPECT_EQ(K, SyntaxIndex::None) << Where;
}

TEST(SyntaxIndexTest, MatchesTheRuntimeOnEveryVisibleNode) {
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<Tree> T = parse(C.Source);
    ASSERT_NE(T->Syntax, nullptr);
    TSNode Root = ts_tree_root_node(T->Syntax);
    SyntaxIndex Index(Root);
    // compare checks parent and field from the parent's side, so nothing there covers the root.
    // Its links are checked here instead.
    EXPECT_EQ(Index.parent(0), SyntaxIndex::None);
    EXPECT_TRUE(isNull(parentOf(SyntaxNode(Index, 0))));
    EXPECT_EQ(Index.field(0), 0);
    EXPECT_EQ(Index.nextSibling(0), SyntaxIndex::None);
    uint32_t Next = 0;
    compare(Index, Root, 0, Next, "");
    // Every entry of the index must have been visited. Entries that no runtime node leads to would
    // go unnoticed in the walk and show only as a larger size.
    EXPECT_EQ(Next, Index.size());
  }
}

/// The children of a node as the helpers read them from the parser's own
/// tree, with a cursor, before the index: extras left out, with fields.
std::vector<std::pair<TSNode, std::string_view>> cursorChildren(TSNode N) {
  std::vector<std::pair<TSNode, std::string_view>> Out;
  TSTreeCursor C = ts_tree_cursor_new(N);
  if (ts_tree_cursor_goto_first_child(&C)) {
    do {
      TSNode K = ts_tree_cursor_current_node(&C);
      // In a do-while, continue jumps to the condition, so the cursor still moves to the next
      // sibling after an extra.
      if (extraAsToday(K))
        continue;
      const char *Field = ts_tree_cursor_current_field_name(&C);
      // The runtime gives null for a child without a field; it becomes an empty view here, as a
      // string_view must not be built from a null pointer.
      Out.push_back({K, Field ? std::string_view(Field) : std::string_view()});
    } while (ts_tree_cursor_goto_next_sibling(&C));
  }
  ts_tree_cursor_delete(&C);
  return Out;
}

TEST(SyntaxIndexTest, HelpersAnswerAsTheCursorDid) {
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<SyntaxTree> Ours = parseFortran(C.Source);
    std::unique_ptr<Tree> Theirs = parse(C.Source);
    ASSERT_TRUE(Ours && Theirs->Syntax);
    // The runtime's nodes in preorder, which is the index's order.
    std::vector<TSNode> Nodes;
    // The source is parsed twice, so nodes of the two trees can't be compared directly. The map
    // takes a node's id in this tree to its preorder position, which is its number in the other
    // tree's index.
    std::map<const void *, uint32_t> IdOf;
    std::vector<TSNode> Stack{ts_tree_root_node(Theirs->Syntax)};
    while (!Stack.empty()) {
      TSNode N = Stack.back();
      Stack.pop_back();
      IdOf[N.id] = static_cast<uint32_t>(Nodes.size());
      Nodes.push_back(N);
      // Pushed last to first, so that the first child is popped next and its whole subtree is
      // numbered before the second child.
      for (uint32_t K = ts_node_child_count(N); K-- > 0;)
        Stack.push_back(ts_node_child(N, K));
    }
    ASSERT_EQ(Nodes.size(), Ours->index().size());
    // A null answer matches only a null node. For the rest, the handle's id must be the position
    // recorded for the runtime node.
    auto Same = [&](SyntaxNode A, TSNode B) {
      return ts_node_is_null(B) ? isNull(A) : !isNull(A) && A.id() == IdOf.at(B.id);
    };
    for (uint32_t I = 0; I < Nodes.size(); ++I) {
      SyntaxNode S(Ours->index(), I);
      std::vector<std::pair<TSNode, std::string_view>> Want = cursorChildren(Nodes[I]);
      std::vector<SyntaxChild> Got = childrenOf(S);
      ASSERT_EQ(Got.size(), Want.size());
      std::vector<TSNode> Named;
      // The empty name is asked of every node, to reach the children without a field. "identifier"
      // is asked even where no child has that type, so that childOfType must also answer with
      // null.
      std::set<std::string_view> Fields{""}, Types{"identifier"};
      for (size_t K = 0; K < Want.size(); ++K) {
        EXPECT_TRUE(Same(Got[K].Node, Want[K].first));
        EXPECT_EQ(Got[K].Field, Want[K].second);
        if (ts_node_is_named(Want[K].first))
          Named.push_back(Want[K].first);
        Fields.insert(Want[K].second);
        Types.insert(ts_node_type(Want[K].first));
      }
      std::vector<SyntaxNode> GotNamed = namedChildrenOf(S);
      ASSERT_EQ(GotNamed.size(), Named.size());
      for (size_t K = 0; K < Named.size(); ++K)
        EXPECT_TRUE(Same(GotNamed[K], Named[K]));
      EXPECT_TRUE(Same(firstNamedChild(S), Named.empty() ? TSNode{} : Named.front()));
      // Node ends are exclusive: in "x = 1\n" the literal covers bytes 4 to 5, so the expected
      // text is substr(4, 1).
      EXPECT_EQ(Ours->textOf(S), std::string_view(C.Source).substr(
                                     ts_node_start_byte(Nodes[I]),
                                     ts_node_end_byte(Nodes[I]) - ts_node_start_byte(Nodes[I])));
      for (std::string_view Field : Fields) {
        std::vector<TSNode> InField;
        // Starts at the number of children, the answer when none has the field. As K rises, min
        // keeps the first match: with the fields "", "left", "", "left", asking for "left" gives 1
        // and asking for "" gives 0.
        size_t Before = Want.size();
        for (size_t K = 0; K < Want.size(); ++K) {
          if (Want[K].second == Field) {
            InField.push_back(Want[K].first);
            Before = std::min(Before, K);
          }
        }
        EXPECT_TRUE(Same(fieldOf(S, Field), InField.empty() ? TSNode{} : InField.front()));
        std::vector<SyntaxNode> GotFields = fieldsOf(S, Field);
        ASSERT_EQ(GotFields.size(), InField.size());
        for (size_t K = 0; K < InField.size(); ++K)
          EXPECT_TRUE(Same(GotFields[K], InField[K]));
        EXPECT_EQ(childrenBefore(S, Field).size(), Before);
      }
      for (std::string_view Type : Types) {
        // Stays a null node if no child has the type; otherwise the break keeps the first in
        // source order.
        TSNode First{};
        for (const auto &[K, Field] : Want)
          if (ts_node_type(K) == Type) {
            First = K;
            break;
          }
        EXPECT_TRUE(Same(childOfType(S, Type), First));
      }
    }
  }
}

TEST(SyntaxIndexTest, NullNodesHaveNothing) {
  SyntaxNode None;
  EXPECT_TRUE(isNull(None));
  EXPECT_EQ(None, SyntaxNode());
  // A null node has no type at all: it doesn't match even the empty string, although typeOf
  // returns one for it.
  EXPECT_FALSE(is(None, ""));
  EXPECT_EQ(typeOf(None), "");
  EXPECT_FALSE(isNamed(None) || isExtra(None) || isError(None) || hasError(None));
  EXPECT_TRUE(isNull(parentOf(None)));
  EXPECT_TRUE(children(None).empty());
  EXPECT_EQ(childCount(None), 0u);
  EXPECT_TRUE(isNull(nextNamedSibling(None)));
}

TEST(SyntaxIndexTest, CoversErrorsMissingNodesAndExtras) {
  // The table above must keep cases of each kind of node the index flags.
  bool Error = false, Missing = false, Extra = false, Field = false;
  for (const Case &C : Cases) {
    std::unique_ptr<Tree> T = parse(C.Source);
    SyntaxIndex Index(ts_tree_root_node(T->Syntax));
    for (uint32_t I = 0; I < Index.size(); ++I) {
      // The results are gathered over all cases, so one node anywhere in the table is enough for
      // each kind. Without such nodes, the flag comparisons would pass with both sides false
      // throughout.
      Error |= Index.has(I, SyntaxIndex::Error);
      Missing |= Index.has(I, SyntaxIndex::Missing);
      Extra |= Index.has(I, SyntaxIndex::Extra);
      Field |= Index.field(I) != 0;
    }
  }
  EXPECT_TRUE(Error);
  EXPECT_TRUE(Missing);
  EXPECT_TRUE(Extra);
  EXPECT_TRUE(Field);
}

TEST(SyntaxIndexTest, DepthCountsTheLevelsBelowTheRoot) {
  // An empty source gives a root alone, at depth 0. The temporary tree lives until the end of the
  // full expression, so it is still there while the index is built and asked.
  EXPECT_EQ(SyntaxIndex(ts_tree_root_node(parse("")->Syntax)).depth(), 0u);
  std::unique_ptr<Tree> Flat = parse("x = 1\n");
  std::unique_ptr<Tree> Nested = parse("x = ((((1))))\n");
  size_t FlatDepth = SyntaxIndex(ts_tree_root_node(Flat->Syntax)).depth();
  size_t NestedDepth = SyntaxIndex(ts_tree_root_node(Nested->Syntax)).depth();
  EXPECT_GT(FlatDepth, 0u);
  // Each pair of parentheses puts one more node around the literal, so four pairs move the deepest
  // node down by four levels. Comparing with the flat tree keeps the grammar's own number of
  // levels out of the test.
  EXPECT_EQ(NestedDepth, FlatDepth + 4);
}

} // namespace
