/*
 * Decides which blanks go before and after an operator token, from its type, the type that
 * encloses it and, for commas, its ancestors. classifyOperatorClass first maps the token to an
 * operator class, the class then selects a SpacingStyle in the style configuration, and
 * makeOperatorSpacing turns that into the text for each side. A token without a class gets an
 * empty OperatorSpacing, the same answer as Preserve. OperatorClassifier remembers answers per
 * pair of types, except for commas, whose class depends on more than that pair.
 */
#include "format/tree/OperatorClassification.h"

#include "format/tree/NodeSearch.h"

#include "llvm/ADT/STLExtras.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// The parenthesis belongs to a statement keyword or a construct header.
bool isKeywordContext(StringRef Type) {
  return isOneOf(Type,
                 {"while_statement", "inline_if_statement",
                  "submodule_statement", "arithmetic_if_statement",
                  "inline_forall_statement", "block_if_statement",
                  "elseif_clause", "inline_where_statement",
                  "block_forall_statement", "block_where_statement",
                  "elsewhere_clause", "keyword_statement", "concurrent_header",
                  "case_statement", "type_statement", "rank_statement",
                  "complexLiteral",
                  "selector", "implied_do"});
}

bool isExpressionContext(StringRef Type) {
  return isOneOf(Type, {"relational_expression", "concatenation_expression",
                        "math_expression", "unary_expression",
                        "logical_expression"});
}

/// The commas of array and coarray dimensions in declarations.
OperatorClass classifyComma(const AncestorPath &Ancestors) {
  // The path runs from the outermost ancestor to the parent, and types and nodes are read with the
  // same index, so the two arrays must stay in step.
  size_t Depth = Ancestors.types.size();
  if (Depth == 0)
    return OperatorClass::Comma;
  StringRef Parent = Ancestors.types.back();
  if (Parent == "coarray_size" || Parent == "size")
    return OperatorClass::CommaInArrayDeclDimensions;
  if (Parent == "argument_list" && Depth >= 2) {
    // In "dimension(3, 4)" the comma's parent is the argument_list and its grandparent a
    // type_qualifier whose first child is "dimension". That first child is what tells it from
    // other qualifiers with arguments, whose commas stay plain ones.
    TSNode Grandparent = Ancestors.nodes[Depth - 2];
    if (Ancestors.types[Depth - 2] == "type_qualifier" &&
        ts_node_child_count(Grandparent) > 0 &&
        getNodeType(ts_node_child(Grandparent, 0)) == "dimension")
      return OperatorClass::CommaInArrayDeclDimensions;
  }
  return OperatorClass::Comma;
}

} // namespace

// Each side has three states: a blank, an empty string that asks for no blank, and nullopt, which
// makes no demand on that side. So NoLeading gives {"", nullopt} and leaves the trailing side
// open, while OnlyTrailing gives {"", " "} and settles both.
OperatorSpacing makeOperatorSpacing(SpacingStyle Style) {
  constexpr StringLiteral None = "", Blank = " ";
  switch (Style) {
  case SpacingStyle::Preserve:
    return {};
  case SpacingStyle::NoSpaces:
    return {None, None};
  case SpacingStyle::Both:
    return {Blank, Blank};
  case SpacingStyle::NoLeading:
    return {None, std::nullopt};
  case SpacingStyle::Leading:
    return {Blank, std::nullopt};
  case SpacingStyle::OnlyLeading:
    return {Blank, None};
  case SpacingStyle::NoTrailing:
    return {std::nullopt, None};
  case SpacingStyle::Trailing:
    return {std::nullopt, Blank};
  case SpacingStyle::OnlyTrailing:
    return {None, Blank};
  }
  return {};
}

// Passes over one parenthesized_expression at most: a path ending in math_expression,
// parenthesized_expression gives math_expression, but two parenthesized_expression entries at the
// end give parenthesized_expression. There is no answer when the path runs out.
std::optional<StringRef>
findEnclosingNonParenthesizedType(ArrayRef<StringRef> AncestorTypes) {
  if (AncestorTypes.empty())
    return std::nullopt;
  StringRef Parent = AncestorTypes.back();
  if (Parent != "parenthesized_expression")
    return Parent;
  if (AncestorTypes.size() < 2)
    return std::nullopt;
  return AncestorTypes[AncestorTypes.size() - 2];
}

// The characters must cover each case of the switch in classifyOperatorClass that can yield a
// class; an operator starting with one left out here would be reported as none. Passing proves
// nothing yet, as the 'u' admits any type starting with that letter.
bool mayHaveOperatorClass(StringRef Op) {
  return !Op.empty() && StringRef(",()=+-*/:u<>!\\").contains(Op.front());
}

// A case either returns or breaks out to the comparisons after the switch, which serve operators
// that share a first character with others. Many tokens count as operators only inside the
// matching expression type, so a "*" outside a math_expression has no class.
std::optional<OperatorClass> classifyOperatorClass(StringRef Op,
                                                   StringRef Enclosing,
                                                   const AncestorPath &Ancestors) {
  using C = OperatorClass;
  if (Op.empty())
    return std::nullopt;
  // By the first character, the commonest tokens first: most nodes are
  // named ones, whose types start with a letter, and no operator.
  switch (Op.front()) {
  case ',':
    if (Op.size() == 1)
      return classifyComma(Ancestors);
    return std::nullopt;
  case '(':
  case ')': {
    if (Op.size() != 1)
      return std::nullopt;
    bool Left = Op == "(";
    if (isKeywordContext(Enclosing))
      return Left ? C::LeftParenthesisKeyword : C::RightParenthesisKeyword;
    if (isExpressionContext(Enclosing))
      return Left ? C::LeftParenthesisExpression
                  : C::RightParenthesisExpression;
    return Left ? C::LeftParenthesisGeneric : C::RightParenthesisGeneric;
  }
  case '=':
    if (Op == "=") {
      // An "=" directly in an assignment gets no class, so the result for it is an empty
      // OperatorSpacing; the final Assignment class is for the enclosing types not listed here.
      if (Enclosing == "assignment")
        return std::nullopt;
      if (Enclosing == "parameter_assignment" || Enclosing == "stop_statement")
        return C::ParameterAssignment;
      if (isOneOf(Enclosing, {"loop_control_expression", "concurrent_control",
                              "triplet_spec"}))
        return C::ControlFlowAssignment;
      if (Enclosing == "keyword_argument")
        return C::KeywordAssignment;
      return C::Assignment;
    }
    if (Op == "=>")
      return C::Association;
    // Reached by "==", which is neither "=" nor "=>" and is matched with the relational operators
    // below.
    break;
  case '+':
  case '-':
    if (Op.size() != 1)
      return std::nullopt;
    // The operator of a REDUCE locality names a reduction; it has no
    // operands to space it from.
    if (Enclosing == "binary_op")
      return std::nullopt;
    return Enclosing == "unary_expression" ? C::UnaryPlusMinus
                                           : C::BinaryArithmetic;
  case '*':
  case '/':
    if (Op == "*" || Op == "/")
      return Enclosing == "math_expression" ? std::optional(C::BinaryArithmetic)
                                            : std::nullopt;
    if (Op == "**")
      return Enclosing == "math_expression" ? std::optional(C::Exponentiation)
                                            : std::nullopt;
    if (Op == "//")
      return Enclosing == "concatenation_expression" ? std::optional(C::Concat)
                                                     : std::nullopt;
    // Reached by "/=", which starts like a division but is matched with the relational operators
    // below.
    break;
  case ':':
    if (Op == "::")
      return C::DoubleColon;
    return std::nullopt;
  case 'u':
    if (Op == "user_defined_operator") {
      if (Enclosing == "math_expression")
        return C::DefinedBinary;
      if (Enclosing == "unary_expression")
        return C::DefinedUnary;
    }
    return std::nullopt;
  case '<':
  case '>':
  case '!':
  case '\\':
    break;
  default:
    return std::nullopt;
  }
  if (isOneOf(Op, {"<", ">", "<=", ">=", "==", "/=", "!="}))
    return Enclosing == "relational_expression" ? std::optional(C::Relational)
                                                : std::nullopt;
  // The backslashes are part of the type names themselves: the literal spells \.lt\. with both of
  // them, which is why the switch has a case for a backslash and none for a dot.
  if (isOneOf(Op, {"\\.lt\\.", "\\.gt\\.", "\\.le\\.", "\\.ge\\.", "\\.eq\\.",
                   "\\.ne\\."}))
    return Enclosing == "relational_expression"
               ? std::optional(C::RelationalLegacy)
               : std::nullopt;
  // Needs no check of the enclosing type, unlike the binary logical operators that follow.
  if (Op == "\\.not\\.")
    return C::LogicalNot;
  if (isOneOf(Op, {"\\.or\\.", "\\.and\\.", "\\.eqv\\.", "\\.neqv\\."}))
    return Enclosing == "logical_expression" ? std::optional(C::LogicalBinary)
                                             : std::nullopt;
  return std::nullopt;
}

OperatorSpacing OperatorClassifier::classify(StringRef OperatorType,
                                             StringRef EnclosingType,
                                             const AncestorPath &Ancestors) {
  // Two commas with the same enclosing type can differ in class through their grandparents, so a
  // remembered answer could be wrong for the second one.
  if (OperatorType == ",")
    return classifyOperator(OperatorType, EnclosingType, Style, Ancestors);
  // The key holds the addresses and lengths of the names, not their characters. The names must
  // therefore stay in place and unchanged as long as the classifier is used; equal text at another
  // address merely has its own entry.
  auto [It, New] = Known.try_emplace(Key{OperatorType.data(),
                                         EnclosingType.data(),
                                         OperatorType.size(),
                                         EnclosingType.size()});
  // An empty spacing is remembered like any other answer, since the test is whether the entry is
  // new and not what it holds. Entries are not computed again, so they reflect Style as it was at
  // the first look-up.
  if (New)
    It->second = classifyOperator(OperatorType, EnclosingType, Style,
                                  Ancestors);
  return It->second;
}

OperatorSpacing classifyOperator(StringRef OperatorType,
                                 StringRef EnclosingType,
                                 const StyleConfig &Style,
                                 const AncestorPath &Ancestors) {
  std::optional<OperatorClass> Class =
      classifyOperatorClass(OperatorType, EnclosingType, Ancestors);
  if (!Class)
    return {};
  // The class's numeric value is the index, so the order of OperatorClass and that of
  // SpacesAroundOperators must agree; moving an enumerator alone would give operators each other's
  // styles.
  return makeOperatorSpacing(
      Style.SpacesAroundOperators[static_cast<unsigned>(*Class)]);
}

} // namespace talvo::format
