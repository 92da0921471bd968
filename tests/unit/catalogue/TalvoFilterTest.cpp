/*
 * Checks the filter syntax of a path, optionally followed by a colon and a comma-separated list of
 * functions or line positions. Most checks compare the printed form of a parsed filter with the
 * expected text, so parsing and printing are exercised together. The rest look at the parsed
 * items, at directories and at how files are counted.
 */
#include "support/TalvoFilter.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

#include "gtest/gtest.h"

#include <string>

using namespace talvo;

namespace {

std::string printed(const std::optional<TalvoFilter> &Filter) {
  if (!Filter)
    return "<none>";
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  OS << *Filter;
  return OS.str();
}

TEST(TalvoFilterTest, Parse) {
  struct Case {
    const char *Text;
    const char *Printed;
  };
  // A column may follow a line but not a function, so "a.c:10:5" parses and "a.c:solve:12" does
  // not. 4294967296 is 2^32, one past the 32-bit unsigned range, and is refused as line and as
  // column.
  const Case Cases[] = {
      {"a.c", "a.c"},
      {"a.c:", "a.c"},
      {"a.c:solve", "a.c:solve"},
      {"a.c:10", "a.c:10"},
      {"a.c:10:5", "a.c:10:5"},
      {"a.c:solve,10:5,12", "a.c:solve,10:5,12"},
      {"missing/b.c:_f", "missing/b.c:_f"},
      {"a.c:solve:12", "<none>"},
      {":10", "<none>"},
      {"", "<none>"},
      {"a.c:10,", "<none>"},
      {"a.c:10,,20", "<none>"},
      {"a.c:-1", "<none>"},
      {"a.c:+3", "<none>"},
      {"a.c:0x10", "<none>"},
      {"a.c:10:x", "<none>"},
      {"a.c:4294967296", "<none>"},
      {"a.c:10:4294967296", "<none>"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(printed(parseFilter(C.Text)), C.Printed) << C.Text;

  std::optional<TalvoFilter> Three = parseFilter("a.c:solve,10:5,12");
  ASSERT_TRUE(Three);
  ASSERT_EQ(Three->items.size(), 3u);
  EXPECT_TRUE(isFunctionFilterItem(Three->items[0]));
  EXPECT_TRUE(isLineFilterItem(Three->items[1]));
  EXPECT_EQ(Three->items[1].position->column, 5u);
  EXPECT_FALSE(Three->items[2].position->column.has_value());
}

TEST(TalvoFilterTest, ItemsOnlyOnFiles) {
  llvm::SmallString<128> Dir;
  // The call returns an error code, which converts to false on success.
  ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("talvo-filter", Dir));
  std::string Text = std::string(Dir);
  EXPECT_EQ(printed(parseFilter(Text)), Text);
  // The same existing directory is accepted bare on the line above; adding an item makes the whole
  // filter invalid.
  EXPECT_EQ(printed(parseFilter(Text + ":10")), "<none>");
  llvm::sys::fs::remove_directories(Dir);
}

TEST(TalvoFilterTest, CountFiles) {
  std::vector<TalvoFilter> Filters = {*parseFilter("a.c:10"),
                                      *parseFilter("./a.c:solve"),
                                      *parseFilter("b.c")};
  // "a.c" and "./a.c" count as one file, so three filters give two.
  EXPECT_EQ(countFilterFiles(Filters), 2u);
  EXPECT_EQ(countFilterFiles({}), 0u);
}

} // namespace
