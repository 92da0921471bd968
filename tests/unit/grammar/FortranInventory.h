//===- FortranInventory.h - Node types and fields of the Fortran grammar -===//
//
// The node types and fields that the generated Fortran language must report,
// no more and no fewer. The formatter reads trees only by these names.
//
//===----------------------------------------------------------------------===//

#ifndef TALVO_TESTS_UNIT_GRAMMAR_FORTRANINVENTORY_H
#define TALVO_TESTS_UNIT_GRAMMAR_FORTRANINVENTORY_H

namespace talvo::grammar::inventory {

/// Grammar symbols, alias names included (ts_language_symbol_count). Fifteen
/// are hidden and show no node of their own: the name token (an
/// identifier), a token the scanner never reports, the macro call that names a
/// type-bound procedure (a call_expression), the bare derived type name of an
/// array constructor's type and the derived type with its type parameters of
/// an allocate statement (each a derived_type), the program units that follow a
/// main program without a program statement, the subscripted, component and
/// cosubscripted forms of what an assignment assigns to (a call_expression, a
/// derived_type_member_expression, a coarray_expression), a statement
/// keyword that names the variable assigned to (an identifier), the argument
/// list of a call statement (an argument_list), an associate name with its
/// selector (a pointer_association_statement), a unit written with a sign (a
/// unary_expression), the character type with a starred length before the
/// old comma (an intrinsic_type) and the starred forms of a kind (a kind
/// there). Each keyword that may also be a name adds the alias under which
/// it shows as a keyword.
inline constexpr unsigned SymbolCount = 801;
inline constexpr unsigned FieldCount = 36;

/// Visible named node types.
inline constexpr const char *NamedTypes[] = {
    "abstract_specifier", "access_specifier", "allocate_statement",
    "alternate_return_dummy", "alternate_return_specifier",
    "argument_list", "argument_passing", "arithmetic_if_statement",
    "array_literal",
    "assign_statement", "assignment", "assignment_statement",
    "associate_statement", "association", "assumed_rank", "assumed_shape",
    "assumed_size", "base_type_specifier", "binary_expression", "binary_op",
    "bind_statement", "binding", "binding_name", "block_construct",
    "block_data", "block_data_statement", "block_forall_statement",
    "block_if_statement", "block_label", "block_label_start_expression",
    "block_where_statement", "boolean_literal", "call_expression",
    "case_statement", "case_value_range_list", "character_length",
    "class_default", "close_statement", "coarray_allocation",
    "coarray_critical_statement", "coarray_declarator", "coarray_expression",
    "coarray_index", "coarray_size", "coarray_statement",
    "coarray_team_statement", "comment", "common_block", "common_statement",
    "complex_literal", "concatenation_expression", "concurrent_control",
    "concurrent_header", "concurrent_locality", "concurrent_mask",
    "concurrent_statement", "conditional_expression", "contains_statement",
    "cray_pointer_declaration", "cray_pointer_pair",
    "cuda_kernel_argument_list", "data_declarator", "data_set",
    "data_statement", "data_value", "deallocate_statement", "declared_type",
    "defined_io_procedure", "derived_type", "derived_type_definition",
    "derived_type_member_expression", "derived_type_parameter_list",
    "derived_type_procedures", "derived_type_statement", "do_label_statement",
    "do_loop", "do_statement", "edit_descriptor", "else_clause",
    "elseif_clause", "elsewhere_clause", "end_associate_statement",
    "end_block_construct_statement", "end_block_data_statement",
    "end_coarray_critical_statement", "end_coarray_team_statement",
    "end_do_label_statement", "end_do_loop_statement", "end_enum_statement",
    "end_enumeration_type_statement", "end_forall_statement",
    "end_function_statement", "end_if_statement", "end_interface_statement",
    "end_module_procedure_statement", "end_module_statement",
    "end_of_statement", "end_program_statement", "end_select_statement",
    "end_submodule_statement", "end_subroutine_statement",
    "end_type_statement", "end_where_statement", "entry_statement", "enum",
    "enum_statement", "enumeration_type", "enumeration_type_statement",
    "enumerator_statement", "equivalence_set", "equivalence_statement",
    "extent_specifier", "file_position_statement", "filename",
    "forall_statement", "format_identifier", "format_statement", "function",
    "function_result", "function_statement", "hollerith_constant",
    "identifier", "if_statement", "implicit_range", "implicit_range_letter",
    "implicit_statement", "implied_do_loop_expression", "import_statement",
    "include_statement", "included_items", "init_declarator",
    "inline_forall_statement", "inline_if_statement", "inline_preproc_comment",
    "inline_where_statement", "input_item_list", "inquire_statement",
    "interface", "interface_statement", "internal_procedures",
    "intrinsic_type", "keyword_argument", "keyword_statement", "kind",
    "language_binding", "local_name", "logical_expression",
    "loop_control_expression", "macro_identifier", "math_expression",
    "method_name", "module", "module_name", "module_procedure",
    "module_procedure_statement", "module_statement",
    "multiline_preproc_comment", "multiple_subscript",
    "multiple_subscript_triplet", "name", "namelist_statement", "nil_literal",
    "none", "null_literal", "nullify_statement", "number_literal",
    "open_statement", "operator", "operator_name", "output_item_list",
    "parameter_assignment", "parameter_statement", "parameters",
    "parenthesized_expression", "pointer_association_statement",
    "pointer_init_declarator", "prefixed_string_literal", "preproc_arg",
    "preproc_call", "preproc_def", "preproc_defined", "preproc_directive",
    "preproc_elif", "preproc_elifdef", "preproc_else", "preproc_function_def",
    "preproc_if", "preproc_ifdef", "preproc_include", "preproc_params",
    "print_statement", "private_statement", "procedure", "procedure_attribute",
    "procedure_attributes", "procedure_interface", "procedure_kind",
    "procedure_qualifier", "procedure_statement", "program",
    "program_statement", "public_statement", "rank_statement",
    "read_statement", "relational_expression", "save_statement",
    "select_case_statement", "select_rank_statement", "select_type_statement",
    "selector", "size", "sized_allocation", "sized_declarator",
    "statement_label", "statement_label_reference", "stop_statement",
    "string_literal", "submodule", "submodule_statement", "subroutine",
    "subroutine_call", "subroutine_statement", "system_lib_string",
    "transfer_items", "translation_unit", "triplet_spec", "type_member",
    "type_name", "type_qualifier", "type_statement", "unary_expression",
    "unit_identifier", "unlimited_polymorphic", "use_alias", "use_statement",
    "user_defined_operator", "user_defined_operator_name",
    "variable_attributes", "variable_declaration", "variable_group",
    "variable_modification", "where_statement", "while_statement",
    "whitespace", "write_statement",
};

/// Visible anonymous node types (keywords, operators, punctuation).
inline constexpr const char *AnonymousTypes[] = {
    "_", "abstract", "all", "allocatable", "allocate", "assign", "assignment",
    "associate", "asynchronous", "attributes", "automatic", "backspace",
    "bind", "block", "blockdata", "byte", "call", "case", "change",
    "character", "class", "classdefault", "classis", "classof", "close",
    "codimension", "common", "complex", "concurrent", "constant", "contains",
    "contiguous", "continue", "critical", "cycle", "data", "deallocate",
    "default", "deferred", "defined", "device", "dimension", "do", "double",
    "doublecomplex", "doubleprecision", "elemental", "else", "elseif",
    "elsewhere", "end", "endassociate", "endblock", "endblockdata",
    "endcritical", "enddo", "endenum", "endfile", "endforall", "endfunction",
    "endif", "endinterface", "endmodule", "endprocedure", "endprogram",
    "endselect", "endsubmodule", "endsubroutine", "endteam", "endtype",
    "endwhere", "entry", "enum", "enumeration", "enumerator", "equivalence",
    "error", "event", "exit", "extends", "external", "fail", "family", "final",
    "flush", "fmt", "forall", "form", "format", "formatted", "function",
    "generic", "global", "go", "goto", "grid_global", "host", "if", "image",
    "images", "implicit", "import", "impure", "in", "include", "initial",
    "inout", "inquire", "integer", "intent", "interface", "intrinsic", "is",
    "kind", "label", "len", "loc", "local", "local_init", "lock", "logical",
    "managed", "memory", "module", "namelist", "non_intrinsic",
    "non_overridable", "none", "nopass", "notify", "null", "nullify", "only",
    "open", "operator", "optional", "out", "parameter", "pass", "pause",
    "pinned", "pointer", "post", "precision", "print", "private", "procedure",
    "program", "property", "protected", "public", "pure", "quiet", "rank",
    "read", "real", "recursive", "reduce", "ref", "result", "return", "rewind",
    "save", "select", "selectcase", "selectrank", "selecttype", "sequence",
    "shared", "simple", "statement_label", "statement_label_reference",
    "static", "stop", "submodule", "subroutine", "sync", "target", "team",
    "texture", "then", "to", "type", "typeis", "typeof", "unformatted", "unit",
    "unlock", "use", "val", "value", "volatile", "wait", "where", "while", "write",
    "!=", "#define", "#elif", "#elifdef", "#elifndef", "#else", "#endif",
    "#if", "#ifdef", "#ifndef", "#include", "%", "&", "&&", "(", "(/", ")",
    "*", "**", "+", ",", "-", ".", "...", "/", "/)", "//", "/=", ":", "::",
    ";", "<", "<<", "<<<", "<=", "=", "==", "=>", ">", ">=", ">>", ">>>", "?",
    "@", "[", "]", "^", "|", "||", "\\.and\\.", "\\.eq\\.", "\\.eqv\\.",
    "\\.false\\.", "\\.ge\\.", "\\.gt\\.", "\\.le\\.", "\\.lt\\.", "\\.ne\\.",
    "\\.neqv\\.", "\\.nil\\.", "\\.not\\.", "\\.or\\.", "\\.true\\.",
};

/// Field names.
inline constexpr const char *Fields[] = {
    "access", "allocation", "alternative", "ancestor", "argument", "arguments",
    "attribute", "base", "condition", "consequence", "content", "declarator",
    "directive", "equal", "final", "function", "initial", "kind", "left",
    "method", "mold", "name", "operator", "parameters", "parent", "path", "pointer",
    "repeat", "right", "selector", "step", "subroutine", "target", "type",
    "type_param", "value",
};

/// The hidden supertypes.
inline constexpr const char *Supertypes[] = {
    "_specification_parts",
};

} // namespace talvo::grammar::inventory

#endif
