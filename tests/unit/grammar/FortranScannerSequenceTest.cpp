// Consecutive scans over one text with the state handed back between them as
// the runtime does. Each step names the offset where the scan starts (the end
// of the previous token, or where the generated lexer left off) and the valid
// set of the parse state there.
#include "FortranScannerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::grammar_test {
namespace {

using namespace sets;

struct Step {
  std::size_t At;
  ValidSet Valid;
  ScanResult Expected;
};

struct SequenceCase {
  const char *Name;
  std::string Input;
  std::vector<Step> Steps;
};

void PrintTo(const SequenceCase &c, std::ostream *os) { *os << c.Name; }

const std::vector<SequenceCase> &sequenceCases() {
  static const std::vector<SequenceCase> Cases = {
      {"AssignmentLine",
       "x  =  1\n",
       {{1, Lexical, NoToken},
        {4, Operand, NoToken},
        {6, Operand, token(Int, 6, 7)},
        {7, End, token(Eos, 7, 8)}}},
      {"TrailingComment",
       "x = 1 ! note",
       {{5, End, NoToken}, {6, End, token(Eos, 6, 6)}}},
      {"LastLineWithoutBreak", "x = 1", {{5, End, token(Eos, 5, 5)}}},
      // x = a + &
      //     b
      {"ContinuedOperand",
       "x = a + &\n    b",
       {{7, Operand, NoToken},
        {8, Operand, token(Amp, 8, 9)},
        {9, Operand, NoToken},
        {14, Operand, token(Amp, 14, 14)},
        {14, Operand, NoToken}}},
      // x = a + &
      //     & b
      {"ContinuedWithLeadingMark",
       "x = a + &\n    & b",
       {{8, Operand, token(Amp, 8, 9)},
        {9, Operand, NoToken},
        {14, Operand, token(Amp, 14, 15)},
        {15, Operand, NoToken},
        {16, Operand, NoToken}}},
      // x = a &  ! note
      //   + b
      // The comment (offsets 9 to 15) is the generated lexer's.
      {"CommentAfterMark",
       "x = a &  ! note\n  + b",
       {{5, End, NoToken},
        {6, End, token(Amp, 6, 7)},
        {7, End, NoToken},
        {9, End, NoToken},
        {15, End, NoToken},
        {18, End, token(Amp, 18, 18)},
        {18, End, NoToken}}},
      // a = b + &
      // ! note
      //   c
      {"CommentLineBetweenContinuedLines",
       "a = b + &\n! note\n  c",
       {{8, Operand, token(Amp, 8, 9)},
        {9, Operand, NoToken},
        {16, Operand, NoToken},
        {19, Operand, token(Amp, 19, 19)}}},
      // x = a +
      //   b
      {"OperatorWithoutMark",
       "x = a +\n  b",
       {{7, Operand, NoToken}, {10, Operand, NoToken}}},
      // x = b&
      // + c
      {"NameBeforeMark",
       "x = b&\n+ c",
       {{4, Operand, NoToken},
        {5, End, token(Amp, 5, 6)},
        {6, End, token(Amp, 7, 7)}}},
      {"FormFeedBeforeBreak",
       "x = 1\f\ny\n",
       {{5, End, token(Eos, 6, 7)}, {8, End, token(Eos, 8, 9)}}},
      // #if A && B: the first "&" is the operator, the second an extra.
      {"PreprocessorAnd",
       "#if A && B",
       {{5, Lexical, NoToken},
        {6, Lexical, token(Amp, 6, 7)},
        {7, PreprocOperand, token(Amp, 7, 8)},
        {8, PreprocOperand, NoToken},
        {9, PreprocOperand, NoToken}}},
      // #if A & B: a zero-width "&" stands before the next operand.
      {"PreprocessorBitAnd",
       "#if A & B",
       {{6, Lexical, token(Amp, 6, 7)},
        {7, PreprocOperand, NoToken},
        {8, PreprocOperand, token(Amp, 8, 8)}}},
      {"StatementEndsAfterContinuedLine",
       "a = &\n b\n",
       {{4, Operand, token(Amp, 4, 5)},
        {5, Operand, NoToken},
        {7, Operand, token(Amp, 7, 7)},
        {8, End, token(Eos, 8, 9)}}},
  };
  return Cases;
}

class FortranScannerSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(FortranScannerSequence, Scans) {
  const SequenceCase &c = GetParam();
  ScannerInstance scanner;
  ScanSession session(scanner, c.Input);
  for (std::size_t i = 0; i < c.Steps.size(); ++i) {
    const Step &step = c.Steps[i];
    EXPECT_EQ(session.scanAt(step.At, step.Valid), step.Expected)
        << "step " << i << " at offset " << step.At;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FortranScannerSequence, testing::ValuesIn(sequenceCases()),
    [](const testing::TestParamInfo<SequenceCase> &info) {
      return std::string(info.param.Name);
    });

} // namespace
} // namespace talvo::grammar_test
