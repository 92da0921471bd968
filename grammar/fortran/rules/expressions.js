// Expressions, operands, literals, calls, arguments and subscripts.

const {
  kw, dotted, keywordPattern, commaSep1, commaSepPairs1, KEYWORD_NAMES,
} = require('./common.js');

// Operator levels, loosest first. A coarray index completes every pending
// operator to its left, so it binds looser than all of them.
const PREC = {
  COARRAY: -1,
  CONDITIONAL: 1,
  DEFINED_BINARY: 2,
  EQUIVALENCE: 3,
  OR: 4,
  AND: 5,
  NOT: 6,
  RELATIONAL: 7,
  CONCATENATION: 8,
  ADDITIVE: 9,
  MULTIPLICATIVE: 10,
  POWER: 11,
  POSTFIX: 12,
  // "null" followed by "(" always begins a null literal, never a call.
  NULL_LITERAL: 13,
  // A call statement's own argument list ends its called designator.
  CALL_ARGUMENTS: 20,
};

function binary(level, left, operator, right, assoc = prec.left) {
  return assoc(level, seq(
    field('left', left),
    field('operator', operator),
    field('right', right),
  ));
}

// The part of an extent after the optional lower bound: ":", an optional
// upper bound (`upper`), and optionally ":" and a stride.
function extent($, upper) {
  return seq(
    optional($._expression),
    ':',
    optional(upper),
    optional(seq(':', $._expression)),
  );
}

// A parenthesised list of arguments or subscripts; the argument-list
// reading of a parenthesised list wins by its dynamic precedence.
function argumentList($) {
  return prec.dynamic(1, seq(
    '(',
    optional(choice($._argument, $._arguments)),
    ')',
  ));
}

// A name: the name token shown as identifier, a keyword that stands as a
// name, or a macro's name.
function anyName($) {
  return choice(
    alias($._name_token, $.identifier), $.identifier, $.macro_identifier);
}

// A part of a complex literal.
function complexPart($) {
  return choice($._number_literal, $.unary_expression, $._plain_identifier);
}

module.exports = {
  rules: {
    _expression: $ => choice(
      $._plain_identifier,
      $._number_literal,
      $.complex_literal,
      $.boolean_literal,
      $.prefixed_string_literal,
      $.null_literal,
      $.array_literal,
      $.parenthesized_expression,
      $.derived_type_member_expression,
      $.logical_expression,
      $.relational_expression,
      $.concatenation_expression,
      $.math_expression,
      $.unary_expression,
      $.call_expression,
      $.implied_do_loop_expression,
      $.coarray_expression,
      $.conditional_expression,
      // The legacy character data of an operand or actual argument
      // ("call s(9hHELLO YOU)").
      $.hollerith_constant,
    ),

    parenthesized_expression: $ => seq('(', $._expression, ')'),

    derived_type_member_expression: $ => prec.left(PREC.POSTFIX, seq(
      $._expression,
      '%',
      alias($._identifier, $.type_member),
    )),

    logical_expression: $ => choice(
      binary(PREC.EQUIVALENCE, $._expression,
             choice(dotted('eqv'), dotted('neqv')), $._expression),
      binary(PREC.OR, $._expression, dotted('or'), $._expression),
      binary(PREC.AND, $._expression, dotted('and'), $._expression),
      prec(PREC.NOT, seq(dotted('not'), $._expression)),
    ),

    relational_expression: $ => binary(
      PREC.RELATIONAL,
      $._expression,
      choice('==', '/=', '<', '<=', '>', '>=',
             dotted('eq'), dotted('ne'), dotted('lt'), dotted('le'),
             dotted('gt'), dotted('ge')),
      $._expression,
    ),

    concatenation_expression: $ => binary(
      PREC.CONCATENATION, $._expression, '//', $._expression, prec.right),

    math_expression: $ => choice(
      binary(PREC.DEFINED_BINARY, $._expression, $.user_defined_operator,
             $._expression),
      binary(PREC.ADDITIVE, $._expression, choice('+', '-'), $._expression),
      binary(PREC.MULTIPLICATIVE, $._expression, choice('*', '/'),
             $._expression),
      binary(PREC.POWER, $._expression, '**', $._expression),
    ),

    unary_expression: $ => prec.left(PREC.ADDITIVE, seq(
      field('operator', choice('+', '-', $.user_defined_operator)),
      field('argument', $._expression),
    )),

    user_defined_operator: $ => seq('.', $.user_defined_operator_name, '.'),

    // One or more argument lists may follow the callee, but the call's level
    // ends each call after its first list: f(1)(2) calls the call f(1).
    call_expression: $ => prec.left(PREC.POSTFIX, seq(
      $._expression,
      repeat1($.argument_list),
    )),

    // What an assignment or pointer assignment assigns to, and what a
    // statement that is a reference alone (a macro call) names: a name, and
    // the subscripts, substrings, components and cosubscripts after it. The
    // nodes are those of the same text read as an expression; an operator or
    // a literal there is a syntax error. Inlined: the parser reduces no
    // level of its own for it.
    _designator: $ => choice(
      $._plain_identifier,
      // A statement keyword that the scanner found to name the variable
      // assigned to ("read(1) = 2").
      alias($._keyword_name, $.identifier),
      alias($._designator_call, $.call_expression),
      alias($._designator_member, $.derived_type_member_expression),
      alias($._designator_coarray, $.coarray_expression),
    ),

    _designator_call: $ => prec.left(PREC.POSTFIX, seq(
      $._designator,
      repeat1($.argument_list),
    )),

    _designator_member: $ => prec.left(PREC.POSTFIX, seq(
      $._designator,
      '%',
      alias($._identifier, $.type_member),
    )),

    _designator_coarray: $ => prec.left(PREC.COARRAY, seq(
      $._designator,
      $.coarray_index,
    )),

    implied_do_loop_expression: $ => seq(
      '(',
      $._expression,
      repeat(seq(',', $._expression)),
      ',',
      optional(seq(field('type', $.intrinsic_type), '::')),
      $.loop_control_expression,
      ')',
    ),

    // Every argument list in a reading adds 1 to its dynamic precedence
    // (see argumentList); this hidden form is the list of a kind.
    _argument_list: $ => argumentList($),

    // The argument list of a call statement, shown as argument_list: only
    // there may an argument be an alternate return ("call s(x, *10)").
    // Where the list may also end the called designator, it is the call's.
    _call_argument_list: $ => prec(PREC.CALL_ARGUMENTS, prec.dynamic(1, seq(
      '(',
      optional(choice($._argument, $._arguments, $._arguments_with_return)),
      ')',
    ))),

    // Two or more arguments, built from the left, so that both lists share
    // the arguments before an alternate return and only that return decides
    // which list it is. A single argument takes no node of its own.
    _arguments: $ => seq(
      choice($._argument, $._arguments),
      ',',
      $._argument,
    ),

    _arguments_with_return: $ => choice(
      $.alternate_return_specifier,
      seq(choice($._argument, $._arguments, $._arguments_with_return), ',',
          $.alternate_return_specifier),
      seq($._arguments_with_return, ',', $._argument),
    ),

    _argument: $ => choice($._expression, $._argument_item),

    _argument_item: $ => choice(
      $.assumed_rank,
      $.keyword_argument,
      $.extent_specifier,
      $.multiple_subscript,
      $.multiple_subscript_triplet,
      $.assumed_size,
      $.argument_passing,
    ),

    // An actual argument passed by value, by reference or as its address:
    // "%val(x)", "%ref(x)", "%loc(x)".
    argument_passing: $ => seq(
      '%',
      field('method', choice(kw('val'), kw('ref'), kw('loc'))),
      '(',
      $._expression,
      ')',
    ),

    // The same list without the hidden level, so that the parser reduces
    // an argument list once.
    argument_list: $ => argumentList($),

    keyword_argument: $ => seq(
      field('name', $._plain_identifier),
      field('equal', '='),
      field('value', choice($._expression, $.assumed_size, $.assumed_shape)),
    ),

    _extent_specifier: $ => extent($, choice($._expression, $.assumed_size)),

    // The extent itself rather than the hidden rule, so that the parser
    // reduces an extent once.
    extent_specifier: $ => extent($, choice($._expression, $.assumed_size)),

    multiple_subscript: $ => seq('@', $._expression),

    multiple_subscript_triplet: $ => seq('@', $._extent_specifier),

    assumed_size: $ => '*',

    assumed_shape: $ => ':',

    // An alternate return: "*" and the label that the called subroutine's
    // "return n" goes to (`call s(x, *10)`).
    alternate_return_specifier: $ => seq('*', $.statement_label_reference),

    loop_control_expression: $ => seq(
      $._plain_identifier,
      '=',
      $._expression,
      ',',
      $._expression,
      optional(seq(',', $._expression)),
    ),

    array_literal: $ => choice(
      $._array_constructor_legacy,
      $._array_constructor_f2003,
    ),

    _array_constructor_legacy: $ => seq('(/', $._ac_value_list, '/)'),

    _array_constructor_f2003: $ => seq('[', $._ac_value_list, ']'),

    _type_spec: $ => seq(
      choice(
        $.intrinsic_type,
        $.derived_type,
        alias($._derived_type_spec_name, $.derived_type),
      ),
      '::',
    ),

    // A derived type named without "type(...)", as in [point :: p, q]. Where
    // the name is also an intrinsic type ("real", "byte"), the intrinsic type
    // wins.
    _derived_type_spec_name: $ => prec.dynamic(-1, field('name', $._type_name)),

    _ac_value_list: $ => choice(
      field('type', $._type_spec),
      seq(field('type', $._type_spec), commaSepPairs1($._expression)),
      commaSepPairs1($._expression),
    ),

    complex_literal: $ => seq(
      '(', complexPart($), ',', complexPart($), ')'),

    // A number with a kind is a node holding both; one without is the
    // scanner's token itself, shown under the same name (most numbers have
    // no kind, and a node of their own would double what they cost).
    number_literal: $ => seq(
      choice($._integer_literal, $._float_literal, $._boz_literal),
      $._kind,
    ),

    _number_literal: $ => choice(
      alias($._integer_literal, $.number_literal),
      alias($._float_literal, $.number_literal),
      alias($._boz_literal, $.number_literal),
      $.number_literal,
    ),

    boolean_literal: $ => seq(
      choice(dotted('true'), dotted('false')),
      optional($._kind),
    ),

    // "_" and the kind value follow the literal with nothing between them.
    _kind: $ => seq(
      token.immediate('_'),
      field('kind', choice(
        alias(token.immediate(/[A-Za-z][A-Za-z0-9_]*/), $.identifier),
        alias(token.immediate(/[0-9]+/), $.number_literal),
      )),
    ),

    null_literal: $ => prec(PREC.NULL_LITERAL, seq(
      kw('null'),
      '(',
      optional(field('mold', choice(
        $._plain_identifier, $.derived_type_member_expression))),
      ')',
    )),

    prefixed_string_literal: $ => choice(
      $.string_literal,
      seq(
        field('kind', choice(
          alias($._integer_literal, $.number_literal),
          alias($._string_literal_kind, $.identifier),
        )),
        token.immediate('_'),
        $.string_literal,
      ),
    ),

    // Cosubscripts ("*", expressions, extents), then keyword arguments.
    coarray_index: $ => seq(
      '[',
      commaSep1(choice(
        '*',
        $._expression,
        alias($._coarray_extent_specifier, $.extent_specifier),
      )),
      repeat(seq(',', $.keyword_argument)),
      ']',
    ),

    // In a cosubscript extent the upper bound "*" stays a plain token.
    _coarray_extent_specifier: $ => extent($, choice($._expression, '*')),

    coarray_expression: $ => prec.left(PREC.COARRAY, seq(
      $._expression,
      $.coarray_index,
    )),

    conditional_expression: $ => prec.left(PREC.CONDITIONAL, seq(
      field('condition', $._expression),
      '?',
      field('consequence', choice($._expression, $.nil_literal)),
      ':',
      field('alternative', choice($._expression, $.nil_literal)),
    )),

    nil_literal: $ => dotted('nil'),

    // A keyword that stands as a name. The keyword patterns are defined
    // here, before the name pattern, which they beat on equal text.
    identifier: $ => choice(...KEYWORD_NAMES.map(keywordPattern)),

    // Any other name: the name token itself, shown as identifier, so that
    // the commonest node of all takes no node of its own above its token.
    // A name may be split over a continuation: "&" right after its first
    // part at the end of the line, and "&" right before the rest at the
    // start of the next ("abc&" then "&def" is the name abcdef). A comment
    // there would become part of the name's text.
    _name_token: $ =>
      /[A-Za-z_$][A-Za-z0-9_$]*(&[ \t]*(\r\n?|\n)[ \t]*&[A-Za-z0-9_$]+)*/,

    // A name where it is renamed (alias) and in the preprocessor's own
    // lines. It must stay a rule of its own: an inlined rule that is renamed
    // puts the new name on the identifier itself.
    _identifier: $ => anyName($),

    // The same name everywhere else, inlined: a plain name is then shifted
    // as it is, with no reduction at all. Both show the same tree.
    _plain_identifier: $ => anyName($),
  },

  inline: $ => [$._plain_identifier, $._expression, $._designator, $._argument,
    $._argument_item, $._number_literal],
};
