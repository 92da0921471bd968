// External scanner of the Fortran grammar.
//
// Recognises the tokens that the generated lexer cannot: runs of blanks,
// statement ends at line ends, the continuation mark "&" and the start of a
// continued line, integer, real and BOZ literals, character literals (with
// doubled quotes and continuations inside them), Hollerith constants, the kind
// prefix of a character literal, the unary operators of preprocessor
// conditions, the keyword "if" that begins an if statement, a statement
// keyword that is the name of a variable assigned to ("read(1) = 2"), and
// identifiers that the user declares to be macros: the list
// that the embedding program hands over for the parsers its thread creates
// (tree_sitter_fortran_set_macro_identifiers), else TALVO_TS_MACRO_IDS.
//
// The runtime calls scan before the generated lexer at every token position
// with the set of external tokens that the parse state allows. A scan that
// returns false leaves the position to the generated lexer.

#include "tree_sitter/parser.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// The order is the grammar's list of external tokens; each value is the index
// that scan reports through result_symbol.
enum TokenType {
  CONTINUATION,          // "&"
  INTEGER_LITERAL,       // _integer_literal
  FLOAT_LITERAL,         // _float_literal
  BOZ_LITERAL,           // _boz_literal
  STRING_LITERAL,        // string_literal
  STRING_LITERAL_KIND,   // identifier: the kind prefix of a character literal
  END_OF_STATEMENT,      // _external_end_of_statement
  PREPROC_UNARY_OPERATOR, // _preproc_unary_operator
  HOLLERITH_CONSTANT,    // hollerith_constant
  MACRO_IDENTIFIER,      // macro_identifier
  IF_KEYWORD,            // _if_keyword: "if" that begins an if statement
  KEYWORD_NAME,          // _keyword_name: a statement keyword that names
                         // the variable an assignment assigns to
  NEVER_TOKEN,           // _never_token: never reported; a rule's alternative
                         // that must not match
};

// The identifiers of TALVO_TS_MACRO_IDS, in the order listed.
typedef struct {
  char **contents;
  uint32_t size;
  uint32_t capacity;
} MacroIdentifierList;

enum { SERIALIZED_STATE_SIZE = 24 };

typedef struct {
  bool in_continuation;
  MacroIdentifierList macro_identifiers;
  // The serialized record with a zero flag byte. The list does not change
  // after creation, so the record is written once; serialize, which the
  // runtime calls after every external token, copies it.
  char record[SERIALIZED_STATE_SIZE];
  // For each letter a to z, the first of the sorted statement words that
  // begins with it or a later letter; the last entry is their count.
  uint8_t statement_words_by_letter[27];
} FortranScannerState;

// --- Character classes -----------------------------------------------------
// The classes of the C library's wide-character tests in the "C" locale, which
// are all ASCII. They are spelled out so that a locale set by the embedding
// program cannot widen them.

static inline bool is_blank(int32_t c) { return c == ' ' || c == '\t'; }

static inline bool is_space(int32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

static inline bool is_digit(int32_t c) { return c >= '0' && c <= '9'; }

static inline bool is_xdigit(int32_t c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static inline bool is_alpha(int32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static inline bool is_alnum(int32_t c) { return is_alpha(c) || is_digit(c); }

static inline bool is_word_char(int32_t c) { return is_alnum(c) || c == '_'; }

static inline bool is_quote(int32_t c) { return c == '"' || c == '\''; }

static inline bool is_exponent_letter(int32_t c) {
  switch (c) {
  case 'd': case 'e': case 'q': case 'D': case 'E': case 'Q':
    return true;
  default:
    return false;
  }
}

static inline bool is_boz_letter(int32_t c) {
  switch (c) {
  case 'b': case 'o': case 'z': case 'B': case 'O': case 'Z':
    return true;
  default:
    return false;
  }
}

// The letter of a BOZ literal before or after its digits: X is the common
// extension's spelling of Z.
static inline bool is_boz_radix_letter(int32_t c) {
  return is_boz_letter(c) || c == 'x' || c == 'X';
}

// --- Lexer helpers ---------------------------------------------------------

static inline void consume(TSLexer *lexer) { lexer->advance(lexer, false); }

static inline void skip(TSLexer *lexer) { lexer->advance(lexer, true); }

static bool accept(TSLexer *lexer, TSSymbol symbol) {
  lexer->result_symbol = symbol;
  return true;
}

static void consume_blanks(TSLexer *lexer) {
  while (is_blank(lexer->lookahead)) consume(lexer);
}

static void consume_spaces(TSLexer *lexer) {
  while (is_space(lexer->lookahead)) consume(lexer);
}

static void consume_digits(TSLexer *lexer) {
  while (is_digit(lexer->lookahead)) consume(lexer);
}

// The end of the text, or a NUL character inside it. The lookahead is 0 at
// the end of the text, so the end is only asked for there.
static bool at_end_or_nul(const TSLexer *lexer) {
  return lexer->lookahead == 0;
}

// The end of the text itself (not a NUL character inside it).
static bool at_end(const TSLexer *lexer) {
  return lexer->lookahead == 0 && lexer->eof(lexer);
}

// At "&": consumes it, all white space after it and the "&" that must open the
// continued line. False when that second "&" is missing.
static bool consume_split_continuation(TSLexer *lexer) {
  consume(lexer);
  consume_spaces(lexer);
  if (lexer->lookahead != '&') return false;
  consume(lexer);
  return true;
}

// --- Macro identifier list -------------------------------------------------

static void macro_list_append(MacroIdentifierList *list, char *identifier) {
  if (list->size + 1 > list->capacity) {
    uint32_t capacity = list->capacity * 2;
    if (capacity < 8) capacity = 8;
    if (capacity < list->size + 1) capacity = list->size + 1;
    list->contents = realloc(list->contents, capacity * sizeof(char *));
    list->capacity = capacity;
  }
  list->contents[list->size++] = identifier;
}

static char *copy_bytes(const char *begin, size_t length) {
  char *copy = malloc(length + 1);
  memcpy(copy, begin, length);
  copy[length] = '\0';
  return copy;
}

// Appends every non-empty piece of a ":"-separated list, exactly as written.
static void macro_list_parse(MacroIdentifierList *list, const char *value) {
  const char *piece = value;
  for (;;) {
    const char *end = strchr(piece, ':');
    size_t length = end ? (size_t)(end - piece) : strlen(piece);
    if (length > 0) macro_list_append(list, copy_bytes(piece, length));
    if (!end) break;
    piece = end + 1;
  }
}

static bool macro_list_contains(const MacroIdentifierList *list,
                                const char *word, size_t length) {
  for (uint32_t i = 0; i < list->size; ++i) {
    const char *entry = list->contents[i];
    if (strlen(entry) == length && memcmp(entry, word, length) == 0)
      return true;
  }
  return false;
}

// --- Word buffer for the last step -----------------------------------------

typedef struct {
  char inline_storage[64];
  char *data;
  size_t size;
  size_t capacity;
} WordBuffer;

static void word_init(WordBuffer *word) {
  word->data = word->inline_storage;
  word->size = 0;
  word->capacity = sizeof word->inline_storage;
}

static void word_push(WordBuffer *word, int32_t c) {
  if (word->size == word->capacity) {
    size_t capacity = word->capacity * 2;
    if (word->data == word->inline_storage) {
      word->data = malloc(capacity);
      memcpy(word->data, word->inline_storage, word->size);
    } else {
      word->data = realloc(word->data, capacity);
    }
    word->capacity = capacity;
  }
  // Word characters are ASCII.
  word->data[word->size++] = (char)c;
}

static void word_free(WordBuffer *word) {
  if (word->data != word->inline_storage) free(word->data);
}

// --- Scanning steps --------------------------------------------------------
// Each step returns one of these: a token was recognised, no token at all, or
// nothing of its kind here so that the next step runs.

typedef enum { STEP_TOKEN, STEP_NO_TOKEN, STEP_NEXT } StepResult;

static StepResult scan_end_of_statement(FortranScannerState *state,
                                        TSLexer *lexer) {
  if (at_end(lexer)) {
    lexer->result_symbol = END_OF_STATEMENT;
    return STEP_TOKEN;
  }
  if (state->in_continuation) return STEP_NEXT;
  switch (lexer->lookahead) {
  case '\r':
    consume(lexer);
    if (lexer->lookahead == '\n') consume(lexer);
    break;
  case '\n':
    consume(lexer);
    break;
  case '!':
    // Zero width: the comment that follows belongs to the generated lexer.
    break;
  default:
    return STEP_NEXT;
  }
  lexer->result_symbol = END_OF_STATEMENT;
  return STEP_TOKEN;
}

static inline bool is_line_end(int32_t c) { return c == '\n' || c == '\r'; }

// The characters at which the end-of-statement step may find a token: a line
// end, a comment, and 0 (the end of the text, or a NUL character).
static inline bool may_end_statement(int32_t c) {
  return c == '\n' || c == '\r' || c == '!' || c == 0;
}

// Skips white space up to the next token. A run of blanks on the way is
// returned as whitespace where that token is valid. A form feed or vertical
// tab is skipped alone: the line end, comment or end of text after it still
// ends the statement where that is valid.
static StepResult scan_other_space(FortranScannerState *state, TSLexer *lexer,
                                   const bool *valid) {
  const bool ends_statement =
      valid[END_OF_STATEMENT] && !state->in_continuation;
  while (is_space(lexer->lookahead)) {
    // A run of blanks is the generated lexer's whitespace token, which the
    // runtime stores inline rather than as a separate allocation.
    if (is_blank(lexer->lookahead)) return STEP_NO_TOKEN;
    if (ends_statement && is_line_end(lexer->lookahead)) break;
    skip(lexer);
  }
  if (ends_statement) return scan_end_of_statement(state, lexer);
  return STEP_NEXT;
}

// A character literal, or where a BOZ literal is valid one in the suffix form
// ('..'Z, also X, B and O): hexadecimal digits alone between the quotes and
// the letter right after the closing one, with no word character after it.
static StepResult scan_string_literal(TSLexer *lexer, bool boz_valid) {
  const int32_t quote = lexer->lookahead;
  consume(lexer);
  bool hex_digits_only = true;
  bool empty = true;
  for (;;) {
    if (at_end(lexer) || lexer->lookahead == '\n') return STEP_NO_TOKEN;
    if (lexer->lookahead == '&') {
      hex_digits_only = false;
      consume(lexer);
      consume_blanks(lexer);
      if (lexer->lookahead == '\r' || lexer->lookahead == '\n')
        consume_spaces(lexer);
      continue;
    }
    if (lexer->lookahead != quote) {
      hex_digits_only = hex_digits_only && is_xdigit(lexer->lookahead);
      empty = false;
      consume(lexer);
      continue;
    }
    consume(lexer);
    lexer->mark_end(lexer);
    if (boz_valid && hex_digits_only && !empty &&
        is_boz_radix_letter(lexer->lookahead)) {
      consume(lexer);
      if (!is_word_char(lexer->lookahead)) {
        lexer->mark_end(lexer);
        lexer->result_symbol = BOZ_LITERAL;
        return STEP_TOKEN;
      }
      lexer->result_symbol = STRING_LITERAL;
      return STEP_TOKEN;
    }
    if (lexer->lookahead == '&') {
      consume(lexer);
      consume_spaces(lexer);
      if (lexer->lookahead == '&') consume(lexer);
    }
    if (lexer->lookahead != quote) {
      lexer->result_symbol = STRING_LITERAL;
      return STEP_TOKEN;
    }
    // A doubled quote, possibly split by a continuation.
    hex_digits_only = false;
    consume(lexer);
  }
}

// The characters of a Hollerith constant after its "H": `count` of them,
// blanks and line breaks included; a continuation inside them is no data.
static StepResult scan_hollerith_data(TSLexer *lexer, uint32_t count) {
  consume(lexer);
  for (; count > 0; --count) {
    if (at_end_or_nul(lexer)) return STEP_NO_TOKEN;
    if (lexer->lookahead == '&') {
      if (!consume_split_continuation(lexer)) return STEP_NO_TOKEN;
      if (at_end_or_nul(lexer)) return STEP_NO_TOKEN;
    }
    consume(lexer);
  }
  lexer->mark_end(lexer);
  lexer->result_symbol = HOLLERITH_CONSTANT;
  return STEP_TOKEN;
}

static inline bool is_hollerith_letter(int32_t c) {
  return c == 'H' || c == 'h';
}

// Adds a digit to the count of a Hollerith constant. False when the count no
// longer fits in 32 bits: then there is no Hollerith constant.
static bool add_count_digit(uint32_t *count, int32_t c) {
  uint32_t digit = (uint32_t)(c - '0');
  if (*count > (UINT32_MAX - digit) / 10) return false;
  *count = *count * 10 + digit;
  return true;
}

// A Hollerith constant where no number may stand (a format item).
static StepResult scan_hollerith_constant(TSLexer *lexer) {
  uint32_t count = 0;
  bool consumed = false;
  while (is_digit(lexer->lookahead)) {
    if (!add_count_digit(&count, lexer->lookahead)) return STEP_NO_TOKEN;
    consume(lexer);
    consumed = true;
    if (lexer->lookahead == '&' && !consume_split_continuation(lexer))
      return STEP_NO_TOKEN;
  }
  if (count == 0 || !is_hollerith_letter(lexer->lookahead))
    return consumed ? STEP_NO_TOKEN : STEP_NEXT;
  return scan_hollerith_data(lexer, count);
}

// BOZ literal at a character that is neither a digit nor ".". Sets
// *prefix_letter when it consumed a B, O, Z or X letter with no quote after it:
// that letter then begins the word of the last step.
static StepResult scan_boz_literal(TSLexer *lexer, int32_t *prefix_letter) {
  int32_t prefix = 0;
  // X'..' and '..'X are the common extension's spellings of Z'..'.
  if (is_boz_radix_letter(lexer->lookahead)) {
    prefix = lexer->lookahead;
    consume(lexer);
  }
  if (!is_quote(lexer->lookahead)) {
    *prefix_letter = prefix;
    return STEP_NEXT;
  }
  const int32_t quote = lexer->lookahead;
  consume(lexer);
  if (!is_xdigit(lexer->lookahead)) return STEP_NO_TOKEN;
  while (is_xdigit(lexer->lookahead)) consume(lexer);
  if (lexer->lookahead != quote) return STEP_NO_TOKEN;
  consume(lexer);
  if (!prefix) {
    if (!is_boz_radix_letter(lexer->lookahead)) return STEP_NO_TOKEN;
    consume(lexer);
  }
  lexer->mark_end(lexer);
  lexer->result_symbol = BOZ_LITERAL;
  return STEP_TOKEN;
}

// Consumes a run of digits, adding each to *count while it fits (*fits).
static void consume_counted_digits(TSLexer *lexer, uint32_t *count,
                                   bool *fits) {
  while (is_digit(lexer->lookahead)) {
    *fits = *fits && add_count_digit(count, lexer->lookahead);
    consume(lexer);
  }
}

// Digits after the first, in runs split over continuations ("2&", "&56" is
// 256: the number goes on right after the "&" that opens the continued line,
// as a fixed-form line that ends in the middle of a number reads). Marks the
// end after each run. False when a continuation leads to no "&": the literal
// then ends at the last mark.
static bool consume_split_digits(TSLexer *lexer, uint32_t *count, bool *fits) {
  for (;;) {
    if (count)
      consume_counted_digits(lexer, count, fits);
    else
      consume_digits(lexer);
    lexer->mark_end(lexer);
    if (lexer->lookahead != '&') return true;
    if (!consume_split_continuation(lexer)) return false;
    if (!is_digit(lexer->lookahead)) return true;
  }
}

// At a continuation inside a number after the mark: goes on past it. False
// when the literal ends at the mark.
static bool follow_split(TSLexer *lexer) {
  return lexer->lookahead != '&' || consume_split_continuation(lexer);
}

// Integer and real literals, and BOZ literals through scan_boz_literal. The
// literal ends at the last mark, so a "." or exponent letter read ahead of it
// (as in 1.and. or 1e+x) is left to the next token, and so is a continuation
// mark directly after it (1.0d0&) that no "&" takes up on the next line. A
// continuation may split the literal anywhere: "1.64&", "&47d-1". Where a
// Hollerith constant may also stand (an operand, a data value), digits
// directly followed by "H" are its count: no number is ever written so.
static StepResult scan_number(TSLexer *lexer, int32_t *prefix_letter,
                              bool hollerith_valid) {
  bool is_real = false;
  lexer->result_symbol = INTEGER_LITERAL;
  if (is_digit(lexer->lookahead)) {
    uint32_t count = 0;
    bool fits = true;
    if (!consume_split_digits(lexer, &count, &fits)) return STEP_TOKEN;
    if (hollerith_valid && is_hollerith_letter(lexer->lookahead)) {
      if (!fits || count == 0) return STEP_NO_TOKEN;
      return scan_hollerith_data(lexer, count);
    }
    if (lexer->lookahead == '.') {
      consume(lexer);
      if (!is_alnum(lexer->lookahead)) {
        lexer->mark_end(lexer);
        is_real = true;
        lexer->result_symbol = FLOAT_LITERAL;
        if (!follow_split(lexer)) return STEP_TOKEN;
      }
    }
  } else if (lexer->lookahead == '.') {
    consume(lexer);
    if (!follow_split(lexer) || !is_digit(lexer->lookahead)) return STEP_NO_TOKEN;
  } else {
    return scan_boz_literal(lexer, prefix_letter);
  }

  if (is_digit(lexer->lookahead)) {
    is_real = true;
    lexer->result_symbol = FLOAT_LITERAL;
    if (!consume_split_digits(lexer, NULL, NULL)) return STEP_TOKEN;
  }
  if (is_exponent_letter(lexer->lookahead)) {
    consume(lexer);
    if (!follow_split(lexer)) return STEP_TOKEN;
    if (lexer->lookahead == '+' || lexer->lookahead == '-') {
      consume(lexer);
      if (!follow_split(lexer)) return STEP_TOKEN;
    }
    if (is_digit(lexer->lookahead)) {
      is_real = true;
      consume_split_digits(lexer, NULL, NULL);
    }
  }
  lexer->result_symbol = is_real ? FLOAT_LITERAL : INTEGER_LITERAL;
  return STEP_TOKEN;
}

// The kind prefix of a character literal: a word ending in "_" before a
// quote, which ends before that underscore. first_letter is the letter that
// the BOZ step already consumed, or 0.
static StepResult scan_kind_prefix(TSLexer *lexer, const char *prefix) {
  int32_t last = prefix[0] ? (unsigned char)prefix[strlen(prefix) - 1] : 0;
  while (is_word_char(lexer->lookahead)) {
    if (lexer->lookahead == '_') lexer->mark_end(lexer);
    last = lexer->lookahead;
    consume(lexer);
  }
  if (last != '_' || !is_quote(lexer->lookahead)) return STEP_NO_TOKEN;
  lexer->result_symbol = STRING_LITERAL_KIND;
  return STEP_TOKEN;
}

// The kind prefix of a character literal (a word ending in "_" before a
// quote) or a macro identifier. first_letter is the letter that the BOZ step
// already consumed, or 0.
static StepResult scan_word(FortranScannerState *state, TSLexer *lexer,
                            const bool *valid, const char *prefix) {
  // Most words are names for the generated lexer: without macros, only a
  // kind prefix can be taken here, and that needs no copy of the word.
  const bool want_macro =
      valid[MACRO_IDENTIFIER] && state->macro_identifiers.size > 0;
  if (!valid[STRING_LITERAL_KIND] && !want_macro) return STEP_NO_TOKEN;
  if (!prefix[0] && !is_alpha(lexer->lookahead)) return STEP_NO_TOKEN;
  if (!want_macro) return scan_kind_prefix(lexer, prefix);

  WordBuffer word;
  word_init(&word);
  for (const char *p = prefix; *p; ++p) word_push(&word, *p);
  while (is_word_char(lexer->lookahead)) {
    // The kind prefix ends before its last underscore.
    if (lexer->lookahead == '_') lexer->mark_end(lexer);
    word_push(&word, lexer->lookahead);
    consume(lexer);
  }

  StepResult result = STEP_NO_TOKEN;
  if (valid[STRING_LITERAL_KIND] && word.data[word.size - 1] == '_' &&
      is_quote(lexer->lookahead)) {
    lexer->result_symbol = STRING_LITERAL_KIND;
    result = STEP_TOKEN;
  } else if (valid[MACRO_IDENTIFIER] &&
             macro_list_contains(&state->macro_identifiers, word.data,
                                 word.size)) {
    lexer->mark_end(lexer);
    lexer->result_symbol = MACRO_IDENTIFIER;
    result = STEP_TOKEN;
  }
  word_free(&word);
  return result;
}

// --- The first word of a statement ------------------------------------------

// Skips blanks, continuation marks with the line ends and comment lines after
// them, and comments. False at a line end that no "&" continues, or at the
// end of the text: the statement ends there.
static bool skip_gap(TSLexer *lexer, bool *continued) {
  for (;;) {
    int32_t c = lexer->lookahead;
    if (at_end_or_nul(lexer)) return false;
    if (is_blank(c) || c == '\f' || c == '\v') {
      consume(lexer);
    } else if (c == '&') {
      *continued = true;
      consume(lexer);
    } else if (c == '!') {
      while (!at_end_or_nul(lexer) && !is_line_end(lexer->lookahead))
        consume(lexer);
    } else if (is_line_end(c)) {
      if (!*continued) return false;
      consume(lexer);
    } else {
      *continued = false;
      return true;
    }
  }
}

// How a bracketed part ends for skip_bracketed.
typedef enum {
  PART_CLOSED,        // its closing bracket was consumed
  PART_UNCLOSED,      // the statement ends before the part closes
  PART_NO_SUBSCRIPTS, // it holds what no subscript list has (see below)
} PartEnd;

// Skips a bracketed part at "(" or "[": nested brackets, and character
// literals (whose brackets do not count). With `subscripts`, stops early
// where the part at its own level holds what a list of subscripts or
// substring bounds never does: a character literal ("write(*, '(a)')"), a
// lone "=" ("open(unit = 1)") or "*" as a whole item ("read(5, *)").
static PartEnd skip_bracketed(TSLexer *lexer, bool *continued,
                              bool subscripts) {
  uint32_t depth = 0;
  int32_t previous = 0;
  for (;;) {
    if (!skip_gap(lexer, continued)) return PART_UNCLOSED;
    const int32_t c = lexer->lookahead;
    if (is_quote(c)) {
      if (subscripts && depth == 1) return PART_NO_SUBSCRIPTS;
      consume(lexer);
      for (;;) {
        if (at_end_or_nul(lexer)) return PART_UNCLOSED;
        const int32_t d = lexer->lookahead;
        if (d == c) {
          consume(lexer);
          if (lexer->lookahead != c) break;
        } else if (d == '&') {
          *continued = true;
        } else if (is_line_end(d)) {
          if (!*continued) return PART_UNCLOSED;
        } else if (!is_blank(d)) {
          *continued = false;
        }
        consume(lexer);
      }
      previous = c;
      continue;
    }
    consume(lexer);
    if (subscripts && depth == 1) {
      const bool in_operator = previous == '/' || previous == '<' ||
                               previous == '>' || previous == '=';
      if (c == '=' && !in_operator && lexer->lookahead != '=')
        return PART_NO_SUBSCRIPTS;
      if (c == '*' && (previous == '(' || previous == ','))
        return PART_NO_SUBSCRIPTS;
    }
    previous = c;
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && --depth == 0) {
      return PART_CLOSED;
    }
  }
}

// Whether the parenthesised part at "(" after a statement's first word
// belongs to a variable that the statement assigns to: after it (and after
// any further subscripts, substrings, cosubscripts and components) comes
// "=" or "=>". No statement that begins with a keyword and "(" has either
// there: "read (1) (a(i), i = 1, n)" holds its "=" inside the parentheses.
// An unbalanced part belongs to the statement.
static bool parenthesis_names_a_variable(TSLexer *lexer, bool *continued) {
  if (skip_bracketed(lexer, continued, true) != PART_CLOSED) return false;
  for (;;) {
    if (!skip_gap(lexer, continued)) return false;
    const int32_t c = lexer->lookahead;
    if (c == '(' || c == '[') {
      if (skip_bracketed(lexer, continued, true) != PART_CLOSED) return false;
    } else if (c == '%') {
      consume(lexer);
      if (!skip_gap(lexer, continued) || !is_alpha(lexer->lookahead))
        return false;
      while (is_word_char(lexer->lookahead)) consume(lexer);
    } else if (c == '=') {
      consume(lexer);
      return lexer->lookahead != '=';
    } else {
      return false;
    }
  }
}

// Whether the statement that begins with the word "if" just read uses a
// variable named IF: no "(" follows, or a parenthesised part is followed by
// "%" or "(" (an if statement never has either after its condition), or by
// "=" or "=>" as after any other name assigned to.
static bool if_names_a_variable(TSLexer *lexer) {
  bool continued = false;
  if (!skip_gap(lexer, &continued) || lexer->lookahead != '(') return true;
  if (skip_bracketed(lexer, &continued, false) != PART_CLOSED) return false;
  if (!skip_gap(lexer, &continued)) return false;
  const int32_t c = lexer->lookahead;
  if (c == '%' || c == '(') return true;
  if (c != '=') return false;
  consume(lexer);
  return lexer->lookahead != '=';
}

// The words that the first word of a statement is compared with: "if", and
// the keywords that, followed by "(", begin a statement (or a declaration)
// unless the scanner finds that they name a variable assigned to. The type
// names are left out: declarations that begin with them are common, and the
// grammar reads "integer(1) = 2" without help. Sorted, so that the words
// that begin with the letters read so far are a range.
typedef struct {
  const char *text;
  uint8_t length;
} StatementWord;

#define STATEMENT_WORD(text) {text, sizeof text - 1}
static const StatementWord STATEMENT_WORDS[] = {
    STATEMENT_WORD("abstract"), STATEMENT_WORD("allocate"),
    STATEMENT_WORD("associate"), STATEMENT_WORD("backspace"),
    STATEMENT_WORD("bind"), STATEMENT_WORD("call"), STATEMENT_WORD("close"),
    STATEMENT_WORD("codimension"), STATEMENT_WORD("contains"),
    STATEMENT_WORD("deallocate"), STATEMENT_WORD("dimension"),
    STATEMENT_WORD("endfile"), STATEMENT_WORD("equivalence"),
    STATEMENT_WORD("flush"), STATEMENT_WORD("forall"), STATEMENT_WORD("goto"),
    STATEMENT_WORD("if"), STATEMENT_WORD("inquire"), STATEMENT_WORD("intent"),
    STATEMENT_WORD("lock"), STATEMENT_WORD("nullify"), STATEMENT_WORD("open"),
    STATEMENT_WORD("parameter"), STATEMENT_WORD("print"),
    STATEMENT_WORD("procedure"), STATEMENT_WORD("read"),
    STATEMENT_WORD("return"), STATEMENT_WORD("rewind"),
    STATEMENT_WORD("unlock"), STATEMENT_WORD("wait"), STATEMENT_WORD("where"),
    STATEMENT_WORD("write"),
};
#undef STATEMENT_WORD

enum {
  STATEMENT_WORD_COUNT = sizeof STATEMENT_WORDS / sizeof STATEMENT_WORDS[0],
  LONGEST_STATEMENT_WORD = 11,
};

static int32_t to_lower(int32_t c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The character at `position` of a statement word, 0 past its end.
static int32_t word_char_at(size_t word, size_t position) {
  const StatementWord *entry = &STATEMENT_WORDS[word];
  return position < entry->length ? (unsigned char)entry->text[position] : 0;
}

// Narrows [*begin, *end), words that share their first `position`
// characters, to those whose next character is `c`. False when none is.
static bool narrow_statement_words(size_t *begin, size_t *end,
                                   size_t position, int32_t c) {
  size_t first = *begin;
  while (first < *end && word_char_at(first, position) < c) ++first;
  size_t last = first;
  while (last < *end && word_char_at(last, position) == c) ++last;
  if (first == last) return false;
  *begin = first;
  *end = last;
  return true;
}

// The first word of a statement: "if" that begins an if statement, or a
// statement keyword that names the variable an assignment assigns to
// ("read(1) = 2", "where(i)%x = 1"). first_letter is the letter that the BOZ
// step already consumed ("open", "backspace"), or 0. Letters are read only
// while some statement word begins with them; any other word goes on to the
// word step with the letters read so far.
static StepResult scan_statement_word(FortranScannerState *state,
                                      TSLexer *lexer, const bool *valid,
                                      int32_t first_letter) {
  char prefix[LONGEST_STATEMENT_WORD + 2] = {0};
  size_t length = 0;
  // The words of the first letter come from the scanner's index.
  const int32_t letter =
      to_lower(first_letter ? first_letter : lexer->lookahead) - 'a';
  size_t begin = state->statement_words_by_letter[letter];
  size_t end = state->statement_words_by_letter[letter + 1];
  for (;;) {
    const bool taken = length == 0 && first_letter;
    const int32_t c = taken ? first_letter : lexer->lookahead;
    if (!is_alpha(c) || length == LONGEST_STATEMENT_WORD ||
        !narrow_statement_words(&begin, &end, length, to_lower(c)))
      break;
    prefix[length++] = (char)c;
    if (!taken) consume(lexer);
  }
  if (length == 0 && first_letter) prefix[length++] = (char)first_letter;
  // A statement word is whole where its text ends with the word.
  const bool whole = length > 0 && begin < end &&
                     word_char_at(begin, length) == 0 &&
                     !is_word_char(lexer->lookahead);
  if (!whole) return scan_word(state, lexer, valid, prefix);

  if (length == 2 && to_lower(prefix[0]) == 'i') {
    if (!valid[IF_KEYWORD]) return scan_word(state, lexer, valid, prefix);
    lexer->mark_end(lexer);
    if (if_names_a_variable(lexer)) return STEP_NO_TOKEN;
    lexer->result_symbol = IF_KEYWORD;
    return STEP_TOKEN;
  }

  if (!valid[KEYWORD_NAME] ||
      (valid[MACRO_IDENTIFIER] &&
       macro_list_contains(&state->macro_identifiers, prefix, length)))
    return scan_word(state, lexer, valid, prefix);
  lexer->mark_end(lexer);
  bool continued = false;
  if (!skip_gap(lexer, &continued) || lexer->lookahead != '(' ||
      !parenthesis_names_a_variable(lexer, &continued))
    return STEP_NO_TOKEN;
  lexer->result_symbol = KEYWORD_NAME;
  return STEP_TOKEN;
}

static bool scan(FortranScannerState *state, TSLexer *lexer,
                 const bool *valid) {
  // A run of blanks is the generated lexer's whitespace token.
  if (is_blank(lexer->lookahead)) return false;

  StepResult step;
  if (valid[END_OF_STATEMENT] && may_end_statement(lexer->lookahead) &&
      (step = scan_end_of_statement(state, lexer)) != STEP_NEXT)
    return step == STEP_TOKEN;

  // At any character but white space the space step skips nothing and would
  // only ask the end-of-statement step again, which found nothing here.
  if (is_space(lexer->lookahead) &&
      (step = scan_other_space(state, lexer, valid)) != STEP_NEXT)
    return step == STEP_TOKEN;

  // The first character of a continued line: a leading "&" there is taken,
  // otherwise the token is empty. A comment line keeps the continuation
  // pending.
  if (state->in_continuation && lexer->lookahead != '!') {
    state->in_continuation = false;
    if (lexer->lookahead == '&') consume(lexer);
    return accept(lexer, CONTINUATION);
  }

  if (valid[STRING_LITERAL] && is_quote(lexer->lookahead))
    return scan_string_literal(lexer, valid[BOZ_LITERAL]) == STEP_TOKEN;

  // A Hollerith constant begins with its count. Where numbers may stand
  // too, the number step reads the count.
  const bool numbers_valid =
      valid[INTEGER_LITERAL] || valid[FLOAT_LITERAL] || valid[BOZ_LITERAL];
  if (valid[HOLLERITH_CONSTANT] && !numbers_valid &&
      is_digit(lexer->lookahead) &&
      (step = scan_hollerith_constant(lexer)) != STEP_NEXT)
    return step == STEP_TOKEN;

  int32_t prefix_letter = 0;
  if (numbers_valid &&
      (step = scan_number(lexer, &prefix_letter,
                          valid[HOLLERITH_CONSTANT])) != STEP_NEXT)
    return step == STEP_TOKEN;

  if (!prefix_letter) {
    const int32_t next = lexer->lookahead;
    if (valid[PREPROC_UNARY_OPERATOR] &&
        (next == '!' || next == '~' || next == '+' || next == '-')) {
      consume(lexer);
      return accept(lexer, PREPROC_UNARY_OPERATOR);
    }
    // Every "&" that reaches here is a continuation mark, also the one that
    // the parser shifts as an operator in a preprocessor condition.
    state->in_continuation = next == '&';
    if (next == '&') {
      consume(lexer);
      return accept(lexer, CONTINUATION);
    }
  }

  if ((valid[IF_KEYWORD] || valid[KEYWORD_NAME]) &&
      (prefix_letter || is_alpha(lexer->lookahead)))
    return scan_statement_word(state, lexer, valid, prefix_letter) ==
           STEP_TOKEN;

  // Most words are names for the generated lexer: the word step only runs
  // where a kind prefix or a macro identifier may stand.
  if (!valid[STRING_LITERAL_KIND] &&
      !(valid[MACRO_IDENTIFIER] && state->macro_identifiers.size > 0))
    return false;
  const char prefix[2] = {(char)prefix_letter, 0};
  return scan_word(state, lexer, valid, prefix) == STEP_TOKEN;
}

// --- Entry points ----------------------------------------------------------

static void write_le(char *buffer, uint64_t value, unsigned bytes) {
  for (unsigned i = 0; i < bytes; ++i) buffer[i] = (char)(value >> (8 * i));
}

// The state's 24-byte record, little-endian: the continuation flag, seven
// zero bytes, then the address, count and capacity of the identifier list.
static void write_record(const FortranScannerState *state, char *buffer) {
  const MacroIdentifierList *list = &state->macro_identifiers;
  memset(buffer, 0, SERIALIZED_STATE_SIZE);
  buffer[0] = state->in_continuation ? 1 : 0;
  write_le(buffer + 8, (uint64_t)(uintptr_t)list->contents, 8);
  write_le(buffer + 16, list->size, 4);
  write_le(buffer + 20, list->capacity, 4);
}

static void index_statement_words(uint8_t *by_letter) {
  size_t word = 0;
  for (int32_t letter = 'a'; letter <= 'z'; ++letter) {
    while (word < STATEMENT_WORD_COUNT && word_char_at(word, 0) < letter)
      ++word;
    by_letter[letter - 'a'] = (uint8_t)word;
  }
  by_letter[26] = STATEMENT_WORD_COUNT;
}

// The list for scanners created on this thread; null means "not given", and
// the environment variable is read instead. Each thread has its own, so
// parses on several threads never see each other's list and nobody needs to
// change the process environment.
static _Thread_local char *thread_macro_identifiers;

void tree_sitter_fortran_set_macro_identifiers(const char *value) {
  free(thread_macro_identifiers);
  thread_macro_identifiers = NULL;
  if (!value) return;
  size_t length = strlen(value) + 1;
  thread_macro_identifiers = malloc(length);
  if (thread_macro_identifiers) memcpy(thread_macro_identifiers, value, length);
}

void *tree_sitter_fortran_external_scanner_create(void) {
  FortranScannerState *state = calloc(1, sizeof(FortranScannerState));
  if (!state) return NULL;
  index_statement_words(state->statement_words_by_letter);
  const char *value = thread_macro_identifiers ? thread_macro_identifiers
                                               : getenv("TALVO_TS_MACRO_IDS");
  if (value) macro_list_parse(&state->macro_identifiers, value);
  write_record(state, state->record);
  return state;
}

void tree_sitter_fortran_external_scanner_destroy(void *payload) {
  FortranScannerState *state = payload;
  MacroIdentifierList *list = &state->macro_identifiers;
  for (uint32_t i = 0; i < list->size; ++i) free(list->contents[i]);
  free(list->contents);
  free(state);
}

bool tree_sitter_fortran_external_scanner_scan(void *payload, TSLexer *lexer,
                                               const bool *valid_symbols) {
  return scan(payload, lexer, valid_symbols);
}

unsigned tree_sitter_fortran_external_scanner_serialize(void *payload,
                                                        char *buffer) {
  const FortranScannerState *state = payload;
  memcpy(buffer, state->record, SERIALIZED_STATE_SIZE);
  buffer[0] = state->in_continuation ? 1 : 0;
  return SERIALIZED_STATE_SIZE;
}

// Only the continuation flag is taken back. The rest of the record describes
// the identifier list of the scanner that wrote it, which is this scanner's
// own list when the record is current; a record kept in an earlier tree may
// come from a scanner that no longer exists, and its address must not be used.
void tree_sitter_fortran_external_scanner_deserialize(void *payload,
                                                      const char *buffer,
                                                      unsigned length) {
  FortranScannerState *state = payload;
  if (length == 0) return;
  state->in_continuation = buffer[0] != 0;
}
