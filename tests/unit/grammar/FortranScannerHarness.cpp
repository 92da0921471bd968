/*
 * Runs the external scanner on a string without the tree-sitter runtime. A ScanSession restores
 * the state saved with the last token, builds a fake lexer at the requested offset and calls the
 * scanner with a set of valid tokens. The scanner moves through the text by the lexer's callbacks,
 * and the positions they record become the ScanResult. Scanner state is saved again only when a
 * token was found, so a failed scan leaves no trace in the next one.
 */
#include "FortranScannerHarness.h"

#include <cstring>

namespace talvo::grammar_test {

// The names stand in the order of Tok and are indexed by it, so a token added to the enum needs
// its name at the same place.
const char *tokenName(int token) {
  static const char *const Names[] = {
      "\"&\"",  "_integer_literal", "_float_literal", "_boz_literal",
      "string_literal", "identifier", "_external_end_of_statement",
      "_preproc_unary_operator", "hollerith_constant", "macro_identifier",
      "_if_keyword", "_keyword_name"};
  // Covers the -1 of NoToken and symbols outside the enum, so that printing a bad result never
  // reads past the table.
  return token >= 0 && token < TokenCount ? Names[token] : "?";
}

ValidSet ValidSet::of(std::initializer_list<Tok> tokens) {
  ValidSet set;
  for (Tok t : tokens)
    set.bits[t] = true;
  return set;
}

ValidSet ValidSet::all() {
  ValidSet set;
  set.bits.fill(true);
  return set;
}

// Adds Amp to the given tokens, so valid({}) still holds that one token; ValidSet::of adds
// nothing.
ValidSet valid(std::initializer_list<Tok> tokens) {
  ValidSet set = ValidSet::of(tokens);
  set.bits[Amp] = true;
  return set;
}

namespace sets {
// These sets are filled during start-up, in no fixed order relative to globals of other source
// files, so an initialiser elsewhere must not depend on their contents.
const ValidSet Recovery = ValidSet::all();
const ValidSet Operand = valid({Int, Real, Boz, Str, Kind, Macro});
const ValidSet Statement = valid({Int, Macro, IfKw, KwName});
const ValidSet OperandOrEnd = valid({Int, Real, Boz, Str, Kind, Eos, Macro});
const ValidSet EndOrMacro = valid({Eos, Macro});
const ValidSet MacroOnly = valid({Macro});
const ValidSet AfterDo = valid({Int, Eos, Macro});
const ValidSet PreprocOperand = valid({Int, Real, Boz, Str, Kind, Unary, Macro});
const ValidSet PreprocStart = valid({Int, Real, Boz, Str, Unary, Macro});
const ValidSet ComplexPart = valid({Int, Real, Boz, Macro});
const ValidSet Lexical = valid({});
const ValidSet End = valid({Eos});
const ValidSet Label = valid({Int});
const ValidSet Format = valid({Str, Holl});
const ValidSet HollerithOperand =
    valid({Int, Real, Boz, Str, Kind, Holl, Macro});
const ValidSet Assign = valid({Int, Real, Boz});
} // namespace sets

ScanResult token(Tok kind, std::size_t start, std::size_t end) {
  return ScanResult{true, kind, start, end};
}

void PrintTo(const ScanResult &result, std::ostream *os) {
  if (!result.found) {
    *os << "no token";
    return;
  }
  *os << tokenName(result.token) << " [" << result.start << ", " << result.end
      << ")";
}

namespace {

// The runtime's lexer as the scanner sees it: code points of a byte string,
// lookahead 0 at the end, and a token that starts behind skipped characters.
struct FakeLexer {
  // Must stay the first member: the scanner passes the callbacks only a TSLexer pointer, which
  // `of` casts back to the whole FakeLexer.
  TSLexer Base;
  const std::string *Text = nullptr;
  std::size_t Position = 0;
  std::size_t Start = 0;
  std::size_t MarkedEnd = 0;
  // Tells a token end marked at position 0 from one never marked.
  bool Marked = false;

  static FakeLexer &of(const TSLexer *lexer) {
    return *reinterpret_cast<FakeLexer *>(const_cast<TSLexer *>(lexer));
  }

  // Must follow every change of Position. The cast keeps bytes from 0x80 up from turning negative;
  // each byte counts as one character, so UTF-8 is not decoded.
  void load() {
    Base.lookahead =
        Position < Text->size() ? static_cast<unsigned char>((*Text)[Position])
                                : 0;
  }

  // Moves first and then sets Start, so a skipped character lies before the token. In "  12", two
  // skips and two plain advances give Start 2 and Position 4, the range [2, 4). At the end of the
  // text Position stays put.
  static void advance(TSLexer *lexer, bool skip) {
    FakeLexer &self = of(lexer);
    if (self.Position < self.Text->size())
      ++self.Position;
    if (skip)
      self.Start = self.Position;
    self.load();
  }

  static void markEnd(TSLexer *lexer) {
    FakeLexer &self = of(lexer);
    self.MarkedEnd = self.Position;
    self.Marked = true;
  }

  static uint32_t column(TSLexer *lexer) {
    FakeLexer &self = of(lexer);
    // The search begins one before Position, so a newline at Position itself still belongs to the
    // current line. In "ab\ncd" at position 4 the newline is found at 2, giving column 1.
    std::size_t lineStart = self.Text->rfind('\n', self.Position ? self.Position - 1 : 0);
    return static_cast<uint32_t>(
        lineStart == std::string::npos ? self.Position : self.Position - lineStart - 1);
  }

  static bool atIncludedRangeStart(const TSLexer *) { return false; }

  static bool eof(const TSLexer *lexer) {
    const FakeLexer &self = of(lexer);
    return self.Position >= self.Text->size();
  }

  static void log(const TSLexer *, const char *, ...) {}

  FakeLexer(const std::string &text, std::size_t offset) {
    static_assert(offsetof(FakeLexer, Base) == 0);
    std::memset(&Base, 0, sizeof Base);
    Base.advance = advance;
    Base.mark_end = markEnd;
    Base.get_column = column;
    Base.is_at_included_range_start = atIncludedRangeStart;
    Base.eof = eof;
    Base.log = log;
    // Keeps a pointer to the caller's string, which must outlive the lexer.
    Text = &text;
    Position = Start = offset;
    // The scanner reads lookahead before its first advance, so it is loaded here, after Text and
    // Position are set.
    load();
  }
};

} // namespace

// Sets the variable just for the create call and then puts the caller's value back, or unsets it
// if there was none. The environment belongs to the whole process, so instances must not be
// created on several threads at once.
ScannerInstance::ScannerInstance(std::optional<std::string> macroIds) {
  const char *previous = std::getenv("TALVO_TS_MACRO_IDS");
  std::optional<std::string> saved;
  if (previous)
    saved = previous;
  if (macroIds)
    ::setenv("TALVO_TS_MACRO_IDS", macroIds->c_str(), 1);
  else
    ::unsetenv("TALVO_TS_MACRO_IDS");
  Payload = tree_sitter_fortran_external_scanner_create();
  if (saved)
    ::setenv("TALVO_TS_MACRO_IDS", saved->c_str(), 1);
  else
    ::unsetenv("TALVO_TS_MACRO_IDS");
}

ScannerInstance::~ScannerInstance() {
  tree_sitter_fortran_external_scanner_destroy(Payload);
}

std::array<unsigned char, TREE_SITTER_SERIALIZATION_BUFFER_SIZE>
ScannerInstance::serialize(unsigned *length) const {
  std::array<unsigned char, TREE_SITTER_SERIALIZATION_BUFFER_SIZE> buffer;
  // A fixed fill gives the bytes that the scanner does not write a known value.
  buffer.fill(0xAA);
  unsigned written = tree_sitter_fortran_external_scanner_serialize(
      Payload, reinterpret_cast<char *>(buffer.data()));
  if (length)
    *length = written;
  return buffer;
}

void ScannerInstance::deserialize(const unsigned char *data, unsigned length) {
  tree_sitter_fortran_external_scanner_deserialize(
      Payload, reinterpret_cast<const char *>(data), length);
}

ScanResult ScanSession::scanAt(std::size_t offset, const ValidSet &validSet) {
  // Until a token is found SavedLength is 0, which gives the scanner an empty state to start from.
  Scanner.deserialize(Saved.data(), SavedLength);
  FakeLexer lexer(Text, offset);
  // A value outside Tok, so a scan that succeeds without setting its symbol shows up as a wrong
  // token, printed as "?".
  lexer.Base.result_symbol = 0xFFFF;
  if (!tree_sitter_fortran_external_scanner_scan(Scanner.payload(), &lexer.Base,
                                                 validSet.bits.data()))
    return NoToken;
  Saved = Scanner.serialize(&SavedLength);
  // If the scanner never marked an end, the token reaches to where it stopped reading.
  return ScanResult{true, lexer.Base.result_symbol, lexer.Start,
                    lexer.Marked ? lexer.MarkedEnd : lexer.Position};
}

// Changes byte 0 of the serialised state, the flag that continuationPending reads, and loads the
// record back with its other bytes as they were.
void setContinuation(ScannerInstance &scanner, bool pending) {
  auto record = scanner.serialize();
  record[0] = pending ? 1 : 0;
  scanner.deserialize(record.data(), 24);
}

bool continuationPending(const ScannerInstance &scanner) {
  return scanner.serialize()[0] != 0;
}

} // namespace talvo::grammar_test
