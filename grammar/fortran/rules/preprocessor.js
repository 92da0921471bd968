// C preprocessor lines inside Fortran sources: include and define lines,
// other directives, and the conditional constructs with the expressions of
// their conditions. Nothing is evaluated; the conditionals hold complete
// items of the place where they stand.
//
// A conditional may stand in twelve places, each with its own five rules
// (if, ifdef, else, elif, elifdef) that differ only in what a branch holds.
// All of them are shown under the five base names, so a tree never tells
// the places apart.

const {
  commaSep1, directiveLines, conditionals, labelledStatement,
} = require('./common.js');

// A directive word: "#", optional blanks or tabs, then the word in lower
// case, shown as "#word" whatever blanks stood between.
const directive = word => alias(token(seq('#', /[ \t]*/, word)), `#${word}`);

// Binding strength of the binary operators of a condition, loosest first;
// all of them group to the left, and a unary operator binds tighter than
// every one of them.
const BINARY_OPERATORS = [
  ['||'],
  ['&&'],
  ['|'],
  ['^'],
  ['&'],
  ['==', '!='],
  ['<', '<=', '>', '>='],
  ['<<', '>>'],
  ['+', '-'],
  ['*', '/', '%'],
];
const UNARY_PRECEDENCE = BINARY_OPERATORS.length + 1;

// The contexts in the order in which their rules are defined.
const CONTEXTS = [
  '', '_in_module', '_in_specification_part', '_in_execution_part',
  '_in_procedure', '_in_internal_procedures', '_in_interface',
  '_in_derived_type', '_in_bound_procedures', '_in_select_case',
  '_in_select_type', '_in_select_rank',
];

// An item of a specification section, nested conditionals included. A
// directive line that could stand on either side stays with the items of the
// specification section.
const moduleItem = $ => prec(1, choice(
  $._specification_part,
  $.derived_type_definition,
  $.interface,
  ...conditionals($, '_in_specification_part'),
  ...directiveLines($),
));

// An item of a statement block, nested conditionals included.
const statementItem = $ => choice(
  ';',
  ...directiveLines($),
  ...conditionals($, '_in_execution_part'),
  labelledStatement($),
);

// What one branch of a conditional holds in each context: a list of
// elements, each set under the field `content`.
const BRANCHES = {
  '': $ => [repeat(choice($._top_level_item_normal, $._top_level_item_floating))],
  '_in_module': $ => [repeat(moduleItem($)), optional($.internal_procedures)],
  '_in_specification_part': $ => [
    repeat(moduleItem($)),
    repeat(statementItem($)),
    optional($.internal_procedures),
  ],
  '_in_execution_part': $ => [repeat(statementItem($)), optional($.internal_procedures)],
  '_in_procedure': $ => [repeat(statementItem($)), optional($.internal_procedures)],
  '_in_internal_procedures': $ => [repeat($._internal_procedures)],
  '_in_interface': $ => [repeat($._interface_items)],
  '_in_derived_type': $ => [repeat($.variable_declaration)],
  '_in_bound_procedures': $ => [repeat($.procedure_statement)],
  '_in_select_case': $ => [$.case_statement],
  '_in_select_type': $ => [$.type_statement],
  '_in_select_rank': $ => [$.rank_statement],
};

const comment = $ => optional(choice($.inline_preproc_comment, $.multiline_preproc_comment));

const branch = ($, suffix) => seq(...BRANCHES[suffix]($).map(part => field('content', part)));

const alternative = ($, suffix) => optional(field('alternative', choice(
  alias($[`preproc_else${suffix}`], $.preproc_else),
  alias($[`preproc_elif${suffix}`], $.preproc_elif),
  alias($[`preproc_elifdef${suffix}`], $.preproc_elifdef),
)));

const conditionalName = $ => field('name', $._identifier);

// Where two variants can take the same conditional, the one with the higher
// value is built: in module bodies the specification-part variant rather
// than the module one, and before the first executable statement of a body
// the specification-part variant. At the top level the items of a branch
// are taken as top-level items wherever they can be, so a program unit may
// still follow "#endif"; the floating variants remain for what only they
// hold. All variants show alike, so only the items a branch may hold, and
// what may follow the conditional, change.
const VARIANT_PRECEDENCE = {
  '': 0,
  '_in_module': 0,
  '_in_specification_part': 3,
  '_in_execution_part': 2,
  '_in_procedure': 1,
};

function conditionalRulesOf(suffix) {
  const ranked = rule => prec(VARIANT_PRECEDENCE[suffix] || 0, rule);
  return {
    [`preproc_if${suffix}`]: $ => ranked(seq(
      directive('if'),
      field('condition', $._preproc_expression),
      comment($),
      branch($, suffix),
      alternative($, suffix),
      directive('endif'),
      comment($),
    )),
    [`preproc_ifdef${suffix}`]: $ => ranked(seq(
      choice(directive('ifdef'), directive('ifndef')),
      conditionalName($),
      comment($),
      branch($, suffix),
      alternative($, suffix),
      directive('endif'),
      comment($),
    )),
    [`preproc_else${suffix}`]: $ => ranked(seq(
      directive('else'),
      comment($),
      branch($, suffix),
    )),
    [`preproc_elif${suffix}`]: $ => ranked(seq(
      directive('elif'),
      comment($),
      field('condition', $._preproc_expression),
      branch($, suffix),
      alternative($, suffix),
    )),
    [`preproc_elifdef${suffix}`]: $ => ranked(seq(
      choice(directive('elifdef'), directive('elifndef')),
      conditionalName($),
      comment($),
      branch($, suffix),
      alternative($, suffix),
    )),
  };
}

const conditionalRules = Object.assign({}, ...CONTEXTS.map(conditionalRulesOf));

const rules = {
  preproc_include: $ => seq(
    directive('include'),
    field('path', choice(
      $.system_lib_string,
      $.string_literal,
      alias($._preproc_call_expression, $.call_expression),
      $._identifier,
    )),
    // Text after the file name, which the preprocessor passes over.
    optional($.inline_preproc_comment),
    $._external_end_of_statement,
  ),

  preproc_def: $ => seq(
    directive('define'),
    field('name', $._identifier),
    optional($.whitespace),
    optional(field('value', $.preproc_arg)),
    $._external_end_of_statement,
  ),

  preproc_function_def: $ => seq(
    directive('define'),
    field('name', $._identifier),
    field('parameters', $.preproc_params),
    optional(field('value', $.preproc_arg)),
    $._external_end_of_statement,
  ),

  preproc_params: $ => seq(
    token.immediate('('),
    optional(commaSep1(choice($._identifier, '...'))),
    ')',
  ),

  preproc_call: $ => seq(
    field('directive', $.preproc_directive),
    optional(field('argument', $.preproc_arg)),
    $._external_end_of_statement,
  ),

  _preproc_expression: $ => choice(
    $._plain_identifier,
    $._number_literal,
    $.string_literal,
    $.preproc_defined,
    alias($._preproc_unary_expression, $.unary_expression),
    alias($._preproc_call_expression, $.call_expression),
    $.binary_expression,
    alias($._preproc_parenthesized_expression, $.parenthesized_expression),
  ),

  _preproc_parenthesized_expression: $ => seq('(', $._preproc_expression, ')'),

  preproc_defined: $ => seq(
    'defined',
    choice(seq('(', $._identifier, ')'), $._identifier),
  ),

  _preproc_unary_expression: $ => prec.left(UNARY_PRECEDENCE, seq(
    field('operator', $._preproc_unary_operator),
    field('argument', $._preproc_expression),
  )),

  _preproc_call_expression: $ => prec(UNARY_PRECEDENCE + 1, seq(
    field('function', $._plain_identifier),
    field('arguments', alias($._preproc_argument_list, $.argument_list)),
  )),

  _preproc_argument_list: $ => seq(
    '(',
    optional(commaSep1($._preproc_expression)),
    ')',
  ),

  binary_expression: $ => choice(...BINARY_OPERATORS.flatMap((operators, level) =>
    operators.map(operator => prec.left(level + 1, seq(
      field('left', $._preproc_expression),
      field('operator', operator),
      field('right', $._preproc_expression),
    ))))),
};

module.exports = {
  rules,
  conditionalRules,
};
