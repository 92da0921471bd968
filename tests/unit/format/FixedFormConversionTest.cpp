// Fixed-form conversion: the text the grammar parses, the undo edits that
// bring the written text back to the source layout, the seed errors, the
// offset map, and the check for code pushed past the column limit.
#include "format/text/CommentDirective.h"
#include "format/fixed-form/FixedFormConversion.h"
#include "format/fixed-form/FixedFormLiterals.h"
#include "format/fixed-form/PreprocessorConditionals.h"
#include "format/fixed-form/WrittenLineChecks.h"
#include "UndoEdits.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

// Runs small Fortran sources through the conversion that prepares them for parsing and compares
// the converted text, the restored text, the errors and the offset map. convertSourceForParsing
// returns these together, and undo() applies the undo edits to the converted buffer to get the
// text that is written when no rule acts. Other tests call helpers on plain text that look for
// code past the column limit, for preprocessor conditionals that cut through statements or
// constructs, and for comment directives. A limit of 0 leaves the limit flag off.
ConversionOptions fixedForm(uint32_t Limit) {
  ConversionOptions Options;
  Options.fixedForm = true;
  Options.columnLimit = Limit;
  Options.columnLimitSet = Limit != 0;
  return Options;
}

/// The converted text with its undo edits applied, as the written file
/// reads when no rule changed anything.
std::string undo(const ConvertedSource &Converted) {
  // The undo edits' offsets count in the converted text, so they are applied to that and not to
  // the source.
  return applyUndoEdits(Converted.buffer->getBuffer(), Converted.undoEdits);
}

struct ConversionCase {
  const char *Name;
  const char *Source;
  uint32_t Limit;
  const char *Converted;
  /// The written text when no rule edits; the source when null.
  const char *Written;
};

// The rows cover two promises: the converted text has the layout the grammar reads, and undoing
// the conversion gives back the source. Rows with a Written text of their own are those where the
// conversion leaves a lasting change, such as text past the limit that stays a comment.
TEST(FixedFormConversion, ConvertsAndRestores) {
  // With a limit, the continuation mark goes just past it: for 20 the code ends in column 11, nine
  // blanks follow and the ampersand stands in column 21. Without one it follows the code directly.
  // Overflow gets an exclamation mark and a blank in front, after column 11 when the limit is 11,
  // but behind an open literal it is cut and put back by the undo. DOWHILE(1) = 2 is an assignment
  // and keeps its spelling, even when the equals sign stands on the next line. Blanks are closed
  // up in real literals, not in the integer 1 2.
  const ConversionCase Cases[] = {
      {"comment characters", "C note\n* star\n      X = 1\n", 0,
       "! note\n! star\n      X = 1\n", nullptr},
      {"last line without line end", "      END", 0, "      END", nullptr},
      {"continuation without limit", "      X = 1 +  ! c\n     12\n", 0,
       "      X = 1 +&  ! c\n     &2\n", nullptr},
      {"continuation with limit", "      X = 1 ! c\n     +  + 2\n", 20,
       "      X = 1         & ! c\n     &  + 2\n", nullptr},
      {"bang inside a literal", "      X = '!' ! NOTE\n     & // 'a'\n", 0,
       "      X = '!'& ! NOTE\n     & // 'a'\n", nullptr},
      {"column 6 zero starts a statement", "      X = 1\n     0Y = 2.\n", 0,
       "      X = 1\n      Y = 2.\n", nullptr},
      {"debug line", "D     X = 1\n", 0, "      X = 1\n", nullptr},
      {"tab form", "\tX = 1 +\n\t1 2\n10\tCONTINUE\n", 0,
       "      X = 1 +&\n     & 2\n10    CONTINUE\n", nullptr},
      {"overflow becomes a comment", "      X = 1     00010\n", 11,
       "      X = 1!      00010\n", "      X = 1!      00010\n"},
      {"blank line with overflow", "          SEQ1\n", 8,
       "        !   SEQ1\n", "        !   SEQ1\n"},
      {"open literal keeps its overflow", "      X = 'ab  SEQ\n", 14,
       "      X = 'ab \n", nullptr},
      {"directive continuation", "c$omp parallel\nc$omp& private(x)\n", 0,
       "!$omp parallel&\n!$omp& private(x)\n",
       "!$omp parallel\n!$omp& private(x)\n"},
      {"crlf line ends", "C a\r\n      END\r\n", 0, "! a\r\n      END\r\n",
       nullptr},
      {"DO run together with WHILE",
       "   10 DOWHILE (I.LT.3)\n      DOWHILE(1) = 2\n      DOWHILE(1)\n     &  = 2\n",
       0,
       "   10 DO WHILE (I.LT.3)\n      DOWHILE(1) = 2\n      DOWHILE(1)&\n     &  = 2\n",
       nullptr},
      {"digit groups of a real literal",
       "      DATA A, B /+.70710 67811 8 D+0, 1.5 25/, I /1 2/\n", 0,
       "      DATA A, B /+.70710678118D+0, 1.525/, I /1 2/\n", nullptr},
  };
  for (const ConversionCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    ConvertedSource Converted = convertSourceForParsing(
        llvm::MemoryBufferRef(C.Source, "x.f"), fixedForm(C.Limit));
    // Fatal, as the buffer is read next.
    ASSERT_EQ(Converted.status, 0u);
    EXPECT_EQ(Converted.buffer->getBuffer(), C.Converted);
    EXPECT_EQ(Converted.buffer->getBufferIdentifier(), "x.f");
    // A null Written asks for the source back byte for byte.
    EXPECT_EQ(undo(Converted), C.Written ? C.Written : C.Source);
  }
}

TEST(FixedFormConversion, PreprocessorGroups) {
  ConversionOptions Options = fixedForm(0);
  // An #endif with no open group gives status 1, whereas the stray #else below, after its group
  // has closed, still gives 0.
  EXPECT_EQ(convertSourceForParsing(
                llvm::MemoryBufferRef("#endif\n", "x.f"), Options)
                .status,
            1u);
  EXPECT_EQ(convertSourceForParsing(
                llvm::MemoryBufferRef("#if A\n#endif\n#else\n", "x.f"),
                Options)
                .status,
            0u);

  // The word is also found inside a longer name, so the group on MYDEBUG is ignored while the one
  // on OTHER stays.
  Options.ignoredDirectives = {"DEBUG"};
  const char *Source =
      "#ifdef MYDEBUG\n      X = 1\n#elif B\n#else\n#endif\n#ifdef OTHER\n#endif\n";
  ConvertedSource Converted =
      convertSourceForParsing(llvm::MemoryBufferRef(Source, "x.f"), Options);
  // The #ifdef, #else and #endif of the ignored group are commented out, but its #elif is not;
  // that makes the three undo edits checked below.
  EXPECT_EQ(Converted.buffer->getBuffer(),
            "!#ifdef MYDEBUG\n      X = 1\n#elif B\n!#else\n!#endif\n"
            "#ifdef OTHER\n#endif\n");
  ASSERT_EQ(Converted.undoEdits.size(), 3u);
  for (const TextEdit &E : Converted.undoEdits)
    EXPECT_EQ(E.kind, EditKind::UndoCommentedPreprocessorDirective);
  EXPECT_EQ(undo(Converted), Source);

  // Free form: only the ignored groups' directive lines change.
  Options.fixedForm = false;
  // The C in column 1 would start a comment in fixed form; here it is a variable and the line
  // stays as written.
  Converted = convertSourceForParsing(
      llvm::MemoryBufferRef("#ifdef DEBUG\nC = 1\n#endif\n", "x.f90"),
      Options);
  EXPECT_EQ(Converted.buffer->getBuffer(), "!#ifdef DEBUG\nC = 1\n!#endif\n");
}

/// The lines of \p Source the parse sees: "1" for each visible line, "0"
/// for each hidden one.
std::string visibleLines(const char *Source, const ConversionOptions &Options) {
  std::string Seen;
  // One character for each line in order, so a position in the result is a line number counted
  // from 1.
  for (const SourceLine &Line : scanSourceLines(Source, Options).lines)
    Seen += Line.hidden ? '0' : '1';
  return Seen;
}

TEST(FixedFormConversion, FirstOrLastBranches) {
  // Lines: #if, a, #elif, b, #else, c, #endif, #ifdef, d, #elif, e, #endif,
  // f, and a nested conditional inside the last branch of an outer one.
  const char *Source = "#if A\n      A=1\n#elif B\n      B=1\n#else\n"
                       "      C=1\n#endif\n#ifdef D\n      D=1\n#elif E\n"
                       "      E=1\n#endif\n      F=1\n#ifdef G\n#else\n"
                       "#ifdef H\n      H=1\n#else\n      I=1\n#endif\n"
                       "#endif\n";
  ConversionOptions Options = fixedForm(0);
  Options.hideAlternativeBranches = true;
  EXPECT_EQ(visibleLines(Source, Options), "010000001000100000000");
  // The last branches: that of each #else; a conditional without one
  // (#ifdef D ... #elif E) is hidden whole.
  findLastBranches(Source, Options);
  EXPECT_EQ(Options.hiddenGroups, std::vector<uint32_t>({8}));
  EXPECT_EQ(visibleLines(Source, Options), "000001000000100000100");
}

TEST(FixedFormConversion, SeedErrorsAndColumnLimitFlag) {
  ConvertedSource Open = convertSourceForParsing(
      llvm::MemoryBufferRef("      X = 'abc\n", "x.f"), fixedForm(72));
  ASSERT_EQ(Open.seedErrors.size(), 1u);
  EXPECT_EQ(Open.seedErrors[0].kind, SyntaxErrorKind::MultilineString);
  // The error covers the whole statement: it begins at the X, offset 6, and not at the quote at
  // offset 10, and ends at 14, before the line break.
  EXPECT_EQ(Open.seedErrors[0].begin, 6u);
  EXPECT_EQ(Open.seedErrors[0].end, 14u);

  // Long comment lines are no reason to ask for an explicit limit; code is.
  std::string LongComment = "C" + std::string(80, 'x') + "\n";
  EXPECT_FALSE(convertSourceForParsing(
                   llvm::MemoryBufferRef(LongComment, "x.f"), fixedForm(72))
                   .beyondColumnLimit);
  // The Y stands in column 82, past the limit of 72.
  std::string LongCode = "      X = 1" + std::string(70, ' ') + "Y\n";
  EXPECT_TRUE(convertSourceForParsing(llvm::MemoryBufferRef(LongCode, "x.f"),
                                      fixedForm(72))
                  .beyondColumnLimit);
}

TEST(FixedFormConversion, MapsOffsetsBack) {
  ConvertedSource Converted = convertSourceForParsing(
      llvm::MemoryBufferRef("\tX = 1\n      Y = 2\n", "x.f"), fixedForm(0));
  // "      X = 1\n" stands for "\tX = 1\n": the tab for columns 1 to 6,
  // the statement keeps its characters.
  EXPECT_EQ(mapConvertedOffset(0, Converted.lineMappings), 0u);
  // Six blanks stand for the one tab, so offsets 0 to 5 all map to byte 0. From the X on, an
  // offset is 5 more than in the source: 6 maps to 1 and 10 to 5.
  EXPECT_EQ(mapConvertedOffset(5, Converted.lineMappings), 0u);
  EXPECT_EQ(mapConvertedOffset(6, Converted.lineMappings), 1u);
  EXPECT_EQ(mapConvertedOffset(10, Converted.lineMappings), 5u);
  // The first line takes 12 bytes converted and 7 in the source, so its successor starts at those
  // offsets.
  EXPECT_EQ(mapConvertedOffset(12, Converted.lineMappings), 7u);
  // Offsets past a source line's end are held at its last byte.
  ConvertedSource Long = convertSourceForParsing(
      llvm::MemoryBufferRef("      X = 1 +\n     &2\n", "x.f"), fixedForm(20));
  // Offset 20 is the ampersand added in column 21. The source line has 13 characters, so the
  // offset is held at its line break, byte 13.
  EXPECT_EQ(mapConvertedOffset(20, Long.lineMappings), 13u);
  // Past the end, offsets keep their distance from the end.
  EXPECT_EQ(mapConvertedOffset(999, Converted.lineMappings), 994u);
}

TEST(FixedFormConversion, LiteralsAndComments) {
  // The first exclamation mark, at offset 5, is inside the literal; the one at 8 starts the
  // comment.
  EXPECT_EQ(findInlineComment("X = '!' ! NOTE"), 8u);
  // A doubled quote stays inside its literal, so the scan must not take the second one as a new
  // opening.
  EXPECT_EQ(findInlineComment("X = 'it''s' // \"!\""), std::nullopt);
  EXPECT_TRUE(endsInOpenString("X = 'abc"));
  EXPECT_FALSE(endsInOpenString("X = 'a''b' // \"c\"\"d\""));
}

TEST(FixedFormConversion, FindsCodePastTheLimit) {
  ConversionOptions Options = fixedForm(20);
  const char *Source = "      X = 1\n";
  // The comment starts in column 17 and runs past 20, but comment text does not count as code.
  EXPECT_EQ(findCodeBeyondColumnLimit("      X = 1     ! comment\n", Source,
                                      Options),
            std::nullopt);
  // The Y stands in column 23. The answer is the number of the first such line, counted from 1
  // with the comment line included.
  EXPECT_EQ(findCodeBeyondColumnLimit("C\n      X = 1 + 2 + 3 + Y\n", Source,
                                      Options),
            2u);
  // A literal holding "!" past the limit is code, not a comment.
  EXPECT_EQ(
      findCodeBeyondColumnLimit("      X = 'abcdefgh !'\n", Source, Options),
      1u);
  // A line already like that in the source was read that way before.
  EXPECT_EQ(findCodeBeyondColumnLimit("      X = 'ab  SEQ...\n",
                                      "      X = 'ab  SEQ...\n", Options),
            std::nullopt);
  // Every such line, in order.
  const char *Two = "      X = 1 + 2 + 3 + Y\n      Z = 1\n"
                    "      X = 1 + 2 + 3 + Z\n      W = 1 + 2 + 3 + W\n";
  EXPECT_EQ(findLinesBeyondColumnLimit(Two, Source, Options),
            (std::vector<uint32_t>{1, 3, 4}));
}

TEST(FixedFormConversion, TrimsAndFindsCodePastTheLimitInOneScan) {
  // The one scan answers what trimming and then searching answer: blanks
  // past the limit are no code, and a trimmed line is looked for in the
  // source as it is written.
  ConversionOptions Options = fixedForm(20);
  const char *Source = "      X = 'abcdefgh !'\n      Y = 1 + 2 + 3 + Y\n";
  // The second text repeats both long lines of the source with blanks added, so they are
  // recognised only once trimmed. In the third, blanks may belong to a value: the literal goes on
  // in the next line, and 8H takes the eight characters that follow, AB and six blanks.
  for (const char *Formatted :
       {"      X = 1                 \n      Z = 2\t\n",
        "      X = 'abcdefgh !'   \n      Y = 1 + 2 + 3 + Y  \n"
        "      W = 1 + 2 + 3 + W \n",
        "      X = 'open   \n     &close'   \n      8HAB      \n",
        "#endif\n      X = 1 + 2 + 3 + X    \n"}) {
    // The two separate steps give the reference answer; the search gets the trimmed text.
    std::string Trimmed = removeTrailingStatementBlanks(Formatted, Options);
    std::vector<uint32_t> Lines =
        findLinesBeyondColumnLimit(Trimmed, Source, Options);
    // The combined function edits its argument, so it works on a copy.
    std::string InPlace = Formatted;
    EXPECT_EQ(removeTrailingStatementBlanksAndFindLinesBeyond(InPlace, Source,
                                                              Options),
              Lines)
        << Formatted;
    EXPECT_EQ(InPlace, Trimmed) << Formatted;
  }
}

// A conditional counts as inside when it separates a line from its continuation, whether that
// shows in column 6 or by an ampersand in free form.
TEST(FixedFormConversion, FindsConditionalsInsideStatements) {
  struct Case {
    const char *Name;
    bool FixedForm;
    const char *Source;
    bool Inside;
  };
  // Comment and blank lines between a line and its continuation do not hide the split, and a
  // #define in the same place is no conditional. In the #else row the continuation comes after
  // #endif, so the statement begun in a branch ends outside it. In free form an ampersand inside a
  // comment or a literal continues nothing.
  const Case Cases[] = {
      {"fixed, between a line and its continuation", true,
       "      CALL F(A,\n#if defined(X)\n     &  B,\n#endif\n     &  C)\n",
       true},
      {"fixed, comment lines around the directive", true,
       "      CALL F(A,\nC note\n#ifdef X\n\n     &  B)\n#endif\n", true},
      {"fixed, #else between", true,
       "#ifdef X\n      CALL F(A,\n#else\n      CALL G(A,\n#endif\n"
       "     &  B)\n",
       true},
      {"fixed, between statements", true,
       "      X = 1\n#ifdef X\n      Y = 2\n#endif\n      Z = 3\n", false},
      {"fixed, a definition inside", true,
       "      CALL F(A,\n#define Y 1\n     &  B)\n", false},
      {"fixed, a comment directive line between", true,
       "      X = 1\n#ifdef X\nC$OMP BARRIER\n     &  \n#endif\n", false},
      {"free, after a continued line", false,
       "call f(a, &\n#if defined(X)\n  b, &\n#endif\n  c)\n", true},
      {"free, before a continuation", false,
       "call f(a &\n  , b\n#ifdef X\n  &, c\n#endif\n  )\n", true},
      {"free, an ampersand in a trailing comment", false,
       "x = 1 ! a & b\n#ifdef X\ny = 2\n#endif\n", false},
      {"free, an ampersand in a literal", false,
       "x = '&'\n#ifdef X\ny = 2\n#endif\n", false},
      {"free, between statements", false,
       "x = 1\n#ifdef X\ny = 2\n#else\ny = 3\n#endif\n", false},
      // The last line may lack its line end.
      {"free, a directive on the last line", false, "\n#i", false},
      {"free, a continuation on the last line", false,
       "x = (1 &\n#ifdef X\n  &+ 2)", true},
      {"fixed, a directive on the last line", true, "      X = 1\n#endif",
       false},
  };
  for (const Case &C : Cases) {
    ConversionOptions Options;
    Options.fixedForm = C.FixedForm;
    EXPECT_EQ(hasConditionalInsideStatement(C.Source, Options), C.Inside)
        << C.Name;
  }
}

// A conditional cuts across clauses when one of its branches holds an else or an end that belongs
// to a construct opened outside that branch.
TEST(FixedFormConversion, ConditionalAcrossClauses) {
  struct Case {
    const char *Name;
    bool FixedForm;
    const char *Source;
    bool Across;
  };
  // A construct opened and closed within one branch is fine, also when its THEN stands on a
  // continuation line. Keywords are judged by the whole statement: CASE(1) = 2 and ELSE = 2 are
  // assignments, and IF (A) X = 1 opens nothing. Where both branches open an if and the else
  // follows #endif, the answer is false, since neither branch holds that else.
  const Case Cases[] = {
      {"fixed, a branch starts with else if", true,
       "      IF (A) THEN\n      X = 1\n#ifdef Y\n      ELSE IF (B) THEN\n"
       "      X = 2\n#endif\n      ELSE\n      X = 3\n      END IF\n",
       true},
      {"fixed, then on a continuation line", true,
       "#ifdef Y\n      IF (A)\n     &  THEN\n      X = 1\n      ELSE\n"
       "      X = 2\n      END IF\n#endif\n",
       false},
      {"fixed, a branch ends the construct", true,
       "      IF (A) THEN\n#ifdef Y\n      X = 1\n      END IF\n#else\n"
       "      X = 2\n      END IF\n#endif\n",
       true},
      {"fixed, an array named case", true,
       "#ifdef Y\n      CASE(1) = 2\n#endif\n", false},
      {"fixed, a one-line if", true,
       "#ifdef Y\n      IF (A) X = 1\n      ELSE = 2\n#endif\n", false},
      {"free, a case of an outer select, which the grammar reads", false,
       "select case (i)\ncase (1)\n#ifdef Y\n  x = 1\ncase (2)\n#endif\n"
       "  x = 2\nend select\n",
       false},
      {"free, a branch ends an outer select", false,
       "select case (i)\ncase (1)\n#ifdef Y\n  x = 1\nend select\n#else\n"
       "  x = 2\nend select\n#endif\n",
       true},
      {"free, else with the construct's name", false,
       "outer: if (a) then\n#ifdef Y\n  x = 1\nelse outer\n#endif\n"
       "end if outer\n",
       true},
      {"free, a select inside the branch", false,
       "#ifdef Y\nselect case (i)\ncase (1)\n  x = 1\nend select\n#endif\n",
       false},
      {"free, a named construct and a label", false,
       "#ifdef Y\nouter: if (a) then\n10 x = 1\nelse outer\nend if outer\n"
       "#endif\n",
       false},
      {"free, an else in a comment", false,
       "if (a) then\n#ifdef Y\n  x = 1 ! else\n#endif\nend if\n", false},
      {"free, the branch's own else after a continued if", false,
       "#if defined(Y)\nif (a .and. &\n    b) then\n  x = 1\nelse\n  x = 2\n"
       "end if\n#endif\n",
       false},
      {"free, an else after the group", false,
       "#ifdef Y\nif (a) then\n#else\nif (b) then\n#endif\n  x = 1\nelse\n"
       "  x = 2\nend if\n",
       false},
  };
  for (const Case &C : Cases) {
    ConversionOptions Options;
    Options.fixedForm = C.FixedForm;
    EXPECT_EQ(hasConditionalAcrossClauses(C.Source, Options), C.Across)
        << C.Name;
  }
}

struct DirectiveCase {
  const char *Comment;
  bool FreeForm;
  const char *Prefix; // null: no match
};

TEST(CommentDirective, BuiltInPrefixes) {
  // Prefixes match in either case and are reported in lower case. The word must end where the
  // sentinel ends, so !$ompx gives nothing. In fixed form the bare sentinel may carry a label: in
  // !$12  x = 1 the statement starts in column 7, while in c$12x the x falls among the label
  // columns and there is no match. A leading c counts only in fixed form.
  const DirectiveCase Cases[] = {
      {"!$omp parallel", true, "$omp"},   {"!$OMP PARALLEL", true, "$omp"},
      {"!$ompx", true, nullptr},          {"!$ x = 1", true, "$"},
      {"!$", true, "$"},                  {"!$omp", true, nullptr},
      {"c$omp parallel", false, "$omp"},  {"*$omp parallel", false, "$omp"},
      {"c$    x", false, "$"},            {"c$   x", false, "$"},
      {"!$12  x = 1", false, "$"},        {"c$12x", false, nullptr},
      {"cdir$ ivdep", false, "dir$"},     {"c$omp parallel", true, nullptr},
      // Lines that end inside the sentinel's label field.
      {"C$cD", false, nullptr},           {"c$1", false, nullptr},
  };
  for (const DirectiveCase &C : Cases) {
    std::optional<DirectiveMatch> Match =
        matchCommentDirective(C.Comment, {}, C.FreeForm, {});
    // Checks that a match is present exactly when a prefix is expected; the prefix itself is
    // compared only then.
    ASSERT_EQ(Match.has_value(), C.Prefix != nullptr) << C.Comment;
    if (Match) {
      EXPECT_EQ(Match->prefix, C.Prefix) << C.Comment;
    }
  }
  // The same prefix is passed in both lists, and the match is reported as disabled, so that list
  // takes precedence.
  std::vector<std::string> Both{"$x"};
  std::optional<DirectiveMatch> Match =
      matchCommentDirective("!$x y", Both, true, Both);
  ASSERT_TRUE(Match);
  EXPECT_EQ(Match->origin, DirectiveOrigin::Disabled);
}

} // namespace
} // namespace talvo::format
