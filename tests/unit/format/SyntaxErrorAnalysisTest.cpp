// The analysis of a parse that is only asked for its syntax errors: the
// same errors, in the same order, as the full analysis finds, and the full
// analysis once it is completed.
#include "format/run/FormatMessageStreams.h"
#include "format/fixed-form/FixedFormConversion.h"
#include "format/parse/ParseDriver.h"
#include "format/fixed-form/PreprocessorConditionals.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace talvo::format {
namespace {

using ErrorTuple = std::tuple<uint64_t, uint64_t, SyntaxErrorKind>;

std::vector<ErrorTuple> errorsOf(const Editor &E) {
  std::vector<ErrorTuple> Errors;
  for (const SyntaxError &Error : E.getAnalysis().syntaxErrors)
    Errors.emplace_back(Error.begin, Error.end, Error.kind);
  return Errors;
}

class SyntaxErrorAnalysis : public testing::Test {
protected:
  std::optional<Editor> parse(llvm::StringRef Text, AnalysisDepth Depth) {
    return parseAndBuildEditor(
        {nullptr, llvm::MemoryBufferRef(Text, "t.f90"), {}}, Style, Streams,
        {}, {}, {}, Depth);
  }

  StyleConfig Style{StylePreset::Talvo, StyleLanguage::FortranFreeForm};
  FormatMessageStreams Streams{"talvo", ColorMode::Never, llvm::nulls(),
                               llvm::nulls()};
};

TEST_F(SyntaxErrorAnalysis, FindsTheErrorsOfTheFullAnalysis) {
  // An error node, labels too long, away from their statement and followed
  // by blanks, a line that goes on after its "&", a directive after code,
  // a first code line that starts with "&", and a literal that holds a
  // lone carriage return outside a continuation.
  const char *Texts[] = {
      "program p\n  print *, 'a\rb'\nend program\n",
      "program p\n  x = = 1\nend program\n",
      "123456 continue\n10\n  x = 1\n20   y = 2\nend\n",
      "x = 1 &\n  + 2 & y\nend\n",
      "subroutine s\n  x = 1 #define A 2\nend subroutine\n",
      "! lead\n& x = 1\nend\n",
      "do 10 i = 1, 2\n 10 continue\n 00000 continue\nend\n"};
  for (const char *Text : Texts) {
    std::optional<Editor> Full = parse(Text, AnalysisDepth::Full);
    std::optional<Editor> Errors =
        parse(Text, AnalysisDepth::SyntaxErrorsOnly);
    std::optional<Editor> Either =
        parse(Text, AnalysisDepth::FullWithoutErrors);
    ASSERT_TRUE(Full && Errors && Either) << Text;
    EXPECT_FALSE(Full->getAnalysis().syntaxErrors.empty()) << Text;
    EXPECT_EQ(errorsOf(*Errors), errorsOf(*Full)) << Text;
    EXPECT_EQ(errorsOf(*Either), errorsOf(*Full)) << Text;
  }
}

TEST_F(SyntaxErrorAnalysis, FullWithoutErrorsAnalysesOnlyAnErrorFreeTree) {
  // A tree with an error node gets the errors alone; one without, the full
  // analysis, also when a literal holds a lone carriage return, an error
  // that the tree does not show.
  const char *WithErrorNode = "program p\n  x = = 1\nend program\n";
  std::optional<Editor> Partial =
      parse(WithErrorNode, AnalysisDepth::FullWithoutErrors);
  ASSERT_TRUE(Partial);
  EXPECT_TRUE(Partial->getAnalysis().whitespaceKinds.empty());
  EXPECT_TRUE(Partial->getAnalysis().depthChanges.empty());

  for (const char *Text : {"program p\n  x = 1\nend program\n",
                           "program p\n  print *, 'a\rb'\nend program\n"}) {
    std::optional<Editor> Full = parse(Text, AnalysisDepth::Full);
    std::optional<Editor> Either =
        parse(Text, AnalysisDepth::FullWithoutErrors);
    ASSERT_TRUE(Full && Either) << Text;
    EXPECT_EQ(errorsOf(*Either), errorsOf(*Full)) << Text;
    EXPECT_FALSE(Either->getAnalysis().whitespaceKinds.empty()) << Text;
    EXPECT_EQ(Either->getAnalysis().whitespaceKinds,
              Full->getAnalysis().whitespaceKinds)
        << Text;
    EXPECT_EQ(Either->getAnalysis().depthChanges.size(),
              Full->getAnalysis().depthChanges.size())
        << Text;
  }
}

TEST_F(SyntaxErrorAnalysis, CompletedAnalysisIsTheFullOne) {
  const char *Text = "module m\ncontains\n  subroutine s(a)\n    real a\n"
                     "    ! talvo format off\n    a=1\n    ! talvo format on\n"
                     "    if (a .gt. 0) a = a + 1\n  end subroutine\nend module\n";
  std::optional<Editor> Full = parse(Text, AnalysisDepth::Full);
  std::optional<Editor> Completed =
      parse(Text, AnalysisDepth::SyntaxErrorsOnly);
  ASSERT_TRUE(Full && Completed);
  EXPECT_TRUE(Completed->getAnalysis().depthChanges.empty());
  completeAnalysis(*Completed, Style, {}, {}, {});
  const SyntaxTreeAnalysis &A = Full->getAnalysis();
  const SyntaxTreeAnalysis &B = Completed->getAnalysis();
  EXPECT_TRUE(B.syntaxErrors.empty());
  EXPECT_EQ(B.nodes.size(), A.nodes.size());
  EXPECT_FALSE(B.nodes.empty());
  EXPECT_EQ(B.excludedRanges, A.excludedRanges);
  EXPECT_EQ(B.programUnitRanges, A.programUnitRanges);
  EXPECT_EQ(B.operatorSpaceOffsets, A.operatorSpaceOffsets);
  EXPECT_EQ(B.whitespaceKinds, A.whitespaceKinds);
  ASSERT_EQ(B.depthChanges.size(), A.depthChanges.size());
  for (size_t I = 0; I < A.depthChanges.size(); ++I) {
    EXPECT_EQ(B.depthChanges[I].offset, A.depthChanges[I].offset);
    EXPECT_EQ(B.depthChanges[I].depth, A.depthChanges[I].depth);
  }
}

// The formatter parses a text whose conditional stands inside a statement,
// or whose branch holds a clause of a construct it did not open, with its
// first branches at once: the text as written never reads.
TEST_F(SyntaxErrorAnalysis, ConditionalInsideStatementNeverReads) {
  const std::pair<const char *, bool> Cases[] = {
      {"      CALL F(A,\n#if defined(X)\n     &  B,\n#endif\n     &  C)\n"
       "      END\n",
       true},
      {"      OPEN(UNIT=U,FILE=N\n#ifdef S\n     &  ,ACCESS='stream'\n#else\n"
       "     &  ,ACCESS='direct'\n#endif\n     &  )\n      END\n",
       true},
      {"call f(a, &\n#if defined(X)\n  b, &\n#endif\n  c)\nend\n", false},
      {"call f(a &\n#ifdef X\n  &, b &\n#endif\n  &)\nend\n", false},
      {"x = 'abc&\n#ifdef X\n&def'\nend\n", false},
      {"      IF (A) THEN\n      X = 1\n#ifdef Y\n      ELSE IF (B) THEN\n"
       "      X = 2\n#endif\n      ELSE\n      X = 3\n      END IF\n"
       "      END\n",
       true},
      {"if (a) then\n#ifdef Y\n  x = 1\nend if\n#else\n  x = 2\nend if\n"
       "#endif\nend\n",
       false},
      {"select case (i)\ncase (1)\n#ifdef Y\n  x = 1\nend select\n#else\n"
       "  x = 2\nend select\n#endif\nend\n",
       false},
      {"outer: if (a) then\n#ifdef Y\n  x = 1\nelse outer\n#endif\n"
       "end if outer\nend\n",
       false},
  };
  for (auto [Text, Fixed] : Cases) {
    ConversionOptions Options;
    Options.fixedForm = Fixed;
    ASSERT_TRUE(hasConditionalInsideStatement(Text, Options) ||
                hasConditionalAcrossClauses(Text, Options))
        << Text;
    StyleConfig Form{StylePreset::Talvo, Fixed
                                             ? StyleLanguage::FortranFixedForm
                                             : StyleLanguage::FortranFreeForm};
    llvm::MemoryBufferRef Source(Text, Fixed ? "t.F" : "t.F90");
    ConvertedSource Converted = convertSourceForParsing(Source, Options);
    std::optional<Editor> Parsed = parseAndBuildEditor(
        {Fixed ? std::move(Converted.buffer) : nullptr, Source, {}}, Form,
        Streams, {}, {}, {}, AnalysisDepth::SyntaxErrorsOnly);
    ASSERT_TRUE(Parsed);
    EXPECT_FALSE(Parsed->getAnalysis().syntaxErrors.empty()) << Text;
  }
}

} // namespace
} // namespace talvo::format
