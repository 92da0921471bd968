// Helpers shared by every rule module of the Fortran grammar. They use the
// generator's global DSL functions (seq, choice, repeat, alias, ...).

// A regular expression source that matches `word` in any letter case.
// Characters other than letters stand for themselves (escaped where needed).
function caseInsensitiveSource(word) {
  let source = '';
  for (const c of word) {
    const lower = c.toLowerCase();
    const upper = c.toUpperCase();
    if (lower !== upper)
      source += `[${upper}${lower}]`;
    else
      source += c.replace(/[.*+?^${}()|[\]\\/-]/g, '\\$&');
  }
  return source;
}

// The case-insensitive pattern of one keyword word. Identical patterns are
// one token, so the same word written in several rules is one symbol.
function keywordPattern(word) {
  return new RegExp(caseInsensitiveSource(word));
}

// A keyword in a keyword position: the case-insensitive pattern shown as
// the anonymous node `shownAs` (the word itself unless given).
function kw(word, shownAs) {
  return alias(keywordPattern(word), shownAs === undefined ? word : shownAs);
}

// A dotted operator or literal such as ".and.", matched in any case and
// shown as `\.and\.`.
function dotted(word) {
  return alias(new RegExp(`\\.${caseInsensitiveSource(word)}\\.`),
               `\\.${word}\\.`);
}

// A comma list: the first item, then a repetition of "," and an item, so
// every item and comma is a direct child of the node holding the list.
function commaSep1(rule) {
  return seq(rule, repeat(seq(',', rule)));
}

// A long comma list (array constructors, data values): the repetition
// takes its items two at a time, which halves the hidden nodes the parser
// builds for the list; the list node shows the same children.
function commaSepPairs1(rule) {
  return seq(rule, repeat(seq(',', rule, ',', rule)), optional(seq(',', rule)));
}

function commaSep(rule) {
  return optional(commaSep1(rule));
}

// Words that are keywords but may also stand as names; the `identifier`
// rule accepts each of them (see rules/expressions.js).
const KEYWORD_NAMES = [
  'allocatable', 'allocate', 'assign', 'associate', 'asynchronous',
  'automatic', 'backspace', 'bind', 'block', 'byte', 'call', 'change',
  'class', 'close', 'common', 'constant', 'contiguous', 'continue',
  'critical', 'cycle', 'data', 'deallocate', 'device', 'dimension', 'do',
  'double', 'elemental', 'else', 'elseif', 'end', 'endfile', 'endif', 'entry',
  'enum', 'enumeration', 'equivalence', 'error', 'event', 'exit', 'external',
  'fail', 'flush', 'fmt', 'forall', 'form', 'format', 'go', 'goto', 'if',
  'implicit', 'import', 'impure', 'include', 'inquire', 'interface',
  'intrinsic', 'kind', 'len', 'lock', 'namelist', 'notify', 'null', 'nullify',
  'open', 'optional', 'parameter', 'pause', 'pointer', 'print', 'private',
  'protected', 'public', 'pure', 'rank', 'read', 'real', 'recursive',
  'return', 'rewind', 'save', 'select', 'sequence', 'shared', 'simple',
  'static', 'stop', 'sync', 'target', 'texture', 'then', 'type', 'unit',
  'unlock',
  'use', 'value', 'volatile', 'wait', 'where', 'write',
];

module.exports = {
  caseInsensitiveSource,
  keywordPattern,
  kw,
  dotted,
  commaSep,
  commaSep1,
  commaSepPairs1,
  KEYWORD_NAMES,
};

// The four preprocessor directive lines, an item of most lists.
function directiveLines($) {
  return [$.preproc_include, $.preproc_def, $.preproc_function_def,
          $.preproc_call];
}

// The two conditional forms of one context, shown under their base names.
function conditionals($, suffix) {
  return [alias($[`preproc_if${suffix}`], $.preproc_if),
          alias($[`preproc_ifdef${suffix}`], $.preproc_ifdef)];
}

// One executable statement with its optional label and its statement end.
function labelledStatement($) {
  return seq(optional($.statement_label), $._statements, $._end_of_statement);
}

// The statement block: zero or more block items, no node of its own. Every
// rule that holds a statement block must use this one function so that the
// generator merges the repetitions into one.
function statementBlock($) {
  return repeat(choice(
    ';',
    ...directiveLines($),
    ...conditionals($, '_in_execution_part'),
    labelledStatement($),
  ));
}

module.exports.directiveLines = directiveLines;
module.exports.conditionals = conditionals;
module.exports.labelledStatement = labelledStatement;
module.exports.statementBlock = statementBlock;
