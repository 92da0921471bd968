// Operator classes of the tokens of small parsed programs.
#include "format/tree/NodeSearch.h"
#include "format/tree/OperatorClassification.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::format {
namespace {

/// "token:Class" for every classified token of the statement on line 2.
std::vector<std::string> classify(const std::string &Statement) {
  // The statement sits between two fixed lines, so its tokens start on row 1, counted from zero.
  // The row test below drops the tokens of the program and end lines.
  std::string Text = "program p\n" + Statement + "\nend program\n";
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  TSTree *Tree = ts_parser_parse_string(Parser, nullptr, Text.data(), Text.size());
  std::vector<std::string> Result;
  std::vector<TSNode> Ancestors;
  std::vector<llvm::StringRef> AncestorTypes;
  // The first callback runs on entering a node and the second on leaving it, so between them the
  // two stacks hold the path from the root to the current node's parent.
  walkTree(
      ts_tree_root_node(Tree),
      [&](TSNode Node) {
        if (ts_node_child_count(Node) == 0 && ts_node_start_point(Node).row == 1) {
          // The lookup gives no type for the root, whose ancestor list is empty. A token without
          // an enclosing type or without a class adds no entry.
          std::optional<llvm::StringRef> Enclosing =
              findEnclosingNonParenthesizedType(AncestorTypes);
          if (Enclosing)
            if (auto Class = classifyOperatorClass(
                    getNodeType(Node), *Enclosing, {Ancestors, AncestorTypes}))
              Result.push_back(
                  Text.substr(ts_node_start_byte(Node),
                              ts_node_end_byte(Node) - ts_node_start_byte(Node)) +
                  ":" +
                  getOperatorClassName(static_cast<unsigned>(*Class)).str());
        }
        // Pushed only after the node is classified, so that it is not among its own ancestors.
        // Both stacks grow and shrink together, since entries at one index describe the same node.
        Ancestors.push_back(Node);
        AncestorTypes.push_back(getNodeType(Node));
      },
      [&](TSNode) {
        Ancestors.pop_back();
        AncestorTypes.pop_back();
      });
  // The result holds copies of the token texts and the stacks are empty again, so nothing needs
  // the tree any longer.
  ts_tree_delete(Tree);
  ts_parser_delete(Parser);
  return Result;
}

using Tokens = std::vector<std::string>;

// The lists are compared whole, so operands such as a and 2, which are missing from them, must get
// no class. One character can have several classes: the minus after c**2 is BinaryArithmetic, the
// one in (-d) is UnaryPlusMinus.
TEST(OperatorClassification, ExpressionsAndStatements) {
  EXPECT_EQ(classify("x = a + (a+b) * c**2 - (-d)"),
            (Tokens{"=:Assignment", "+:BinaryArithmetic",
                    "(:LeftParenthesisExpression",
                    "+:BinaryArithmetic", "):RightParenthesisExpression",
                    "*:BinaryArithmetic", "**:Exponentiation",
                    "-:BinaryArithmetic", "(:LeftParenthesisExpression",
                    "-:UnaryPlusMinus", "):RightParenthesisExpression"}));
  EXPECT_EQ(classify("l = a .lt. b .and. .not. c == d"),
            (Tokens{"=:Assignment", ".lt.:RelationalLegacy",
                    ".and.:LogicalBinary",
                    ".not.:LogicalNot", "==:Relational"}));
  EXPECT_EQ(classify("call f(a, kind=4)"),
            (Tokens{"(:LeftParenthesisGeneric", ",:Comma",
                    "=:KeywordAssignment", "):RightParenthesisGeneric"}));
  // The loop has no end do. The parser still returns a tree for incomplete text, and the classes
  // must hold in it. The parentheses here are Keyword ones, unlike the Generic ones of the call
  // above.
  EXPECT_EQ(classify("do while (a > 0)"),
            (Tokens{"(:LeftParenthesisKeyword", ">:Relational",
                    "):RightParenthesisKeyword"}));
  // The "+" of a REDUCE locality names a reduction, not an addition.
  EXPECT_EQ(classify("do concurrent (i = 1:n) reduce(+: s)"),
            (Tokens{"(:LeftParenthesisKeyword", "=:ControlFlowAssignment",
                    "):RightParenthesisKeyword", "(:LeftParenthesisGeneric",
                    "):RightParenthesisGeneric"}));
}

TEST(OperatorClassification, DeclarationCommas) {
  // The comma after real separates attributes and is a plain Comma, while the one inside
  // dimension(:, :) has its own class. The last entry is the token "::", the separating ":" and
  // the class name. The single colons get no entry.
  EXPECT_EQ(classify("real, dimension(:, :) :: array"),
            (Tokens{",:Comma", "(:LeftParenthesisGeneric",
                    ",:CommaInArrayDeclDimensions",
                    "):RightParenthesisGeneric", ":::DoubleColon"}));
}

TEST(OperatorClassification, Spacing) {
  // Each side is optional, and an empty string differs from no value: NoLeading sets before to ""
  // and leaves after unset, while Preserve sets neither. An unset side compares unequal to any
  // string, so the equality checks also prove that a value is there.
  OperatorSpacing Both = makeOperatorSpacing(SpacingStyle::Both);
  EXPECT_EQ(Both.before, llvm::StringRef(" "));
  EXPECT_EQ(Both.after, llvm::StringRef(" "));
  OperatorSpacing NoLeading = makeOperatorSpacing(SpacingStyle::NoLeading);
  EXPECT_EQ(NoLeading.before, llvm::StringRef(""));
  EXPECT_FALSE(NoLeading.after);
  OperatorSpacing Preserve = makeOperatorSpacing(SpacingStyle::Preserve);
  EXPECT_FALSE(Preserve.before || Preserve.after);
}

// The tree analysis asks only about types that may have a class: no type of
// the grammar has one in any context without it.
TEST(OperatorClassification, TypesWithoutAClassAreKnownByTheirName) {
  const TSLanguage *Language = tree_sitter_fortran();
  std::vector<llvm::StringRef> Names;
  for (uint32_t Symbol = 0; Symbol < ts_language_symbol_count(Language);
       ++Symbol)
    if (const char *Name = ts_language_symbol_name(Language, Symbol))
      Names.push_back(Name);
  // The ancestor types stay fixed at one program entry, with no nodes beside them, while the
  // enclosing type below runs through every name of the grammar.
  std::vector<llvm::StringRef> Parents{"program"};
  for (llvm::StringRef Type : Names) {
    // The promise goes one way: a false answer must mean no class in any context tried, while a
    // true one may still lead to none. Code that uses the answer to skip nodes, as the walk in the
    // next test does, depends on this.
    if (mayHaveOperatorClass(Type))
      continue;
    for (llvm::StringRef Enclosing : Names)
      EXPECT_FALSE(classifyOperatorClass(Type, Enclosing, {{}, Parents}))
          << Type.str() << " in " << Enclosing.str();
  }
}

// One classifier over a whole walk answers what classifyOperator answers
// for each token, the commas of a declaration's dimensions and the other
// commas, whose enclosing types may be the same, included.
TEST(OperatorClassification, ClassifierKeepsTheAnswersOfAWalk) {
  std::string Text = "program p\n"
                     "real, dimension(2, 3) :: a, b(4, 5)\n"
                     "call f(a(1, 2), b(3, 4), kind=4)\n"
                     "x = a(1, 2) + (b(3, 4) - 1)\n"
                     "end program\n";
  StyleConfig Style;
  // The two comma classes get different spacing on purpose. With equal styles, an answer kept from
  // dimension(2, 3) and wrongly given to the comma in b(3, 4) would go unnoticed.
  Style.SpacesAroundOperators[static_cast<unsigned>(OperatorClass::Comma)] =
      SpacingStyle::OnlyTrailing;
  Style.SpacesAroundOperators[static_cast<unsigned>(
      OperatorClass::CommaInArrayDeclDimensions)] = SpacingStyle::NoSpaces;
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  TSTree *Tree =
      ts_parser_parse_string(Parser, nullptr, Text.data(), Text.size());
  // Made once, outside the walk, so that whatever it keeps from one token can affect the next.
  // classifyOperator is called anew for each token as the reference.
  OperatorClassifier Classifier(Style);
  std::vector<TSNode> Ancestors;
  std::vector<llvm::StringRef> AncestorTypes;
  size_t Classified = 0;
  walkTree(
      ts_tree_root_node(Tree),
      [&](TSNode Node) {
        std::optional<llvm::StringRef> Enclosing =
            findEnclosingNonParenthesizedType(AncestorTypes);
        llvm::StringRef Type = getNodeType(Node);
        if (Enclosing && mayHaveOperatorClass(Type)) {
          AncestorPath Path{Ancestors, AncestorTypes};
          OperatorSpacing Kept = Classifier.classify(Type, *Enclosing, Path);
          OperatorSpacing Fresh =
              classifyOperator(Type, *Enclosing, Style, Path);
          EXPECT_EQ(Kept.before, Fresh.before)
              << Type.str() << " at " << ts_node_start_byte(Node);
          EXPECT_EQ(Kept.after, Fresh.after)
              << Type.str() << " at " << ts_node_start_byte(Node);
          // Counts the tokens with spacing on at least one side. Two unset sides also compare
          // equal, so without the minimum checked after the walk the test could pass with nothing
          // classified.
          Classified += Fresh.before || Fresh.after;
        }
        Ancestors.push_back(Node);
        AncestorTypes.push_back(Type);
      },
      [&](TSNode) {
        Ancestors.pop_back();
        AncestorTypes.pop_back();
      });
  EXPECT_GT(Classified, 10u);
  ts_tree_delete(Tree);
  ts_parser_delete(Parser);
}

} // namespace
} // namespace talvo::format
