// One scan of the Fortran external scanner per row: the text, the external
// tokens the parse state allows, the continuation flag before the scan, and
// the token with its range (or no token) that the scan must give.
#include "FortranScannerHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvo::grammar_test {
namespace {

using namespace sets;

// Rows are aggregates filled in field order, and the two flags at the end have defaults, so a row
// that does not care about continuation stops after Expected. A zero-width token is a result of
// its own and differs from NoToken: "! note" under End must give an Eos from 0 to 0, while the
// same text under Operand with the flag set must give nothing.
struct TokenCase {
  const char *Name;
  // This is a std::string because some rows hold a NUL inside the text and must pass an explicit
  // length. Built from the bare literal, "\0x" would become an empty string, and the row would
  // then test the end of input, where End gives an Eos, instead of a NUL that ends no statement.
  std::string Input;
  // The same text can give different tokens under different sets, so a row means little without
  // this field. "3Habc" is a Hollerith constant from 0 to 5 under Format but the integer 3 under
  // Operand, and "'FF'Z" is a BOZ literal from 0 to 5 under Assign but the string 'FF' under
  // Format.
  ValidSet Valid;
  // The end offset is exclusive and counts source characters, including the marks, line breaks and
  // blanks inside a continued token. "2&\n  &56 " is the integer 256, yet its range is 0 to 8: one
  // digit, the "&", the break, two blanks, the second "&" and two digits. The start is above 0
  // where the scan skips something first, as in "\f\nx", whose Eos runs from 1 to 2.
  ScanResult Expected;
  // True stands for a "&" taken by an earlier scan that still waits for its continued line. It
  // changes the result for plain text: "b" under Operand then gives an empty Amp at 0, whereas the
  // word "value" without the flag gives no token.
  bool PendingBefore = false;
  // Without a value the flag after the scan is not checked at all. False is a real expectation,
  // namely that the scan has used up the continuation.
  std::optional<bool> PendingAfter = std::nullopt;
};

// GoogleTest finds this through the argument's namespace and prints the row's name on failure in
// place of a dump of its bytes, so it has to stay in the same namespace as TokenCase.
void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.Name; }

// Many number rows check that the scan looks ahead but ends the token earlier. In "1e+x" the
// letter and sign are read before it is known that no digit follows, and the token must still end
// at 1. In "1.and.2" the dot belongs to the operator, while in "5.)" it belongs to the number. A
// literal goes on across a line break only where the next line opens with "&": "1.5d&\n 0" stays a
// real from 0 to 3, but "2d1&\n&0" runs to 7.
const std::vector<TokenCase> &tokenCases() {
  // A Hollerith count covers the characters after the "H", without the continuation between them.
  // "3Ha&\n  &bc" counts a, b and c and ends at 10, whereas in "4H a\nb" the blank and the bare
  // line break are two of the four characters. The count itself may be continued: "1&\n  &2H"
  // means 12, so the token ends at 8 + 12 = 20. A count of 0, one that the text cannot fill, or
  // 4294967296, one above the largest 32-bit unsigned value, gives no token.
  static const std::vector<TokenCase> Cases = {
      // Blanks and statement ends.
      {"BlankRun", "  \t x", Operand, NoToken},
      {"BlanksNeedTheirToken", "  x", ValidSet::of({Eos}), NoToken},
      {"LineFeedEndsStatement", "\nx", End, token(Eos, 0, 1)},
      {"CrLfEndsStatement", "\r\nx", End, token(Eos, 0, 2)},
      {"LoneCrEndsStatement", "\rx", End, token(Eos, 0, 1)},
      {"EndBeforeComment", "! note", End, token(Eos, 0, 0)},
      {"EndAtEndOfInput", "", End, token(Eos, 0, 0)},
      {"EndAtEndOfInputWhileContinued", "", End, token(Eos, 0, 0), true},
      // A NUL character inside the text reads as 0 like the end of the text,
      // but ends no statement.
      {"NulIsNotTheEndOfInput", std::string("\0x", 2), End, NoToken},
      {"NulIsNotTheEndOfInputWhereOperand", std::string("\0x", 2),
       OperandOrEnd, NoToken},
      {"NoEndWhileContinued", "\n  x", End, NoToken, true, true},
      {"LineBreakSkippedWhereNoEnd", "\n  b", Operand, NoToken},
      // A form feed or vertical tab is skipped alone: the line end after it
      // still ends the statement.
      {"FormFeedThenLineEnd", "\f\nx", End, token(Eos, 1, 2)},
      {"VerticalTabThenLineEnd", "\v\n  x", End, token(Eos, 1, 2)},
      {"VerticalTabThenEndOfInput", "\v", End, token(Eos, 1, 1)},
      {"VerticalTabThenBlanks", "\v  x", End, NoToken},
      {"FormFeedLineBreakSkippedWhereNoEnd", "\f\n  b", Operand,
       NoToken},

      // Continuation marks.
      {"TrailingMarkStartsContinuation", "&\n  b", Operand, token(Amp, 0, 1),
       false, true},
      {"ContinuedLineEmptyMark", "b", Operand, token(Amp, 0, 0), true, false},
      {"ContinuedLineLeadingMark", "& b", Operand, token(Amp, 0, 1), true,
       false},
      {"ContinuedLineAfterSkippedBreak", "\n\n  \tb", Lexical,
       NoToken, true, true},
      {"ContinuedLineBlankRunFirst", "  b", Operand, NoToken, true,
       true},
      {"CommentKeepsContinuation", "! note", Operand, NoToken, true},
      {"MarkWhereOnlyLexicalTokens", "& x", Lexical, token(Amp, 0, 1), false,
       true},
      {"MarkAfterSkippedBreak", "\n&", Lexical, token(Amp, 1, 2), false, true},

      // Integer and real literals.
      {"Integer", "123 ", Operand, token(Int, 0, 3)},
      {"RealWithSignedExponent", "1.5e-3", Operand, token(Real, 0, 6)},
      {"RealWithoutFraction", "1.e5", Operand, token(Real, 0, 4)},
      {"DoubleExponent", "1d0", Operand, token(Real, 0, 3)},
      {"QuadExponent", "2Q-1", Operand, token(Real, 0, 4)},
      {"LeadingDot", ".5)", Operand, token(Real, 0, 2)},
      {"TrailingDot", "5.", Operand, token(Real, 0, 2)},
      {"TrailingDotBeforeParen", "5.)", Operand, token(Real, 0, 2)},
      {"IntegerBeforeAnd", "1.and.2", Operand, token(Int, 0, 1)},
      {"IntegerBeforeEq", "1.eq.2", Operand, token(Int, 0, 1)},
      {"ExponentLetterWithoutDigits", "1e x", Operand, token(Int, 0, 1)},
      {"ExponentSignWithoutDigits", "1e+x", Operand, token(Int, 0, 1)},
      {"IntegerKindSuffix", "1_8", Operand, token(Int, 0, 1)},
      {"RealKindSuffix", "1.5_dp", Operand, token(Real, 0, 3)},
      {"RealOnlyIntegerValid", "1.5", Label, token(Real, 0, 3)},
      // A continuation mark right after a literal is left to the next scan.
      {"IntegerThenMark", "12&\n+ 3", Operand, token(Int, 0, 2)},
      {"IntegerBlankMark", "12 &", Operand, token(Int, 0, 2)},
      {"IntegerLeadingMarkThenBlank", "12&\n  & 3", Operand,
       token(Int, 0, 2)},
      // Digits go on after the "&" that opens the continued line.
      {"DigitsContinued", "2&\n  &56 ", Operand, token(Int, 0, 8)},
      {"DigitsContinuedTwice", "1&\n&2&\n&3", Operand, token(Int, 0, 9)},
      {"DigitsContinuedThenFraction", "1&\n&2.5", Operand, token(Real, 0, 7)},
      // A continuation may split a real literal anywhere, as a fixed-form
      // line full to column 72 does.
      {"FractionContinued", "1.6&\n  &4d0", Operand, token(Real, 0, 11)},
      {"DotContinued", "1.&\n&5", Operand, token(Real, 0, 6)},
      {"LeadingDotContinued", ".&\n&5", Operand, token(Real, 0, 5)},
      {"ExponentLetterContinued", "1.6d&\n&-1*x", Operand, token(Real, 0, 9)},
      {"ExponentSignContinued", "1.6d-&\n  &1", Operand, token(Real, 0, 11)},
      {"ExponentDigitsContinued", "2d1&\n&0", Operand, token(Real, 0, 7)},
      {"ExponentLetterThenLineWithoutMark", "1.5d&\n 0", Operand, token(Real, 0, 3)},
      {"TrailingDotThenMark", "1.&", Operand, token(Real, 0, 2)},
      {"FractionThenMark", "1.5&", Operand, token(Real, 0, 3)},
      {"ExponentThenMark", "1e5&", Operand, token(Real, 0, 3)},
      {"SignedExponentThenMark", "1.0D+00&\n& + 2.0", Operand,
       token(Real, 0, 7)},
      {"DotWithoutDigit", ".x", Operand, NoToken},
      {"DotOperatorNotANumber", ".and.", Operand, NoToken},
      {"DigitsWhereNoNumber", "12", MacroOnly, NoToken},

      // BOZ literals.
      {"BinaryBoz", "B'0101'", Operand, token(Boz, 0, 7)},
      {"OctalBoz", "o\"17\"", Operand, token(Boz, 0, 5)},
      {"HexBoz", "Z'FF' ", Operand, token(Boz, 0, 5)},
      {"BozDigitsTestedAsHex", "B'12'", Operand, token(Boz, 0, 5)},
      {"BozSuffixWhereNoString", "'FF'Z", Assign, token(Boz, 0, 5)},
      // Where a string is valid too, digits between the quotes and the
      // letter alone after them make the suffix form.
      {"BozSuffixWhereStringToo", "'FF'Z ", Operand, token(Boz, 0, 5)},
      {"HexBozSuffixX", "'0010000000000000'X/", Operand, token(Boz, 0, 19)},
      {"OctalBozSuffixDoubleQuotes", "\"17\"o,", Operand, token(Boz, 0, 5)},
      {"StringBeforeSuffixLetterInWord", "'FF'Zx", Operand, token(Str, 0, 4)},
      {"StringOfNonDigitsBeforeSuffixLetter", "'FG'Z", Operand,
       token(Str, 0, 4)},
      {"EmptyStringBeforeSuffixLetter", "''Z", Operand, token(Str, 0, 2)},
      {"DoubledQuoteBeforeSuffixLetter", "'F''F'Z", Operand, token(Str, 0, 6)},
      {"ContinuedStringBeforeSuffixLetter", "'F&\n&F'Z", Operand,
       token(Str, 0, 7)},
      {"StringBeforeSuffixLetterWhereNoBoz", "'FF'Z", Format, token(Str, 0, 4)},
      {"BozSuffixMissing", "'FF' ", Assign, NoToken},
      {"BozWithoutDigits", "B''", Operand, NoToken},
      {"BozBadDigit", "Z'FG'", Operand, NoToken},
      {"BozUnclosed", "Z'FF", Operand, NoToken},
      {"BozMixedQuotes", "Z'FF\"", Operand, NoToken},
      {"HexBozWrittenWithX", "x'FF' ", Operand, token(Boz, 0, 5)},
      {"XWithoutDigits", "X''", Operand, NoToken},

      // Character literals.
      {"DoubledQuote", "'it''s'", Operand, token(Str, 0, 7)},
      {"AmpersandInside", "\"a & b\"", Operand, token(Str, 0, 7)},
      {"OtherQuoteInside", "\"it's\" ", Operand, token(Str, 0, 6)},
      {"ContinuedInside", "'abc&\n  &def'", Operand, token(Str, 0, 13)},
      {"ContinuedInsideWithoutLeadingMark", "'abc&  \r\n  def'", Operand,
       token(Str, 0, 15)},
      {"DoubledQuoteAcrossBreak", "'ab'&\n&'cd'", Operand, token(Str, 0, 11)},
      {"ContinuedAfterLiteral", "'ab' &\n& 'cd'", Operand, token(Str, 0, 4)},
      {"MarkAfterLiteral", "'ab'&\n  x", Operand, token(Str, 0, 4)},
      {"CarriageReturnInside", "'a\rb'", Operand, token(Str, 0, 5)},
      {"UnclosedAtLineEnd", "'abc\nd'", Operand, NoToken},
      {"UnclosedAtEndOfInput", "'abc", Operand, NoToken},
      {"StringInFormat", "'x',", Format, token(Str, 0, 3)},
      {"QuoteWhereNoString", "'x'", MacroOnly, NoToken},

      // Hollerith constants.
      {"Hollerith", "3Habc,", Format, token(Holl, 0, 5)},
      {"HollerithLowerH", "3habc", Format, token(Holl, 0, 5)},
      {"HollerithCountsBlanksAndBreaks", "4H a\nb", Format, token(Holl, 0, 6)},
      {"HollerithContinued", "3Ha&\n  &bc", Format, token(Holl, 0, 10)},
      {"HollerithCountContinued", "1&\n  &2Habcdefghijkl", Format,
       token(Holl, 0, 20)},
      {"HollerithCountMissingSecondMark", "1&\n  2Hab", Format, NoToken},
      {"HollerithZeroCount", "0Hx", Format, NoToken},
      {"HollerithMissingSecondMark", "4Ha&bc", Format, NoToken},
      {"HollerithWithoutH", "12", Format, NoToken},
      {"HollerithTooShort", "5Habc", Format, NoToken},
      {"HollerithNul", std::string("3Ha\0b", 5), Format, NoToken},
      {"HollerithCountOverflow", "4294967296Hx", Format, NoToken},
      {"HollerithNotValid", "3Habc", Operand, token(Int, 0, 1)},
      // Where a number may stand too, digits directly followed by "H" are
      // the count of a Hollerith constant, and any other digits a number.
      {"HollerithOperand", "9hHELLO YOU, 9", HollerithOperand,
       token(Holl, 0, 11)},
      {"HollerithOperandCountContinued", "1&\n  &2Habcdefghijkl",
       HollerithOperand, token(Holl, 0, 20)},
      {"HollerithOperandZeroCount", "0Hx", HollerithOperand, NoToken},
      {"HollerithOperandTooShort", "5Habc", HollerithOperand, NoToken},
      {"HollerithOperandCountOverflow", "4294967296Hx", HollerithOperand,
       NoToken},
      {"RepeatFactorWhereHollerithMayStand", "16*1.0", HollerithOperand,
       token(Int, 0, 2)},
      {"RealWhereHollerithMayStand", "1.5e3,", HollerithOperand,
       token(Real, 0, 5)},
      {"DigitsContinuedWhereHollerithMayStand", "2&\n  &56 ",
       HollerithOperand, token(Int, 0, 8)},
      {"IntegerInRecovery", "12 ", Recovery, token(Int, 0, 2)},

      // Preprocessor unary operators.
      {"UnaryNot", "!defined(X)", PreprocStart, token(Unary, 0, 1)},
      {"UnaryTilde", "~X", PreprocStart, token(Unary, 0, 1)},
      {"UnaryPlus", "+1", PreprocOperand, token(Unary, 0, 1)},
      {"UnaryMinus", "-1", PreprocOperand, token(Unary, 0, 1)},
      {"NumberBeforeUnary", "1", PreprocStart, token(Int, 0, 1)},
      {"PlusAfterBozLetterNotTaken", "B+1", PreprocStart, NoToken},
      {"UnaryNotValid", "-1", Operand, NoToken},
      {"UnaryWhileContinued", "!x", PreprocStart, token(Unary, 0, 1), true,
       true},

      // Kind prefixes of character literals.
      {"KindPrefix", "kind_'x'", Operand, token(Kind, 0, 4)},
      {"KindPrefixWithUnderscores", "a_b_'x'", Operand, token(Kind, 0, 3)},
      {"KindPrefixDoubleUnderscore", "my__\"x\"", Operand, token(Kind, 0, 3)},
      {"KindPrefixFromBozLetter", "b_'x'", Operand, token(Kind, 0, 1)},
      {"KindPrefixNeedsQuote", "kind_ 'x'", Operand, NoToken},
      {"KindPrefixNeedsUnderscore", "kind'x'", Operand, NoToken},
      {"PlainWord", "value", Operand, NoToken},
      {"KindPrefixNotValid", "kind_'x'", MacroOnly, NoToken},
      {"WordMayNotStartWithDigitOrUnderscore", "_k_'x'", Operand, NoToken},

      // "if" at the start of a statement: the keyword of an if statement
      // unless the statement uses a variable named IF.
      {"IfStatement", "if (x) y = 1", Statement, token(IfKw, 0, 2)},
      {"IfConstruct", "IF(a(1) == b) THEN", Statement, token(IfKw, 0, 2)},
      {"ArithmeticIf", "if (n) 10, 20, 30", Statement, token(IfKw, 0, 2)},
      {"IfConditionWithParenthesisInLiteral", "if (s == ')') x = 1",
       Statement, token(IfKw, 0, 2)},
      {"IfConditionWithDoubledQuote", "if (s == 'a'')=') x = 1", Statement,
       token(IfKw, 0, 2)},
      {"IfConditionContinued", "if (a .and. & ! why\n  & b) =", Statement,
       NoToken},
      {"IfConditionContinuedIsKeyword", "if (a .and. &\n! note\n  & b) x = 1",
       Statement, token(IfKw, 0, 2)},
      {"IfEqualityAfterConditionIsKeyword", "if (x) == 1", Statement,
       token(IfKw, 0, 2)},
      {"IfUnbalancedIsKeyword", "if (x\ny = 1", Statement, token(IfKw, 0, 2)},
      {"ArrayNamedIfAssigned", "IF(I) = 3", Statement, NoToken},
      {"ArrayNamedIfPointerAssigned", "if(i) => p", Statement, NoToken},
      {"ArrayNamedIfSubstring", "if(i)(1:2) = 'ab'", Statement, NoToken},
      {"ArrayNamedIfComponent", "if(i)%a = 1", Statement, NoToken},
      {"VariableNamedIf", "if = 3", Statement, NoToken},
      {"LongerWordIsNoKeyword", "iffy (x) y = 1", Statement, NoToken},
      {"IfNotValid", "if (x) y = 1", Operand, NoToken},

      // A statement keyword before "(" is the name of a variable where an
      // assignment follows the parenthesised part and what may follow it.
      {"ArrayNamedReadAssigned", "read(1) = 2", Statement, token(KwName, 0, 4)},
      {"ArrayNamedWriteComponent", "WRITE (i) % x(2) = 3", Statement,
       token(KwName, 0, 5)},
      {"ArrayNamedGotoSubstring", "goto(1)(1:2) = 'ab'", Statement,
       token(KwName, 0, 4)},
      {"ArrayNamedWherePointerAssigned", "where(1) => p", Statement,
       token(KwName, 0, 5)},
      {"ArrayNamedCallContinued", "call(1) &\n  & = 2", Statement,
       token(KwName, 0, 4)},
      // The first letter of "open" and "backspace" is also a BOZ letter.
      {"ArrayNamedOpenAssigned", "open(1) = 2", Statement, token(KwName, 0, 4)},
      {"ArrayNamedBackspaceAssigned", "backspace(1) = 2", Statement,
       token(KwName, 0, 9)},
      {"ReadWithImpliedDoIsKeyword", "read(1) (a(i), i = 1, n)", Statement,
       NoToken},
      {"ReadEqualityIsKeyword", "read(1) == 2", Statement, NoToken},
      {"ReadWithParenthesisInLiteral", "write(*, '(a)=') x", Statement,
       NoToken},
      {"ReadWithSpecifierIsKeyword", "read(5, fmt = 1) x", Statement,
       NoToken},
      {"WriteWithStarIsKeyword", "write(*, *) x", Statement, NoToken},
      {"ArrayNamedWriteComparedSubscript", "write(i /= j) = 2", Statement,
       token(KwName, 0, 5)},
      {"ArrayNamedReadProductSubscript", "read(2*i) = 2", Statement,
       token(KwName, 0, 4)},
      {"ArrayNamedIntentAssigned", "intent(1) = 2", Statement,
       token(KwName, 0, 6)},
      {"IntentStatementIsKeyword", "intent(in) :: x", Statement, NoToken},
      {"ProcedureDeclarationIsKeyword", "procedure(f), pointer :: p => g",
       Statement, NoToken},
      {"KeywordNameNeedsParenthesis", "read = 2", Statement, NoToken},
      {"OtherWordIsNoKeywordName", "reader(1) = 2", Statement, NoToken},
      {"KeywordNameNotValid", "read(1) = 2", valid({Int, Macro, IfKw}),
       NoToken},
  };
  // In the keyword rows above, the decision depends on text after the closing parenthesis, but the
  // token covers only the word. The two tokens have opposite senses: IfKw says that "if" is the
  // keyword, KwName that the word is a variable. So "if (x) y = 1" gives IfKw from 0 to 2 and
  // "IF(I) = 3" nothing, while "read(1) = 2" gives KwName from 0 to 4 and "read(1) == 2" nothing.
  // Parentheses inside character literals do not count towards the balance, and an unclosed
  // condition leaves "if" a keyword.
  return Cases;
}

class FortranScannerToken : public testing::TestWithParam<TokenCase> {};

// Each row gets a new scanner, so no continuation flag carries over from another row. The flag
// belongs to the scanner and not to the session, which is why it is set before the scan and can be
// read back from the scanner afterwards. The macro list is empty here; FortranScannerMacro covers
// words that are on it.
TEST_P(FortranScannerToken, Scan) {
  const TokenCase &c = GetParam();
  ScannerInstance scanner;
  setContinuation(scanner, c.PendingBefore);
  ScanSession session(scanner, c.Input);
  // The scan starts at 0 in each row, so what an earlier token would have left behind can come
  // only from the flag. A mismatch does not stop the test, and the flag is still checked below.
  EXPECT_EQ(session.scanAt(0, c.Valid), c.Expected);
  // This asks whether the row holds an expectation, not whether the expected flag is true; a row
  // that expects false is compared as well.
  if (c.PendingAfter) {
    EXPECT_EQ(continuationPending(scanner), *c.PendingAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FortranScannerToken, testing::ValuesIn(tokenCases()),
    [](const testing::TestParamInfo<TokenCase> &info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them to
      // be unique within the table, so a new row must have a Name that follows both rules.
      return std::string(info.param.Name);
    });

// Macro identifiers with TALVO_TS_MACRO_IDS=FOO:BAR.
struct MacroCase {
  const char *Name;
  // A plain C string is enough because no macro row contains a NUL.
  const char *Input;
  ValidSet Valid;
  ScanResult Expected;
};

void PrintTo(const MacroCase &c, std::ostream *os) { *os << c.Name; }

// A word is a macro only as a whole and in the same case, so "FOO_BAR", "FOO1" and "foo" give
// nothing, while "FOO(1)" gives the macro from 0 to 3. A kind prefix goes before a macro: in
// "FOO_'x'" the same three letters are a Kind token. The rows with "BAR" matter because B may also
// open a BOZ literal, so the scan has to go on with the word after that attempt fails.
const MacroCase MacroCases[] = {
    {"AtStatementStart", "FOO\n", Operand, token(Macro, 0, 3)},
    {"AfterEndKeyword", "FOO\n", EndOrMacro, token(Macro, 0, 3)},
    {"AfterTypeKeyword", "FOO", MacroOnly, token(Macro, 0, 3)},
    {"BeforeCall", "FOO(1)", Operand, token(Macro, 0, 3)},
    {"FirstLetterFromBozStep", "BAR + 1", Operand, token(Macro, 0, 3)},
    {"BeforeMark", "BAR&", Operand, token(Macro, 0, 3)},
    {"CaseSignificant", "foo", Operand, NoToken},
    {"LongerWord", "FOO_BAR", Operand, NoToken},
    {"LongerWordWithDigit", "FOO1", Operand, NoToken},
    {"NotValidHere", "FOO", Lexical, NoToken},
    {"KindPrefixFirst", "FOO_'x'", Operand, token(Kind, 0, 3)},
    {"InPreprocessorCondition", "BAR)", PreprocStart, token(Macro, 0, 3)},
};

class FortranScannerMacro : public testing::TestWithParam<MacroCase> {};

// The list is taken when the scanner is created, so it has to be given to the constructor; this is
// why these rows do not share the body of FortranScannerToken. The flag stays clear and is not
// checked, since the table deals only with which token a word becomes.
TEST_P(FortranScannerMacro, Scan) {
  const MacroCase &c = GetParam();
  ScannerInstance scanner(std::string("FOO:BAR"));
  ScanSession session(scanner, c.Input);
  EXPECT_EQ(session.scanAt(0, c.Valid), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FortranScannerMacro, testing::ValuesIn(MacroCases),
    [](const testing::TestParamInfo<MacroCase> &info) {
      return std::string(info.param.Name);
    });

} // namespace
} // namespace talvo::grammar_test
