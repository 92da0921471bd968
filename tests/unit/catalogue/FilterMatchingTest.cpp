// Positions and filter matching over the analysis library's handles.
#include "support/FilePosition.h"
#include "support/TalvoFilter.h"

#include "model/Position.h"
#include "model/Variable.h"
#include "zq/zq.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

// Puts a library position on the heap and ties it to its dispose function, so the handle releases
// it. This gives the filters real handles without running an analysis.
EngineHandle<ZQOpaquePosition> position(const char *Path, unsigned Line,
                                        unsigned Column) {
  auto *P = new ZQOpaquePosition(zq::makePosition(Path, Line, Column, 0));
  return EngineHandle<ZQOpaquePosition>(P, libzq_Position_dispose);
}

EngineHandle<ZQOpaqueIdentifer> identifier(const char *Name) {
  return EngineHandle<ZQOpaqueIdentifer>(new ZQOpaqueIdentifer{Name, zq::LangC},
                                         libzq_Identifier_dispose);
}

// Dereferences the parse result directly, so Filter must be a valid filter text.
FilterMatch matchLoop(const char *Filter, const char *Path, unsigned Line,
                      unsigned Column) {
  return parseFilter(Filter)->matchPosition(position(Path, Line, Column));
}

TEST(FilterMatchingTest, Loops) {
  EXPECT_EQ(matchLoop("/p/a.c:10", "/p/a.c", 10, 7), FilterMatch::Matched);
  // A column in the filter must agree with the loop's column: 5 against 7 fails, although the line
  // is right.
  EXPECT_EQ(matchLoop("/p/a.c:10:5", "/p/a.c", 10, 7), FilterMatch::NoItemMatched);
  EXPECT_EQ(matchLoop("/p/a.c:10:5", "/p/a.c", 10, 5), FilterMatch::Matched);
  EXPECT_EQ(matchLoop("/p/a.c:10:5,10", "/p/a.c", 10, 7), FilterMatch::NoItemMatched);
  // A function item does not match a loop by its position, even when the file agrees.
  EXPECT_EQ(matchLoop("/p/a.c:solve", "/p/a.c", 10, 7), FilterMatch::NoItemMatched);
  // A folder covers what lies below it at any depth, but only on whole path components, so
  // "/p/dir" does not cover "/p/dir2".
  EXPECT_EQ(matchLoop("/p/dir", "/p/dir/sub/a.c", 1, 1), FilterMatch::Matched);
  EXPECT_EQ(matchLoop("/p/dir", "/p/dir2/a.c", 1, 1), FilterMatch::OtherFile);
  // A position without a file has its own result, which keeps it apart from a position in some
  // other file.
  auto Invalid = EngineHandle<ZQOpaquePosition>(
      new ZQOpaquePosition(zq::makeInvalidPosition()), libzq_Position_dispose);
  EXPECT_EQ(parseFilter("/p/a.c")->matchPosition(Invalid),
            FilterMatch::InvalidPosition);
}

TEST(FilterMatchingTest, Functions) {
  std::optional<TalvoFilter> Filter = parseFilter("/p/a.c:solve,init");
  EngineHandle<ZQOpaqueIdentifer> Init = identifier("init");
  EngineHandle<ZQOpaqueIdentifer> Other = identifier("other");
  // One matching name in the list is enough. The file is decisive as well: the same name in b.c
  // gives OtherFile rather than a match.
  EXPECT_EQ(Filter->matchFunction(position("/p/a.c", 3, 1), &Init),
            FilterMatch::Matched);
  EXPECT_EQ(Filter->matchFunction(position("/p/a.c", 3, 1), &Other),
            FilterMatch::NoItemMatched);
  EXPECT_EQ(Filter->matchFunction(position("/p/b.c", 3, 1), &Init),
            FilterMatch::OtherFile);
  // This variant has no position to compare, so the name alone decides.
  EXPECT_EQ(Filter->matchFunctionName(Init), FilterMatch::Matched);
}

TEST(FilterMatchingTest, PositionsFromHandles) {
  std::optional<EngineHandle<ZQOpaquePosition>> Handle = position("/p/a.c", 3, 4);
  std::optional<FilePosition> P = makeFilePosition(Handle, "f");
  ASSERT_TRUE(P);
  EXPECT_EQ(P->path, "/p/a.c");
  EXPECT_EQ(P->functionName, "f");
  EXPECT_EQ(P->line, 3u);
  EXPECT_EQ(P->column, 4u);
  // No handle, a null pointer and a handle to an invalid position each yield an empty result, so
  // callers have a single case to test for.
  EXPECT_FALSE(makeFilePosition(std::nullopt, "f"));
  EXPECT_FALSE(makeFilePositionFromPointer(nullptr, "f"));
  EngineHandle<ZQOpaquePosition> NoFile(
      new ZQOpaquePosition(zq::makeInvalidPosition()), libzq_Position_dispose);
  EXPECT_FALSE(makeFilePositionFromPointer(&NoFile, ""));
  // An empty function name does not prevent a result, as only the position must be valid.
  EXPECT_TRUE(makeFilePositionFromPointer(&*Handle, ""));
}

} // namespace
