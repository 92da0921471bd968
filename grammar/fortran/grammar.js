// The Fortran grammar "fortran".
//
// The rules live in modules under rules/, one per area. This file joins them:
// it defines every rule in one fixed order (the generator numbers the symbols
// in definition order, and ties between two readings of the same text are
// decided by that numbering), fills names that no module defines yet with a
// placeholder that can never match, and refuses rules that the order does not
// know, so that nobody changes the order by accident.

const fs = require('fs');
const path = require('path');

// The rule modules, each exporting { rules, conflicts?, precedences?, inline? }.
const MODULES = [
  'tokens', 'toplevel', 'expressions', 'declarations', 'statements', 'io',
  'preprocessor',
];

function loadModule(name) {
  const file = path.join(__dirname, 'rules', `${name}.js`);
  if (!fs.existsSync(file))
    return { rules: {} };
  const loaded = require(file);
  return Object.assign({ rules: {} }, loaded);
}

const modules = MODULES.map(name => ({ name, ...loadModule(name) }));

// The contexts in which a preprocessor conditional may stand; each has five
// rules (if, ifdef, else, elif, elifdef), all shown under the base names.
const CONDITIONAL_CONTEXTS = [
  '', '_in_module', '_in_specification_part', '_in_execution_part',
  '_in_procedure', '_in_internal_procedures', '_in_interface',
  '_in_derived_type', '_in_bound_procedures', '_in_select_case',
  '_in_select_type', '_in_select_rank',
];
const CONDITIONAL_NAMES = CONDITIONAL_CONTEXTS.flatMap(suffix =>
  ['if', 'ifdef', 'else', 'elif', 'elifdef'].map(kind =>
    `preproc_${kind}${suffix}`));
const CONDITIONALS = '@conditionals';

// Every rule of the grammar, in definition order. The names of the second
// definitions of node types that two rules share (the preprocessor
// expression forms, the signed number of a data value, the cosubscript
// extent) are internal; their rules show them under the shared name.
const RULE_ORDER = [
  'translation_unit', 'whitespace', '_relaxed_translation_unit',
  '_top_level_item_no_program', '_top_level_item_normal',
  '_top_level_item_normal_no_program', '_top_level_item_floating', 'program',
  'program_statement', 'end_program_statement', 'module', 'module_statement',
  'end_module_statement', 'submodule', 'submodule_statement',
  'end_submodule_statement', 'module_name', 'interface', '_interface_items',
  'interface_statement', 'end_interface_statement', 'block_data',
  'block_data_statement', 'end_block_data_statement', 'assignment', 'operator',
  'defined_io_procedure', '_generic_procedure', 'subroutine',
  'subroutine_statement', 'end_subroutine_statement', 'module_procedure',
  'module_procedure_statement', 'end_module_procedure_statement', 'function',
  'function_statement', 'language_binding', '_callable_interface_qualifers',
  'procedure_attributes', 'end_function_statement', 'function_result', '_name',
  '_parameters', 'parameters', 'internal_procedures', 'contains_statement',
  '_internal_procedures', '_specification_part', '_specification_parts',
  'use_statement', 'included_items', 'use_alias', 'implicit_statement',
  'save_statement', 'bind_statement', '_identifier_or_common_block',
  'private_statement', 'public_statement', 'namelist_statement',
  'common_statement', 'variable_group', 'implicit_range', 'import_statement',
  '_import_names', 'derived_type_definition', 'abstract_specifier',
  'access_specifier', 'base_type_specifier', '_derived_type_qualifier',
  'derived_type_statement', 'end_type_statement', '_type_name',
  'derived_type_procedures', 'procedure_statement', 'binding', 'binding_name',
  'method_name', '_macro_call', 'procedure_kind', 'procedure_attribute',
  'variable_declaration', 'procedure', 'variable_modification',
  'variable_attributes', '_variable_declarator', 'sized_declarator',
  '_init_declarator', '_pointer_init_declarator', 'data_declarator',
  '_declaration_targets', '_intrinsic_type', 'intrinsic_type',
  '_starred_character_type', 'derived_type',
  'declared_type', 'unlimited_polymorphic', 'kind', '_starred_kind',
  'character_length',
  '_standalone_type_qualifier', 'type_qualifier', 'procedure_qualifier',
  'parameter_statement', 'parameter_assignment', 'equivalence_statement',
  'equivalence_set', 'cray_pointer_declaration', 'cray_pointer_pair',
  '_statements', '_shared_statement', 'statement_label', 'statement_label_reference',
  'stop_statement', 'assignment_statement', 'pointer_association_statement',
  'subroutine_call', 'cuda_kernel_argument_list', 'keyword_statement',
  'include_statement', 'data_statement', 'data_set', 'data_value',
  '_data_value_unary_expression', 'do_loop', 'do_statement',
  'end_do_loop_statement', 'do_label_statement', 'end_do_label_statement',
  'while_statement', 'concurrent_statement', 'concurrent_header',
  'concurrent_control', '_concurrent_mask', 'concurrent_locality', 'binary_op', 'if_statement',
  'inline_if_statement', 'arithmetic_if_statement', 'block_if_statement',
  'end_if_statement', 'elseif_clause', 'else_clause', 'where_statement',
  'inline_where_statement', 'block_where_statement', 'end_where_statement',
  'elsewhere_clause', 'forall_statement', 'triplet_spec',
  '_forall_control_expression', 'inline_forall_statement',
  'block_forall_statement', 'end_forall_statement', 'select_case_statement',
  'select_type_statement', 'select_rank_statement', 'end_select_statement',
  'selector', '_selector_association', 'case_statement', 'type_statement',
  'class_default', 'case_value_range_list', 'rank_statement', 'block_construct',
  'end_block_construct_statement', 'associate_statement', 'association',
  'end_associate_statement', 'format_statement', '_transfer_item',
  '_transfer_items', 'edit_descriptor', '_io_arguments', 'read_statement',
  '_simple_read_statement', '_parameterized_read_statement', 'print_statement',
  'open_statement', 'close_statement', 'write_statement', 'inquire_statement',
  'enum', 'enum_statement', 'enumeration_type', 'enumeration_type_statement',
  'enumerator_statement', 'end_enum_statement',
  'end_enumeration_type_statement', 'unit_identifier', '_unit_unary_expression',
  'format_identifier',
  '_file_position_spec', 'file_position_statement', '_io_expressions',
  'input_item_list', 'output_item_list', 'allocate_statement',
  'sized_allocation', '_allocate_type_spec', 'coarray_allocation',
  'deallocate_statement', 'nullify_statement', 'entry_statement',
  'assign_statement', '_expression',
  'parenthesized_expression', 'derived_type_member_expression',
  'logical_expression', 'relational_expression', 'concatenation_expression',
  'math_expression', 'unary_expression', 'user_defined_operator',
  'call_expression', '_designator', '_designator_call', '_designator_member',
  '_designator_coarray', 'implied_do_loop_expression', '_argument_list',
  '_call_argument_list', '_arguments', '_arguments_with_return', '_argument', '_argument_item', 'argument_passing', 'argument_list', 'keyword_argument', '_extent_specifier',
  'extent_specifier', 'multiple_subscript', 'multiple_subscript_triplet',
  'assumed_size', 'assumed_shape', 'alternate_return_specifier',
  'block_label_start_expression',
  '_block_label', 'loop_control_expression', 'array_literal',
  '_array_constructor_legacy', '_array_constructor_f2003', '_type_spec', '_derived_type_spec_name',
  '_ac_value_list', 'complex_literal', 'number_literal', '_number_literal', 'boolean_literal',
  '_kind', 'null_literal', 'prefixed_string_literal', 'coarray_index',
  '_coarray_extent_specifier', 'coarray_declarator', 'coarray_expression',
  'coarray_statement', 'coarray_team_statement', 'end_coarray_team_statement',
  'coarray_critical_statement', 'end_coarray_critical_statement',
  'conditional_expression', 'nil_literal', 'identifier', '_name_token',
  '_identifier',
  '_plain_identifier',
  // The preprocessor's rules come after the name rule: their punctuation and
  // directive tokens never read the same text as a name, and a name token
  // numbered below 256 is kept inside its tree node instead of on the heap.
  'preproc_include', 'preproc_def', 'preproc_function_def', 'preproc_params',
  'preproc_call', CONDITIONALS, '_preproc_expression',
  '_preproc_parenthesized_expression', 'preproc_defined',
  '_preproc_unary_expression', '_preproc_call_expression',
  '_preproc_argument_list', 'binary_expression',
  'end_of_statement', '_end_of_statement',
];

// Named tokens defined as rules of their own. They are lexical tokens, not
// syntax rules, so their place numbers no syntax rule. Where two patterns
// match the same text the one defined first wins: keyword tokens are defined
// right before the name rule `identifier` (so that they beat the name
// pattern), the others after all ordered rules, in this order.
const KEYWORD_TOKEN_RULES = ['none'];
const TOKEN_RULES = [
  'assumed_rank', 'implicit_range_letter', 'user_defined_operator_name',
  'multiline_preproc_comment', 'operator_name', 'comment',
  'inline_preproc_comment', 'preproc_directive', 'preproc_arg',
  'system_lib_string',
];

function expandedOrder() {
  return RULE_ORDER.flatMap(name =>
    name === CONDITIONALS ? CONDITIONAL_NAMES : [name]);
}

// A rule that can never match: tokens that no source contains (a control
// character, then "|" so that the generated C escape takes no hex digit after
// it, then the name). A hidden name
// (a supertype among them) is a choice of two visible nodes, since a
// supertype needs a single visible child in each alternative.
function placeholder(name) {
  return $ => {
    if (!name.startsWith('_'))
      return seq('\u0001', `\u0001|${name}`);
    const shown = $[`placeholder${name}`];
    return choice(alias(`\u0001|${name}`, shown), alias(`\u0002|${name}`, shown));
  };
}

function collectRules() {
  const defined = new Map();
  const add = (name, rule, owner) => {
    if (defined.has(name))
      throw new Error(`rule '${name}' is defined by both '${defined.get(name).owner}' and '${owner}'`);
    defined.set(name, { rule, owner });
  };
  for (const module of modules) {
    for (const [name, rule] of Object.entries(module.rules))
      add(name, rule, module.name);
    if (module.conditionalRules) {
      const names = Object.keys(module.conditionalRules);
      if (names.join() !== CONDITIONAL_NAMES.join())
        throw new Error(`'${module.name}' must define the conditional variants in this order: ${CONDITIONAL_NAMES.join(', ')}`);
      for (const [name, rule] of Object.entries(module.conditionalRules))
        add(name, rule, module.name);
    }
  }

  const order = expandedOrder();
  const known = new Set([...order, ...KEYWORD_TOKEN_RULES, ...TOKEN_RULES]);
  const unknown = [...defined.keys()].filter(name => !known.has(name));
  if (unknown.length > 0)
    throw new Error(`rules missing from the rule order in grammar.js: ${unknown.join(', ')}`);

  const rules = {};
  const addTokens = names => {
    for (const name of names)
      if (defined.has(name))
        rules[name] = defined.get(name).rule;
  };
  for (const name of order) {
    if (name === 'identifier')
      addTokens(KEYWORD_TOKEN_RULES);
    rules[name] = defined.has(name) ? defined.get(name).rule : placeholder(name);
  }
  addTokens(TOKEN_RULES);
  return rules;
}

function union(key) {
  return $ => modules.flatMap(module => module[key] ? module[key]($) : []);
}

module.exports = grammar({
  name: 'fortran',

  // The order is the scanner's: the index is what it reports.
  externals: $ => [
    '&',
    $._integer_literal,
    $._float_literal,
    $._boz_literal,
    $.string_literal,
    $._string_literal_kind,
    $._external_end_of_statement,
    $._preproc_unary_operator,
    $.hollerith_constant,
    $.macro_identifier,
    $._if_keyword,
    $._keyword_name,
    $._never_token,
  ],

  extras: $ => [
    /[ \t\n\x0B\f\r]|\\(\r\n?|\n\r?)/,
    $.comment,
    $.whitespace,
    '&',
    $.multiline_preproc_comment,
  ],

  supertypes: $ => [
    $._specification_parts,
  ],

  conflicts: union('conflicts'),
  precedences: union('precedences'),
  inline: union('inline'),

  rules: collectRules(),
});
