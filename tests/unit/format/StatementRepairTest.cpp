// Statement repair: the rewrites that let the grammar read a fixed-form
// statement the way compilers do, the undo edits that bring the source
// back, and the offsets that move with the rewrites.
#include "format/fixed-form/FixedFormConversion.h"
#include "format/fixed-form/StatementRepair.h"
#include "UndoEdits.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

ConvertedSource convert(llvm::StringRef Source) {
  ConversionOptions Options;
  Options.fixedForm = true;
  return convertSourceForParsing(llvm::MemoryBufferRef(Source, "x.f"),
                                 Options);
}

// A code line whose continuation line goes on with a name or number in
// column 7 ends in " &" after a name or number of its own ("AB &" and "&CD"
// on the next line), so that the grammar does not read the two as one
// free-form name that a continuation splits; a repair leaves that blank.
struct RepairCase {
  const char *Name;
  const char *Source;
  /// The error is at the first occurrence of this text.
  const char *ErrorAt;
  /// The converted text after the first repair; null when there is none.
  const char *Repaired;
};

TEST(StatementRepair, FirstRepairOfAStatement) {
  const RepairCase Cases[] = {
      {"literal split before its point",
       "      T = A+3\n     &  .84D+0*B\n", ".84", "      T = A+&\n     &  3.84D+0*B\n"},
      {"literal split at the exponent's sign", "      T = 3.0D\n     &  +0*B\n",
       "+0", "      T = &\n     &  3.0D+0*B\n"},
      {"literal split after the sign", "      T = 3.0D+\n     &  1*B\n", "1*",
       "      T = &\n     &  3.0D+1*B\n"},
      {"literal split inside the exponent", "      T = 3.0D+1\n     &  2*B\n",
       "2*", "      T = &\n     &  3.0D+12*B\n"},
      {"literal after a dotted operator", "      L = A.EQ.1D\n     &  +0\n",
       "+0", "      L = A.EQ.&\n     &  1D+0\n"},
      {"power operator", "      T = B*\n     &  *2\n", "*2",
       "      T = B&\n     &  **2\n"},
      {"every split at once", "      T = AB\n     &C+1.\n     &5\n", "C+",
       "      T =  &\n     &ABC+&\n     &1.5\n"},
      {"a name over three lines", "      T = AB\n     &CD\n     &EF\n", "EF",
       "      T =  &\n     & &\n     &ABCDEF\n"},
      {"name split next to a literal", "      N = 'A B' // NA\n     &ME\n",
       "ME", "      N = 'A B' //  &\n     &NAME\n"},
      {"blanks in a name, not in a literal",
       "      PRINT *, 'A B', FOUT IERR\n", "IERR",
       "      PRINT *, 'A B', FOUTIERR\n"},
      {"a name ending in an exponent letter is no literal",
       "      X = ABD\n     &  +1\n", "+1", nullptr},
      {"a keyword is never joined to the next word",
       "      SUBROUTINE S(K)\n", "S(", nullptr},
      {"nor two keywords and a name", "      END SUBROUTINE S\n", "S\n",
       nullptr},
      {"a name after EXTERNAL is joined", "      EXTERNAL  REAL     ETIME\n",
       "ETIME", "      EXTERNAL  REALETIME\n"},
      {"nor a type's length and a keyword",
       "      CHARACTER*8 FUNCTION F(X)\n", "F(", nullptr},
      {"nor a type's kind and a keyword",
       "      INTEGER (KIND=8) RECURSIVE FUNCTION F(X)\n", "F(", nullptr},
      {"a name after a type's length is joined", "      REAL*8 FOUT IERR\n",
       "IERR", "      REAL*8 FOUTIERR\n"},
      {"an assignment's name that begins like a go to is joined",
       "      GO TO(1) = 3\n", "(1)", "      GOTO(1) = 3\n"},
      {"an assignment's name that begins like a call is joined",
       "      CALL X = 1\n", "X =", "      CALLX = 1\n"},
      {"nor a do loop's control", "      DO 10, I = 1, N\n", "I =", nullptr},
      {"Hollerith constant", "      CALL F(4HA BC, X Y)\n", "Y)", nullptr},
      {"FORMAT descriptors", "  10  FORMAT(I 3)\n", "3)", nullptr},
  };
  for (const RepairCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    ConvertedSource Converted = convert(C.Source);
    std::string Text = Converted.buffer->getBuffer().str();
    size_t Error = Text.find(C.ErrorAt);
    ASSERT_NE(Error, std::string::npos);
    std::vector<StatementRepair> Repairs = findStatementRepairs(Text, Error);
    if (!C.Repaired) {
      EXPECT_TRUE(Repairs.empty());
      continue;
    }
    ASSERT_FALSE(Repairs.empty());
    ASSERT_TRUE(applyStatementRepair(Text, Converted, Repairs.front()));
    EXPECT_EQ(Text, C.Repaired);
    EXPECT_EQ(applyUndoEdits(Text, Converted.undoEdits), C.Source);
  }
}

TEST(StatementRepair, LaterRepairs) {
  // One split after another when all of them at once do not help, then
  // the blanks between names.
  ConvertedSource Converted =
      convert("      CALL F(AB\n     &C, X Y + 1.\n     &5)\n");
  std::string Text = Converted.buffer->getBuffer().str();
  std::vector<StatementRepair> Repairs =
      findStatementRepairs(Text, Text.find("C,"));
  ASSERT_EQ(Repairs.size(), 4u);
  EXPECT_EQ(Repairs[0].size(), 4u);
  ASSERT_EQ(Repairs[1].size(), 2u);
  EXPECT_EQ(Repairs[1][1].text, "AB");
  ASSERT_EQ(Repairs[2].size(), 2u);
  EXPECT_EQ(Repairs[2][1].text, "1.");
  // "X Y", never "CALL F".
  ASSERT_EQ(Repairs[3].size(), 1u);
  EXPECT_EQ(Repairs[3][0].begin, Text.find("X Y") + 1);
  EXPECT_FALSE(joinsBlanks(Repairs[2]));
  EXPECT_TRUE(joinsBlanks(Repairs[3]));
  EXPECT_FALSE(joinsKeyword(Text, Repairs[3]));
}

// Code that writes lines of full length splits a token at column 72 with
// its rest in column 7: such statements are repaired before any parse.
TEST(StatementRepair, SplitsAtTheLineLength) {
  // A statement field of 66 characters ends in column 72 with \p Tail.
  auto Ending = [](llvm::StringRef Tail) {
    return "      X = " + std::string(61 - Tail.size(), 'A') + "+" +
           Tail.str();
  };
  std::string Full = Ending("B");
  ASSERT_EQ(Full.size(), 72u);
  struct Case {
    const char *Name;
    std::string Source;
    /// The continuation lines (their code) that the splits point at.
    std::vector<const char *> At;
  };
  const Case Cases[] = {
      {"a name split at column 72", Full + "\n     &C\n", {"C\n"}},
      {"the rest after a blank is a token of its own",
       Full + "\n     & C\n", {}},
      {"a shorter line parts two tokens", "      X = AB\n     &C\n", {}},
      {"two splits of one statement name it once",
       Full + "\n     &" + std::string(65, 'C') + "D\n     &E\n", {"CCC"}},
      {"one a statement, a comment line between",
       Full + "\nC comment\n     &C\n" + Full + "\n     &D\n",
       {"C\n", "D\n"}},
      {"an operator ends the line", Ending("B+") + "\n     &C\n", {}},
      {"a keyword ends the line", Ending("F(1)) CALL") + "\n     &G(X)\n",
       {}},
      {"a number split", Ending("1") + "\n     &0\n", {"0\n"}},
      {"a real literal split at its point", Ending("6.") + "\n     &0d0\n",
       {"0d0"}},
      {"a real literal split before its exponent",
       Ending("6.0") + "\n     &d0\n", {"d0"}},
      {"the digits of a name", Ending("H1") + "\n     &0\n", {"0\n"}},
      {"a number before a name", Ending("1") + "\n     &X\n", {}},
      {"a dotted operator ends the line", Ending("B.NE.") + "\n     &16\n",
       {}},
      {"a dotted operator split", Ending("B.AN") + "\n     &D.C\n",
       {"D.C"}},
      {"a literal split inside its exponent", Ending("1.5D") + "\n     &0\n",
       {}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    ConvertedSource Converted = convert(C.Source);
    llvm::StringRef Text = Converted.buffer->getBuffer();
    std::vector<uint64_t> Expected;
    uint64_t From = 0;
    for (const char *At : C.At) {
      // The code of a continuation line starts after its "&" in column 6.
      size_t Found = Text.find(llvm::StringRef("\n     &").str() + At, From);
      ASSERT_NE(Found, llvm::StringRef::npos);
      Expected.push_back(Found + 7);
      From = Found + 1;
    }
    EXPECT_EQ(findLineLengthSplits(Text, 72), Expected);
  }
}

TEST(StatementRepair, JoinsNextToAKeyword) {
  // Whether joined blanks touch a word that may be a keyword, on either
  // side: such a statement may read as another one.
  const std::pair<const char *, bool> Cases[] = {
      {"      FOUT IERR = 1\n", false},
      {"      IF (X) CALL F\n", true},
      {"      X = A THEN\n", true},
      {"      X = A B\n", false},
  };
  for (auto [Source, Keyword] : Cases) {
    SCOPED_TRACE(Source);
    ConvertedSource Converted = convert(Source);
    std::string Text = Converted.buffer->getBuffer().str();
    std::vector<StatementRepair> Repairs =
        findStatementRepairs(Text, Text.find_last_of(' ') + 1);
    ASSERT_FALSE(Repairs.empty());
    ASSERT_TRUE(joinsBlanks(Repairs.front()));
    EXPECT_EQ(joinsKeyword(Text, Repairs.front()), Keyword);
  }
}

TEST(StatementRepair, RepairsOfSeveralStatementsGoTogether) {
  const char *Source = "C head\n"
                       "      X = 1.0D\n"
                       "     &  +0\n"
                       "      Y = 2\n"
                       "\tZ = A*\n"
                       "\t1*2\n";
  ConvertedSource Converted = convert(Source);
  std::string Text = Converted.buffer->getBuffer().str();
  StatementRepair Together;
  for (const char *At : {"+0", "*2"}) {
    std::vector<StatementRepair> Repairs =
        findStatementRepairs(Text, Text.find(At));
    ASSERT_FALSE(Repairs.empty());
    Together.append(Repairs.front().begin(), Repairs.front().end());
  }
  // The statement after the first one, comment lines skipped, and none
  // after the last.
  EXPECT_EQ(findNextConvertedStatement(Text, Text.find("X")),
            Text.find("      Y"));
  EXPECT_EQ(findNextConvertedStatement(Text, 0), Text.find("      X"));
  EXPECT_EQ(findNextConvertedStatement(Text, Text.find("*2")), std::nullopt);
  UndoEditIndex Undos(Converted.undoEdits);
  EXPECT_FALSE(Undos.overlaps(Together));
  // A candidate is parsed before its repairs are kept: its text and the
  // places of the undo edits are those that keeping them gives.
  std::unique_ptr<llvm::MemoryBuffer> Candidate =
      rewriteConvertedText(Text, Together, "x.f");
  std::vector<std::pair<uint64_t, uint64_t>> Moved;
  for (const TextEdit &Edit : Converted.undoEdits)
    Moved.push_back(mapRangeThroughRepair(Together, Edit.begin, Edit.end));
  ASSERT_TRUE(applyStatementRepair(Text, Converted, Together));
  EXPECT_EQ(Candidate->getBuffer(), Text);
  EXPECT_EQ(Candidate->getBufferIdentifier(), "x.f");
  ASSERT_GT(Converted.undoEdits.size(), Moved.size());
  for (size_t I = 0; I < Moved.size(); ++I)
    EXPECT_EQ(Moved[I], std::make_pair(uint64_t(Converted.undoEdits[I].begin),
                                       uint64_t(Converted.undoEdits[I].end)));
  EXPECT_EQ(Text, "! head\n"
                  "      X = &\n"
                  "     &  1.0D+0\n"
                  "      Y = 2\n"
                  "      Z = A&\n"
                  "     &**2\n");
  EXPECT_EQ(applyUndoEdits(Text, Converted.undoEdits), Source);
  // The line mappings still cover the text without gap, each line's from
  // its start (a tab-formatted line has a second one for its statement).
  const std::vector<LineMapping> &Mappings = Converted.lineMappings;
  size_t AtLineStarts = 0;
  for (size_t I = 0; I + 1 < Mappings.size(); ++I) {
    EXPECT_EQ(Mappings[I].convertedEnd, Mappings[I + 1].convertedBegin);
    uint64_t Begin = Mappings[I].convertedBegin;
    AtLineStarts += Begin == 0 || Text[Begin - 1] == '\n';
  }
  EXPECT_EQ(AtLineStarts, 6u);
  EXPECT_EQ(Mappings.back().convertedBegin, Text.size());
  // A rewrite inside an undo edit is refused, and nothing changes.
  std::string Before = Text;
  TextRewrite IntoLabel{Before.find("Z") - 3, Before.find("Z") - 2, ""};
  EXPECT_FALSE(applyStatementRepair(Text, Converted, IntoLabel));
  EXPECT_EQ(Text, Before);
}

} // namespace
} // namespace talvo::format
