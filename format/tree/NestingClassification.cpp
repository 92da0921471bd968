#include "format/tree/NestingClassification.h"

#include "format/style/StyleConfig.h"
#include "format/tree/NodeSearch.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// The last sibling before \p Node that is not whitespace, read from the
/// children of \p Parent, the node's parent, instead of asking the tree,
/// which finds the parent from the root and scans its children again for
/// every step back. Where positions cannot tell the children apart (a node
/// without extent, before or at the node, or one that reaches past the
/// node's start), or the node is not among them, the tree is asked.
std::optional<TSNode> findPrevSolidSibling(TSNode Node, TSNode Parent) {
  auto [Begin, End] = getNodeByteRange(Node);
  if (End <= Begin || ts_node_is_null(Parent))
    return findPrevNonWhitespaceSibling(Node);
  std::optional<TSNode> Prev;
  bool Found = false, Usable = true;
  forEachChild(Parent, [&](TSNode Child) {
    if (ts_node_eq(Child, Node)) {
      Found = true;
      return false;
    }
    auto [ChildBegin, ChildEnd] = getNodeByteRange(Child);
    if (ChildEnd <= ChildBegin || ChildEnd > Begin) {
      Usable = false;
      return false;
    }
    if (getNodeType(Child) != "whitespace")
      Prev = Child;
    return true;
  });
  if (!Found || !Usable)
    return findPrevNonWhitespaceSibling(Node);
  return Prev;
}

/// The end statements that a statement label before them belongs to: the
/// label opens the end line, which stands one level out.
bool isLabelledEndType(StringRef Type) {
  return isOneOf(Type, {"end_do_loop_statement", "end_if_statement",
                        "end_select_statement", "end_associate_statement",
                        "end_block_construct_statement",
                        "end_coarray_critical_statement",
                        "end_coarray_team_statement", "end_forall_statement",
                        "end_where_statement"});
}

/// Whether the end statement \p Node follows its own label. \p LabelBefore:
/// a statement label may stand among the nodes of \p Parent before it.
bool followsLabel(TSNode Node, TSNode Parent, bool LabelBefore) {
  if (!LabelBefore)
    return false;
  std::optional<TSNode> Prev = findPrevSolidSibling(Node, Parent);
  return Prev && getNodeType(*Prev) == "statement_label";
}

} // namespace

IndentType classifyIndentType(StringRef Type) {
  using T = IndentType;
  if (isOneOf(Type, {"program_statement", "module_statement",
                     "submodule_statement", "subroutine_statement",
                     "module_procedure_statement", "function_statement",
                     "derived_type_statement"}))
    return T::ProgramUnitStatement;
  if (isOneOf(Type, {"internal_procedures", "derived_type_procedures"}))
    return T::ContainsSection;
  if (isOneOf(Type, {"end_program_statement", "end_module_statement",
                     "end_submodule_statement", "end_subroutine_statement",
                     "end_module_procedure_statement", "end_function_statement",
                     "end_type_statement"}))
    return T::EndProgramUnit;
  if (Type == "end_do_label_statement")
    return T::EndDoLabel;
  if (Type == "statement_label")
    return T::StatementLabel;
  if (isOneOf(Type, {"else_clause", "elseif_clause", "elsewhere_clause",
                     "case_statement", "type_statement", "rank_statement"}))
    return T::Clause;
  if (isOneOf(Type, {"end_do_loop_statement", "end_if_statement",
                     "end_select_statement"}))
    return T::EndBranchingConstruct;
  if (isOneOf(Type, {"end_associate_statement", "end_block_construct_statement",
                     "end_block_data_statement",
                     "end_coarray_critical_statement",
                     "end_coarray_team_statement", "end_enum_statement",
                     "end_enumeration_type_statement", "end_forall_statement",
                     "end_interface_statement", "end_where_statement"}))
    return T::EndConstruct;
  if (Type == "comment")
    return T::Comment;
  if (isOneOf(Type, {"associate_statement", "block_construct",
                     "block_data_statement", "block_forall_statement",
                     "block_if_statement", "block_where_statement",
                     "coarray_critical_statement", "coarray_team_statement",
                     "do_label_statement", "do_loop", "enum_statement",
                     "enumeration_type_statement", "interface_statement",
                     "select_case_statement", "select_rank_statement",
                     "select_type_statement"}))
    return T::Opening;
  return T::None;
}


/// \p LabelBefore: a statement label may stand among the nodes of the
/// parent before \p Node. \p Parent: the node's parent; \p Scratch: a
/// cursor to search its children with. \p StartsLine: the node starts in
/// the first column of its line.
IndentAction classifyIndentation(TSNode Node, IndentType Kind,
                                 const StyleConfig &Style, bool LabelBefore,
                                 TSNode Parent, TSTreeCursor &Scratch,
                                 function_ref<bool()> StartsLine) {
  using A = IndentAction;
  using T = IndentType;
  ContainsIndentation Contains = Style.IndentExceptions.Contains;
  switch (Kind) {
  case T::None:
    return A::None;
  case T::ProgramUnitStatement:
    return Contains == ContainsIndentation::DoNotIndent ? A::None
                                                        : A::IndentAfter;
  case T::ContainsSection:
    return Contains == ContainsIndentation::IndentBeforeAndAfter
               ? A::OutdentLine
               : A::Outdent;
  case T::EndProgramUnit:
    switch (Contains) {
    case ContainsIndentation::IndentBeforeAndAfter:
      return A::Outdent;
    case ContainsIndentation::IndentBefore: {
      TSNode Parent = ts_node_parent(Node);
      bool HasContains =
          !ts_node_is_null(Parent) &&
          findChild(Parent, {"internal_procedures", "derived_type_procedures"});
      return HasContains ? A::None : A::Outdent;
    }
    case ContainsIndentation::DoNotIndent:
      return A::None;
    }
    return A::None;
  case T::EndDoLabel:
    return A::CloseDoLabels;
  case T::StatementLabel: {
    std::optional<TSNode> Next = findNextSolidSibling(Node, Parent, Scratch);
    if (Next && isLabelledEndType(getNodeType(*Next)))
      return A::Outdent;
    return A::CloseDoLabels;
  }
  case T::Clause:
    return A::OutdentLine;
  case T::EndBranchingConstruct:
  case T::EndConstruct:
    return followsLabel(Node, Parent, LabelBefore) ? A::None : A::Outdent;
  case T::Comment:
    switch (Style.IndentExceptions.Comments) {
    case CommentIndentation::Indent:
      return A::None;
    case CommentIndentation::DoNotIndent:
      return A::KeepUnindented;
    case CommentIndentation::IndentIfAlreadyIndented:
      return StartsLine() ? A::KeepUnindented : A::None;
    }
    return A::None;
  case T::Opening:
    return A::IndentAfter;
  }
  return A::None;
}

} // namespace talvo::format
