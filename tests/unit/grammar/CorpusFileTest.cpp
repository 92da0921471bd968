//===- CorpusFileTest.cpp - Reading corpus files and laying out trees ---===//

#include "grammar/fortran/test/CorpusFile.h"
#include "grammar/fortran/test/TreeText.h"

#include <gtest/gtest.h>

using namespace talvo::grammar;

namespace {

// The error message of a failed result, or "" when it succeeded.
template <typename T> std::string errorOf(llvm::Expected<T> Result) {
  // Testing Result marks a success as checked. On failure takeError hands the error to toString,
  // which consumes it. LLVM builds with checks enabled abort when an Expected or its error is
  // dropped unhandled.
  return Result ? "" : llvm::toString(Result.takeError());
}

// The laid-out text, or the error message.
std::string layout(llvm::StringRef Text) {
  auto Result = layoutTreeText(Text);
  return Result ? *Result : "error: " + llvm::toString(Result.takeError());
}

TEST(CorpusFileTest, CasesWithAttributes) {
  auto Cases = parseCorpus("=====\n"
                           "first\n"
                           ":macros A:B\n"
                           ":positions\n"
                           "=====\n"
                           "x = 1\n"
                           "\n"
                           "---\n"
                           "(translation_unit)\n"
                           "\n"
                           "=====\n"
                           "second\n"
                           ":no-final-newline\n"
                           ":error\n"
                           "=====\n"
                           "x =\n"
                           "-----\n");
  // The cases are dereferenced below, so a parse failure has to end the test here. The message,
  // which takes the error, is evaluated only on that failure.
  ASSERT_TRUE(bool(Cases)) << llvm::toString(Cases.takeError());
  ASSERT_EQ(Cases->size(), 2u);
  const CorpusCase &First = (*Cases)[0];
  EXPECT_EQ(First.Name, "first");
  EXPECT_EQ(First.Line, 1u);
  // The blank line before '---' belongs to the input, so both newlines are kept.
  EXPECT_EQ(First.Input, "x = 1\n\n");
  EXPECT_EQ(First.MacroIdentifiers, std::optional<std::string>("A:B"));
  EXPECT_TRUE(First.Positions);
  EXPECT_FALSE(First.ExpectError);
  EXPECT_EQ(First.ExpectedTree, "(translation_unit)\n\n");
  const CorpusCase &Second = (*Cases)[1];
  EXPECT_EQ(Second.Line, 11u);
  // :no-final-newline drops the newline that ends "x =". This case also has nothing after its
  // dashes, which parses here because it carries :error; without that attribute a missing tree is
  // an error, as the 'no expected tree' row below shows.
  EXPECT_EQ(Second.Input, "x =");
  EXPECT_TRUE(Second.ExpectError);
  EXPECT_EQ(Second.MacroIdentifiers, std::nullopt);
}

TEST(CorpusFileTest, MalformedFilesNameTheLine) {
  struct Row {
    const char *Text;
    const char *Message;
  } Rows[] = {
      {"x\n", "line 1: expected a header line of '='"},
      {"===\nname\n===\nx\n", "line 1: case 'name' has no '---' line"},
      {"===\nname\n:colour red\n===\nx\n---\n(a)\n",
       "line 3: unknown attribute ':colour red'"},
      {"===\nname\n===\nx\n---\n\n", "line 1: case 'name' has no expected tree"},
      {"===\n===\n", "line 1: case without a name"},
  };
  // An unknown attribute is reported at its own line, 3 in that row, while errors about a whole
  // case give the line of its opening header.
  for (const Row &R : Rows)
    EXPECT_EQ(errorOf(parseCorpus(R.Text)), R.Message) << R.Text;
}

TEST(TreeTextTest, LayoutIgnoresTheWritersLayout) {
  // Each child goes on its own line, two spaces deeper than its parent. Position ranges and field
  // names stay on the line of their node, and closing parentheses follow the last child directly.
  const char *Canonical = "(a\n"
                          "  \"x\" [0, 0] - [0, 1]\n"
                          "  name: (b\n"
                          "    (c))\n"
                          "  field: \"y\"\n"
                          "  (\"z\"\n"
                          "    \"w\"))";
  EXPECT_EQ(layout("(a \"x\" [0, 0] - [0, 1] name: (b (c)) field: \"y\" "
                   "(\"z\" \"w\"))"),
            Canonical);
  // Laying out text that is already laid out must change nothing.
  EXPECT_EQ(layout(Canonical), Canonical);
  EXPECT_EQ(layout("(a (b)"), "error: unbalanced '(' in tree text");
  EXPECT_EQ(layout("(a))"), "error: unbalanced ')' in tree text");
  // The offset is that of the opening quote: '(' is 0, 'a' 1, the space 2, the quote 3. The ')'
  // counts as quoted text, so the quote is reported and not the parenthesis.
  EXPECT_EQ(layout("(a \"b)"),
            "error: unterminated quoted node type at offset 3");
}

} // namespace
