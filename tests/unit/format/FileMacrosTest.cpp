// The macros a source file defines for itself: its #define lines and those
// of the headers it includes from its own folder.
#include "format/text/FileMacros.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

// Checks which macro names are found in a source text, first in a single text and then across
// headers on disk. scanPreprocessorDefinitions reports the definitions and quoted includes of one
// text; collectFileMacroNames takes a path, the text and the names already known, and follows the
// quoted includes. The fixture gives its test a directory tree of its own and removes it
// afterwards.
TEST(FileMacros, DefinitionsAndQuotedIncludes) {
  PreprocessorDefinitions Found = scanPreprocessorDefinitions(
      "#define A 1\n"
      "  #  define F(x) x\n"
      "#define\tG (y)\n"
      "#defineH 2\n"
      "#define 9X\n"
      "! #define C 3\n"
      "#include \"near.h\"\n"
      "#include <far.h>\n"
      "# include \"sub/deeper.h\" ! trailing\n");
  EXPECT_EQ(Found.macros, (std::vector<std::string>{"A", "F", "G"}));
  // This list runs parallel to the names. F is function-like because its parenthesis follows at
  // once; the blank after G makes the parenthesis part of its value.
  EXPECT_EQ(Found.functionLike, (std::vector<bool>{false, true, false}));
  // The include in angle brackets is left out, and text after the closing quote does no harm.
  EXPECT_EQ(Found.quotedIncludes,
            (std::vector<std::string>{"near.h", "sub/deeper.h"}));
}

class FileMacrosTree : public ::testing::Test {
protected:
  void SetUp() override {
    // The call returns an error code, which is true on failure, and fills in Root.
    ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("macros", Root));
  }
  void TearDown() override { llvm::sys::fs::remove_directories(Root); }

  std::string write(llvm::StringRef Relative, llvm::StringRef Text) {
    llvm::SmallString<128> Path(Root);
    llvm::sys::path::append(Path, Relative);
    // Parent folders are made first so that a name such as sub/more.h can be written.
    llvm::sys::fs::create_directories(llvm::sys::path::parent_path(Path));
    std::error_code EC;
    llvm::raw_fd_ostream OS(Path, EC);
    OS << Text;
    return Path.str().str();
  }

  llvm::SmallString<128> Root;
};

TEST_F(FileMacrosTree, HeadersBesideTheFileAndTheirOwn) {
  // This header includes itself, so the search must end and list DATA_TYPE once.
  write("kinds.h", "#define DATA_TYPE real(8)\n#include \"sub/more.h\"\n"
                   "#include \"kinds.h\"\n");
  // The include names no folder, yet the file is in sub: it is looked up beside the header that
  // includes it.
  write("sub/more.h", "#define ALLOC(v, n) allocate(v(n))\n"
                      "#include \"last.h\"\n");
  write("sub/last.h", "#define LAST 1\n#define KNOWN 2\n");
  std::string Source = write(
      "a.F90", "#include \"kinds.h\"\n#include \"missing.h\"\n"
               "#define OWN(x) x\nprogram p\nend program\n");
  std::vector<std::string> Known = {"KNOWN"};
  // The file's own names come first although its include stands before its definition. KNOWN is
  // defined in last.h but left out, being in the list passed in.
  EXPECT_EQ(collectFileMacroNames(Source,
                                  "#include \"kinds.h\"\n"
                                  "#define OWN(x) x\n",
                                  Known),
            (std::vector<std::string>{"OWN", "DATA_TYPE", "ALLOC", "LAST"}));
  EXPECT_EQ(collectFileMacroNames(Source,
                                  "#include \"kinds.h\"\n"
                                  "#define OWN(x) x\n",
                                  Known, /*FunctionLikeOnly=*/true),
            (std::vector<std::string>{"OWN", "ALLOC"}));
  // Standard input has no folder: its own lines only.
  EXPECT_EQ(collectFileMacroNames("-", "#include \"kinds.h\"\n#define B\n", {}),
            (std::vector<std::string>{"B"}));
}

} // namespace
} // namespace talvo::format
