// Named lexical tokens that are rules of their own. Where two of these match
// the same text, the one defined first wins (see TOKEN_RULES in grammar.js).

module.exports = {
  rules: {
    // The named "none" of "implicit none"; other rules alias it.
    none: $ => /[Nn][Oo][Nn][Ee]/,

    // A run of blanks between tokens.
    whitespace: $ => /[ \t]+/,

    assumed_rank: $ => '..',

    implicit_range_letter: $ => /[A-Za-z]/,

    user_defined_operator_name: $ => /[A-Za-z]+/,

    // "/*" up to and including the first "*/"; may span lines.
    multiline_preproc_comment: $ => token(seq(
      '/*',
      /[^*\x00]*\*+([^/*\x00][^*\x00]*\*+)*/,
      '/',
    )),

    // Inside "operator(" ... ")": everything up to the closing parenthesis.
    operator_name: $ => /[^()\x00]+/,

    // "!" up to the line end: an LF, a CR, or both.
    comment: $ => /![^\r\n\x00]*/,

    inline_preproc_comment: $ => /\/\/[^\r\n\x00]*/,

    preproc_directive: $ => /#[ \t]*[A-Za-z0-9][A-Za-z0-9_]*/,

    // The rest of a directive line, continued by a backslash before the
    // line end (a lone CR ends a line too); it stops before a block comment,
    // and a "/" never takes the line end after it.
    preproc_arg: $ => token(prec(-1,
      /[^ \t\n\x0B\f\r\x00]([^/\r\n\x00]|\/[^*\r\n\x00]|\\(\r\n?|\n\r?))*/)),

    system_lib_string: $ => token(seq('<', repeat(choice(/[^>\r\n\x00]/, '\\>')), '>')),
  },
};
