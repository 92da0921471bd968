//===- TreePrinter.cpp - Print a syntax tree with every node ------------===//

#include "grammar/fortran/test/TreePrinter.h"
#include "grammar/fortran/test/TreeText.h"

#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/raw_ostream.h"

using namespace llvm;

namespace talvo::grammar {
namespace {

void printPosition(raw_ostream &OS, TSNode Node) {
  TSPoint Start = ts_node_start_point(Node);
  TSPoint End = ts_node_end_point(Node);
  OS << formatv(" [{0}, {1}] - [{2}, {3}]", Start.row, Start.column, End.row,
                End.column);
}

// Prints the node under the cursor and, recursively, its children.
void printNode(raw_ostream &OS, TSTreeCursor &Cursor,
               const TreePrintOptions &Options) {
  TSNode Node = ts_tree_cursor_current_node(&Cursor);
  // The field belongs to the link from the parent, so the cursor knows it and the node alone does
  // not.
  if (const char *Field = ts_tree_cursor_current_field_name(&Cursor))
    OS << ' ' << Field << ':';

  bool Named = ts_node_is_named(Node);
  StringRef Type = ts_node_type(Node);
  bool HasChildren = ts_node_child_count(Node) > 0;
  OS << ' ';
  // An absent closing parenthesis prints as (MISSING ")"), an absent named node as (MISSING
  // identifier).
  if (ts_node_is_missing(Node)) {
    OS << "(MISSING " << (Named ? Type.str() : ("\"" + Type + "\"").str());
    if (Options.Positions)
      printPosition(OS, Node);
    OS << ')';
    return;
  }
  // Only an anonymous leaf goes without parentheses: a plus sign prints as "+", a named leaf as
  // (name).
  if (Named || HasChildren)
    OS << '(';
  if (Named)
    OS << Type;
  else
    OS << '"' << Type << '"';
  if (Options.Positions)
    printPosition(OS, Node);
  if (ts_tree_cursor_goto_first_child(&Cursor)) {
    do
      printNode(OS, Cursor, Options);
    while (ts_tree_cursor_goto_next_sibling(&Cursor));
    // Leads the cursor back to the node this call began with. The caller's loop steps to the next
    // sibling from there and would otherwise go on among the children.
    ts_tree_cursor_goto_parent(&Cursor);
  }
  if (Named || HasChildren)
    OS << ')';
}

} // namespace

// The raw text has no layout of its own; passing it through layoutTreeText, as runCase does with
// the expected tree, lets equal trees compare as equal strings.
std::string printTree(TSNode Root, const TreePrintOptions &Options) {
  std::string Text;
  raw_string_ostream OS(Text);
  TSTreeCursor Cursor = ts_tree_cursor_new(Root);
  printNode(OS, Cursor, Options);
  ts_tree_cursor_delete(&Cursor);
  // The printer writes balanced text, so the layout cannot fail.
  return cantFail(layoutTreeText(Text));
}

bool hasSyntaxError(TSNode Root) { return ts_node_has_error(Root); }

} // namespace talvo::grammar
