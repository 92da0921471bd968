// An edit's text, kept inside the value up to fifteen bytes and on the heap
// beyond: every length around the boundary through copies, moves and
// assignments, including assigning a part of the text to itself.
#include "format/edits/EditText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace talvo::format {
namespace {

TEST(EditTextTest, KeepsEveryLengthThroughCopiesAndMoves) {
  for (size_t Length : {0, 1, 14, 15, 16, 17, 100}) {
    std::string Want(Length, 'x');
    if (Length > 0)
      Want.back() = 'y';
    EditText Text(Want);
    EXPECT_EQ(Text.str(), Want) << Length;
    EXPECT_EQ(Text.size(), Length);
    EXPECT_EQ(Text.empty(), Length == 0);
    EditText Copy = Text;
    EXPECT_EQ(Copy, Text) << Length;
    EXPECT_NE(Copy.data(), Text.data());
    EditText Moved = std::move(Copy);
    EXPECT_EQ(Moved.str(), Want) << Length;
    EXPECT_TRUE(Copy.empty());
    // Assigning over a text of the other storage frees or keeps the right
    // one.
    for (size_t Other : {3, 40}) {
      EditText Target(std::string(Other, 'z'));
      Target = Text;
      EXPECT_EQ(Target.str(), Want) << Length << " over " << Other;
      Target = std::move(Moved);
      EXPECT_EQ(Target.str(), Want) << Length << " over " << Other;
      Moved = Target;
    }
  }
}

TEST(EditTextTest, AssignsAPartOfItself) {
  struct Case {
    size_t length, drop;
  } Cases[] = {{10, 2}, {20, 2}, {20, 10}, {40, 30}};
  for (const Case &C : Cases) {
    std::string Source;
    for (size_t I = 0; I < C.length; ++I)
      Source += char('a' + I % 26);
    EditText Text(Source);
    Text = Text.str().drop_front(C.drop);
    EXPECT_EQ(Text.str(), llvm::StringRef(Source).drop_front(C.drop))
        << C.length << " drop " << C.drop;
    Text.assign(Text.begin(), Text.begin() + 1);
    EXPECT_EQ(Text, Source.substr(C.drop, 1));
  }
}

} // namespace
} // namespace talvo::format
