/*
 * Pins the exact text that the small formatting helpers produce, edge cases included. Most tests
 * compare a result with a literal; one hands quoted text to a real shell and expects the same word
 * back. The helpers are independent of each other and the tests can run in any order.
 */
#include "support/CsvField.h"
#include "support/DecimalDigits.h"
#include "support/NumberPluralizeAdapter.h"
#include "support/PluralizeAdapter.h"
#include "support/QuotedList.h"
#include "support/ShellQuoting.h"
#include "support/WordWrap.h"

#include "llvm/Support/FormatVariadic.h"

#include "gtest/gtest.h"

using namespace talvo;

// Letters, '-' and '=' stay bare in these cases, while a blank, a quote, a backslash, '$' or a
// non-ASCII byte puts the whole word in quotes.
TEST(ShellQuoting, QuotesOnlyUnsafeWordsWithPosixSingleQuotes) {
  EXPECT_EQ(joinShellQuoted({"gcc", "-O2", "-DNAME=1", "my file.c"}),
            "gcc -O2 -DNAME=1 'my file.c'");
  // A single quote closes, escapes and reopens; a backslash stays literal.
  EXPECT_EQ(joinShellQuoted({"it's", "a\\b", "$HOME", "caf\xc3\xa9"}),
            "'it'\\''s' 'a\\b' '$HOME' 'caf\xc3\xa9'");
  // A null argument adds no text but keeps its separator, hence the two blanks.
  const char *Args[] = {"a", nullptr, "b"};
  EXPECT_EQ(joinShellQuotedArgs(Args), "a  b");
}

TEST(ShellQuoting, PastedTextIsReadBackByTheShell) {
  // Combines a quote, command separators, a substitution and a final backslash; if one escaped the
  // quoting, the shell would act on it and the output would differ.
  std::string Word = "x'; touch pwned; echo '$(id)\\";
  std::string Command = "printf %s " + joinShellQuoted({Word});
  FILE *Pipe = popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  char Buffer[256] = {};
  // fread reads until the end of the output or 255 bytes, far more than the word needs, so one
  // call is enough.
  size_t Read = fread(Buffer, 1, sizeof(Buffer) - 1, Pipe);
  pclose(Pipe);
  EXPECT_EQ(std::string(Buffer, Read), Word);
}

TEST(CsvField, EscapesQuotesCommasAndLineFeeds) {
  // Inner quotes are doubled and the field is then enclosed. A line feed forces quotes, but a lone
  // carriage return does not.
  struct Case {
    std::string In, Out;
  } Cases[] = {{"", ""},           {"plain", "plain"},
               {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"a\nb", "\"a\nb\""}, {"a\rb", "a\rb"}};
  for (Case &C : Cases) {
    // The helper edits its argument in place, so a copy keeps C.In intact for the failure message.
    std::string Field = C.In;
    escapeCsvField(Field);
    EXPECT_EQ(Field, C.Out) << C.In;
  }
}

TEST(WordWrap, BreaksAtBlanksAndKeepsLongWordsWhole) {
  using Lines = std::vector<std::string>;
  auto wrap = [](llvm::StringRef Text, unsigned Width) {
    Lines Result;
    for (llvm::StringRef Line : wrapText(Text, Width))
      Result.push_back(Line.str());
    return Result;
  };
  // "aaa bbb" takes 7 columns; with " ccc" it would be 11, over the width of 10.
  EXPECT_EQ(wrap("aaa bbb ccc", 10), (Lines{"aaa bbb", "ccc"}));
  EXPECT_EQ(wrap("x\n\ny", 10), (Lines{"x", "", "y"}));
  // A final line feed ends the last line without opening an empty one, though empty text still
  // gives one empty line.
  EXPECT_EQ(wrap("x\n", 10), (Lines{"x"}));
  EXPECT_EQ(wrap("abcdef gh", 3), (Lines{"abcdef", "gh"}));
  EXPECT_EQ(wrap("", 3), (Lines{""}));
}

TEST(DecimalDigits, CountsDigits) {
  // Zero counts as no digits, so a caller sizing a column for it must allow for that.
  EXPECT_EQ(countDecimalDigits(0), 0u);
  EXPECT_EQ(countDecimalDigits(9), 1u);
  EXPECT_EQ(countDecimalDigits(10), 2u);
  EXPECT_EQ(countDecimalDigits(4294967295u), 10u);
}

TEST(Pluralize, ChoosesTheNounByCount) {
  EXPECT_EQ(llvm::formatv("{0}", zq::PluralizeAdapter("file", 1)).str(), "file");
  // Zero takes the plural, and the format style "x" leaves the noun as it is.
  EXPECT_EQ(llvm::formatv("{0:x}", zq::PluralizeAdapter("file", 0)).str(), "files");
  EXPECT_EQ(llvm::formatv("{0}", zq::PluralizeAdapter("entry", 2, "entries")).str(),
            "entries");
  EXPECT_EQ(llvm::formatv("({0} in total)",
                          NumberPluralizeAdapter(3, "entry", "entries"))
                .str(),
            "(3 entries in total)");
  EXPECT_EQ(llvm::formatv("{0}", NumberPluralizeAdapter(1, "entry")).str(),
            "1 entry");
}

TEST(QuotedList, WritesEnglishProse) {
  EXPECT_EQ(formatQuotedList({}), "");
  EXPECT_EQ(formatQuotedList({"x"}), "'x'");
  EXPECT_EQ(formatQuotedList({"x", "y"}), "'x' and 'y'");
  EXPECT_EQ(formatQuotedList({"x", "y", "z"}), "'x', 'y' and 'z'");
}
