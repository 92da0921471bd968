// Input/output statements, their control lists and item lists, and the
// format statement with its edit descriptors.

const { kw, commaSep1 } = require('./common.js');

// A statement that begins with read, print, flush or wait is read as that
// statement wherever its next token can begin a format or a unit, rather than
// as a name (print = 3 stays an assignment).
const PREC_IO_KEYWORD = 1;
// A unit or format expression followed by "," or ")" completes the
// specifier, never a parenthesised expression around it.
const PREC_IO_EXPRESSION = 1;
// After read's "(", a signed name followed by "," or ")" is the unit, never
// the signed part of a complex literal or a parenthesised format: above the
// level of a unary expression.
const PREC_SIGNED_UNIT = 10;

// What a unit, a format or the operand of a signed unit may be.
function ioOperands($) {
  return [
    $.parenthesized_expression,
    $.derived_type_member_expression,
    $.concatenation_expression,
    $.math_expression,
    $.call_expression,
    $.prefixed_string_literal,
    $._plain_identifier,
  ];
}

// One or more keyword arguments after a positional specifier or alone.
function keywordArguments($) {
  return seq($.keyword_argument, repeat(seq(',', $.keyword_argument)));
}

module.exports = {
  rules: {
    // --- Format statement --------------------------------------------------

    format_statement: $ => prec.dynamic(80, seq(
      kw('format'),
      '(',
      alias($._transfer_items, $.transfer_items),
      ')',
    )),

    // A parenthesised group: its parentheses and items join the enclosing
    // transfer_items.
    _transfer_item: $ => seq('(', $._transfer_items, ')'),

    _transfer_items: $ => {
      const item = choice(
        $.string_literal,
        $.hollerith_constant,
        $._transfer_item,
        $.edit_descriptor,
      );
      return seq(item, repeat(seq(optional(','), item)));
    },

    // A slash, or a run of descriptor characters (any letter but H, digits,
    // ".", ":", "*" and "$") whose text is the descriptor as written.
    edit_descriptor: $ => choice('/', /[A-GI-Za-gi-z0-9.:*$]+/),

    // --- Control lists -----------------------------------------------------

    _io_arguments: $ => seq(
      '(',
      choice(
        seq(
          $.unit_identifier,
          optional(seq(',', $.format_identifier)),
          optional(seq(',', keywordArguments($))),
        ),
        keywordArguments($),
      ),
      ')',
    ),

    read_statement: $ => choice(
      $._simple_read_statement,
      $._parameterized_read_statement,
    ),

    _simple_read_statement: $ => prec(PREC_IO_KEYWORD, seq(
      kw('read'),
      $.format_identifier,
      optional(seq(',', $.input_item_list)),
    )),

    _parameterized_read_statement: $ => prec(PREC_IO_KEYWORD, seq(
      kw('read'),
      $._io_arguments,
      optional($.input_item_list),
    )),

    print_statement: $ => prec(PREC_IO_KEYWORD, seq(
      kw('print'),
      $.format_identifier,
      optional(seq(',', $.output_item_list)),
    )),

    open_statement: $ => prec(PREC_IO_KEYWORD, seq(
      kw('open'),
      $._io_arguments,
      optional($.output_item_list),
    )),

    // Where "unit =" may begin the unit or a keyword argument, the unit
    // wins.
    close_statement: $ => seq(
      prec(PREC_IO_KEYWORD, seq(kw('close'), '(')),
      choice(
        prec.dynamic(1, seq(
          $.unit_identifier, optional(seq(',', keywordArguments($))))),
        keywordArguments($),
      ),
      ')',
    ),

    write_statement: $ => prec(PREC_IO_KEYWORD, seq(
      kw('write'),
      $._io_arguments,
      optional(','),
      optional($.output_item_list),
    )),

    inquire_statement: $ => prec(PREC_IO_KEYWORD, seq(
      kw('inquire'),
      $._io_arguments,
      optional($.output_item_list),
    )),

    unit_identifier: $ => seq(
      optional(seq(kw('unit'), '=')),
      choice(
        '*',
        prec(PREC_IO_EXPRESSION, $._number_literal),
        $._io_expressions,
        alias($._unit_unary_expression, $.unary_expression),
      ),
    ),

    // A unit with a sign ("write(-lu, 10) x"), which compilers take for any
    // unit but a signed number: "write(-1, *) x" stays an error. The
    // operands are those of a unit, written out so that the signed unit
    // completes before "," or ")" (PREC_SIGNED_UNIT).
    _unit_unary_expression: $ => prec(PREC_SIGNED_UNIT, seq(
      field('operator', choice('+', '-')),
      field('argument', choice(...ioOperands($))),
    )),

    format_identifier: $ => seq(
      optional(seq(kw('fmt'), '=')),
      choice('*', $.statement_label_reference, $._io_expressions),
    ),

    // A parenthesised list of file positioning: a unit and keyword
    // arguments, or keyword arguments alone (a unit alone in parentheses is
    // a parenthesised unit expression).
    _file_position_spec: $ => seq(
      '(',
      choice(
        seq($.unit_identifier, ',', keywordArguments($)),
        keywordArguments($),
      ),
      ')',
    ),

    file_position_statement: $ => prec(PREC_IO_KEYWORD, choice(
      seq(
        choice(
          kw('backspace'), kw('endfile'), kw('flush'), kw('rewind'),
          kw('wait'),
        ),
        choice($.unit_identifier, $._file_position_spec),
      ),
      seq(kw('pause'), optional(choice($.prefixed_string_literal, $._number_literal))),
    )),

    _io_expressions: $ => prec(PREC_IO_EXPRESSION, choice(...ioOperands($))),

    input_item_list: $ => commaSep1($._expression),

    output_item_list: $ => commaSep1($._expression),
  },

  conflicts: $ => [
    [$.unit_identifier, $.identifier],
    [$.format_identifier, $.identifier],
    [$.format_statement, $.identifier],
  ],
};
