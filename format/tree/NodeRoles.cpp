/*
 * Turns a node type's name into one record by running separate tests over it. The leaf, visit and
 * region chains do not exclude each other: "preproc_directive" becomes both a DirectiveWord and a
 * PreprocessorConstruct. Types that match nothing keep the defaults. The record refers to the
 * name's characters without copying them, so they must outlive it.
 */
#include "format/tree/NodeRoles.h"

#include "format/tree/NodeSearch.h"
#include "format/tree/OperatorClassification.h"

using namespace llvm;

namespace talvo::format {
namespace {

/// The node types whose text is one user-chosen name.
bool isNameType(StringRef Type) {
  return isOneOf(Type, {"name", "identifier", "local_name", "type_name",
                        "procedure_interface", "type_member", "label",
                        "block_label", "implicit_range_letter"});
}

} // namespace

NodeRoles classifyNodeRoles(StringRef Type) {
  NodeRoles Roles;
  Roles.type = Type;
  if (Type == "&")
    Roles.leaf = LeafRole::Continuation;
  else if (Type.starts_with("#") || Type == "preproc_directive")
    Roles.leaf = LeafRole::DirectiveWord;
  else if (Type == "string_literal")
    Roles.leaf = LeafRole::Literal;
  using V = VisitRole;
  // The macro definition has to be tested before the "preproc_" prefix, which it also matches.
  if (Type == "whitespace")
    Roles.visit = V::Whitespace;
  else if (Type == "preproc_function_def")
    Roles.visit = V::MacroDefinition;
  else if (Type == "call_expression")
    Roles.visit = V::Call;
  else if (Type.starts_with("preproc_"))
    Roles.visit = V::PreprocessorConstruct;
  else if (isNameType(Type))
    Roles.visit = V::Name;
  else if (Type == "statement_label")
    Roles.visit = V::StatementLabel;
  if (Type == "comment")
    Roles.region = RegionRole::Comment;
  else if (isOneOf(Type, {"subroutine", "function", "module_procedure",
                          "program", "interface"}))
    Roles.region = RegionRole::ProgramUnit;
  else if (Type == "hollerith_constant")
    Roles.region = RegionRole::Hollerith;
  Roles.indent = classifyIndentType(Type);
  // A first-character test only: "use_statement" passes too, and classifyOperatorClass later finds
  // no class for it.
  Roles.mayBeOperator = mayHaveOperatorClass(Type);
  return Roles;
}

} // namespace talvo::format
