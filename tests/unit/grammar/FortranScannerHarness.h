// Drives the Fortran grammar's external scanner through a fake lexer over a
// string, the way the tree-sitter runtime does: it skips or consumes one
// character per advance, keeps the marked end, and hands the scanner the state
// saved with the last external token before every scan.
#ifndef TALVO_TESTS_UNIT_GRAMMAR_FORTRANSCANNERHARNESS_H
#define TALVO_TESTS_UNIT_GRAMMAR_FORTRANSCANNERHARNESS_H

#include "tree_sitter/parser.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

extern "C" {
void *tree_sitter_fortran_external_scanner_create(void);
void tree_sitter_fortran_external_scanner_destroy(void *);
bool tree_sitter_fortran_external_scanner_scan(void *, TSLexer *, const bool *);
unsigned tree_sitter_fortran_external_scanner_serialize(void *, char *);
void tree_sitter_fortran_set_macro_identifiers(const char *);
void tree_sitter_fortran_external_scanner_deserialize(void *, const char *,
                                                      unsigned);
}

namespace talvo::grammar_test {

// The external tokens, in the grammar's order.
enum Tok : int {
  Amp,
  Int,
  Real,
  Boz,
  Str,
  Kind,
  Eos,
  Unary,
  Holl,
  Macro,
  IfKw,
  KwName,
  TokenCount
};

const char *tokenName(int token);

// A set of valid external tokens. "&" is valid everywhere in the grammar, so
// every set built with `valid` contains it.
struct ValidSet {
  std::array<bool, TokenCount> bits{};
  static ValidSet of(std::initializer_list<Tok> tokens);
  static ValidSet all();
};

ValidSet valid(std::initializer_list<Tok> tokens);

// The valid sets that the grammar produces, by where they occur.
namespace sets {
extern const ValidSet Recovery;      // every token (error recovery)
extern const ValidSet Operand;       // start of a statement or operand
extern const ValidSet Statement;     // where an if statement may begin
extern const ValidSet OperandOrEnd;  // after return, stop, a where header
extern const ValidSet EndOrMacro;    // after save, public, end
extern const ValidSet MacroOnly;     // after type and attribute keywords
extern const ValidSet AfterDo;       // a label or the end may follow
extern const ValidSet PreprocOperand; // after a binary operator in #if
extern const ValidSet PreprocStart;  // start of an #if condition
extern const ValidSet ComplexPart;   // second part of a complex literal
extern const ValidSet Lexical;       // only lexical tokens may follow
extern const ValidSet End;           // a statement may end
extern const ValidSet Label;         // a label inside select constructs
extern const ValidSet Format;        // items of a format specification
extern const ValidSet HollerithOperand; // a data value, an actual argument
extern const ValidSet Assign;        // after assign: numbers only
} // namespace sets

// What one scan yields: the token and the text range [start, end).
struct ScanResult {
  bool found = false;
  int token = -1;
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const ScanResult &) const = default;
};

ScanResult token(Tok kind, std::size_t start, std::size_t end);
inline constexpr ScanResult NoToken{};

void PrintTo(const ScanResult &result, std::ostream *os);

// One scanner instance, created with TALVO_TS_MACRO_IDS set to `macroIds` (or
// unset when absent) and destroyed with this object.
class ScannerInstance {
public:
  explicit ScannerInstance(std::optional<std::string> macroIds = std::nullopt);
  ~ScannerInstance();
  ScannerInstance(const ScannerInstance &) = delete;
  ScannerInstance &operator=(const ScannerInstance &) = delete;

  void *payload() const { return Payload; }
  std::array<unsigned char, TREE_SITTER_SERIALIZATION_BUFFER_SIZE>
  serialize(unsigned *length = nullptr) const;
  void deserialize(const unsigned char *data, unsigned length);

private:
  void *Payload;
};

// A text and a scanner, scanned position by position. Before each scan the
// state saved with the last returned token is restored (length 0 while no
// token was returned), as the runtime does.
class ScanSession {
public:
  ScanSession(ScannerInstance &scanner, std::string text)
      : Scanner(scanner), Text(std::move(text)) {}

  ScanResult scanAt(std::size_t offset, const ValidSet &validSet);

private:
  ScannerInstance &Scanner;
  std::string Text;
  std::array<unsigned char, TREE_SITTER_SERIALIZATION_BUFFER_SIZE> Saved{};
  unsigned SavedLength = 0;
};

// Sets the continuation flag of a fresh scanner's state.
void setContinuation(ScannerInstance &scanner, bool pending);
bool continuationPending(const ScannerInstance &scanner);

} // namespace talvo::grammar_test

#endif
