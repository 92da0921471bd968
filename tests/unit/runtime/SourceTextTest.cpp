/*
 * Checks how a source file is loaded with a table of its line ends, how single lines are fetched
 * and formatted from it, and how a cache keeps loaded files by path. Line numbers start at 1. In
 * the cache, findFile only looks up and returns 0 for an unknown file, while getFile and printLine
 * load what is not there yet.
 */
#include "support/SourceFileText.h"
#include "support/SourceLineCache.h"
#include "TempFiles.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

using namespace talvo;
using talvo::testutil::TempDir;

namespace {

// Each call overwrites f.c in Dir, so one directory serves several texts.
SourceFileText load(const TempDir &Dir, llvm::StringRef Content) {
  llvm::ErrorOr<SourceFileText> F =
      loadSourceFileText(Dir.write("f.c", Content));
  EXPECT_TRUE(bool(F));
  return std::move(*F);
}

TEST(SourceFileText, LineTable) {
  TempDir Dir;
  struct Case {
    const char *Text;
    std::vector<uint64_t> Ends;
  } Cases[] = {
      {"", {}},
      {"a\nb", {1, 3}},
      {"a\nb\n", {1, 3}},
      {"\n\n", {0, 1}},
  };
  for (const Case &C : Cases) {
    SourceFileText F = load(Dir, C.Text);
    EXPECT_EQ(F.getLineEnds(), C.Ends) << C.Text;
  }
}

TEST(SourceFileText, LinesAndFormatting) {
  TempDir Dir;
  SourceFileText F = load(Dir, "x\r\ny");
  // Only "\n" ends a line, so the "\r" stays in the text.
  EXPECT_EQ(getSourceLineText(F, 1), llvm::StringRef("x\r"));
  EXPECT_EQ(getSourceLineText(F, 2), llvm::StringRef("y"));
  EXPECT_EQ(getSourceLineText(F, 0), std::nullopt);
  EXPECT_EQ(getSourceLineText(F, 3), std::nullopt);
  EXPECT_EQ(formatSourceLine(F, 2, "  ", 1), "  2: y");
  // The number is padded on the left to the given width, here three spaces before the 2; a smaller
  // width never cuts it.
  EXPECT_EQ(formatSourceLine(F, 2, "", 4), "   2: y");
  EXPECT_EQ(formatSourceLine(F, 2, "", 0), "2: y");

  std::string Out;
  llvm::raw_string_ostream OS(Out);
  printSourceLine(F, OS, 2, "> ", 1);
  // For a line outside the file the placeholder replaces the whole line, prefix and number
  // included.
  printSourceLine(F, OS, 0, "> ", 1);
  printSourceLine(F, OS, 3, "> ", 1);
  EXPECT_EQ(Out, "> 2: y\n<<unable to recover source line>>\n"
                 "<<unable to recover source line>>\n");
}

TEST(SourceFileText, MissingFileIsAnError) {
  TempDir Dir;
  EXPECT_FALSE(bool(loadSourceFileText(Dir.path() + "/none.c")));
}

TEST(SourceLineCache, SameFileUnderTwoSpellings) {
  TempDir Dir;
  std::string Path = Dir.write("a.c", "int a;\n");
  SourceLineCache Cache;
  EXPECT_EQ(Cache.findFile(Path), 0u);
  llvm::ErrorOr<SourceFileText *> First = Cache.getFile(Path);
  ASSERT_TRUE(bool(First));
  // No directory "sub" exists, so the spelling has to be resolved from its text and not by
  // following it on disk.
  std::string Dotted = Dir.path() + "/./sub/../a.c";
  EXPECT_EQ(Cache.findFile(Dotted), 1u);
  EXPECT_EQ(*Cache.getFile(Dotted), *First);
  // A relative spelling names the file under the working directory.
  llvm::SmallString<256> Cwd;
  ASSERT_FALSE(llvm::sys::fs::current_path(Cwd));
  // One "../" for each directory below the root climbs out of the working directory: from /a/b it
  // is "../../". The absolute path without its leading slash then follows.
  std::string Relative;
  for (auto I = llvm::sys::path::begin(Cwd), E = llvm::sys::path::end(Cwd); I != E; ++I)
    if (*I != "/")
      Relative += "../";
  Relative += llvm::StringRef(Path).drop_front();
  EXPECT_EQ(Cache.findFile(Relative), 1u);
  EXPECT_EQ(*Cache.getFile(Relative), *First);
  std::string Other = Dir.write("b.c", "int b;\n");
  EXPECT_EQ(Cache.findFile(Other), 0u);
  EXPECT_NE(*Cache.getFile(Other), *First);
  // Numbers follow the order of loading, so the second file is 2, and the doubled slash makes no
  // new entry.
  EXPECT_EQ(Cache.findFile(Dir.path() + "//b.c"), 2u);
}

TEST(SourceLineCache, EntriesStayValidWhileOthersLoad) {
  // Alternate between files so that the cache grows while earlier entries
  // are in use; under AddressSanitizer a moved entry would be caught here.
  TempDir Dir;
  std::vector<std::string> Paths;
  for (int I = 0; I < 40; ++I)
    Paths.push_back(Dir.write("f" + std::to_string(I) + ".c",
                              "line one " + std::to_string(I) + "\nline two\n"));
  SourceLineCache Cache;
  // This pointer is used through 39 further loads, so an entry must not move when the cache grows.
  SourceFileText *First = *Cache.getFile(Paths[0]);
  for (int I = 1; I < 40; ++I) {
    SourceFileText *Other = *Cache.getFile(Paths[I]);
    EXPECT_EQ(getSourceLineText(*First, 1), llvm::StringRef("line one 0"));
    EXPECT_EQ(getSourceLineText(*Other, 2), llvm::StringRef("line two"));
  }
}

TEST(SourceLineCache, PrintLine) {
  TempDir Dir;
  std::string Path = Dir.write("a.c", "int a;\nint b;\n");
  SourceLineCache Cache;
  std::string Out;
  llvm::raw_string_ostream OS(Out);
  EXPECT_TRUE(Cache.printLine(OS, Path, 2, "    "));
  EXPECT_TRUE(Cache.printLine(OS, Path, 9, "    "));
  EXPECT_FALSE(Cache.printLine(OS, Dir.path() + "/none.c", 1, "    "));
  EXPECT_EQ(Out, "    2: int b;\n<<unable to recover source line>>\n");
  // A failed read is not remembered: the file is found once it exists.
  Dir.write("late.c", "x\n");
  EXPECT_FALSE(Cache.findFile(Dir.path() + "/late.c"));
  EXPECT_TRUE(Cache.printLine(OS, Dir.path() + "/late.c", 1, ""));
}

} // namespace
