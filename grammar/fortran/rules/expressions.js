// Expressions, operands, literals, calls, arguments and subscripts.

const { keywordPattern, KEYWORD_NAMES } = require('./common.js');

module.exports = {
  rules: {
    // A name: the name pattern, or a keyword that may also stand as a name.
    identifier: $ => choice(
      ...KEYWORD_NAMES.map(keywordPattern),
      /[A-Za-z_$][A-Za-z0-9_$]*/,
    ),

    _identifier: $ => choice($.identifier, $.macro_identifier),
  },
};
