// The packed form of a list of edits gives back every field of every edit,
// in order.
#include "format/PackedEdits.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvo::format {
namespace {

TextEdit makeEdit(EditKind Kind, uint64_t Begin, uint64_t End,
                  llvm::StringRef Text, std::vector<IssueHandle> Issues = {},
                  uint32_t TextBreaks = NotCounted,
                  uint32_t SourceBreaks = NotCounted) {
  TextEdit Edit;
  Edit.kind = Kind;
  Edit.begin = Begin;
  Edit.end = End;
  Edit.text = Text;
  Edit.issues.append(Issues.begin(), Issues.end());
  Edit.textBreaks = TextBreaks;
  Edit.sourceBreaks = SourceBreaks;
  return Edit;
}

void expectSame(const std::vector<TextEdit> &Got,
                const std::vector<TextEdit> &Want) {
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) {
    EXPECT_EQ(Got[I], Want[I]) << I;
    EXPECT_EQ(std::vector<IssueHandle>(Got[I].issues.begin(),
                                       Got[I].issues.end()),
              std::vector<IssueHandle>(Want[I].issues.begin(),
                                       Want[I].issues.end()))
        << I;
    EXPECT_EQ(Got[I].textBreaks, Want[I].textBreaks) << I;
    EXPECT_EQ(Got[I].sourceBreaks, Want[I].sourceBreaks) << I;
  }
}

TEST(PackedEdits, GivesBackEveryFieldInOrder) {
  // Begins that go back as well as forward, an insertion, a removal, a
  // text longer than a byte's count of the small form, issues beyond the
  // inline ones, counted and uncounted line breaks, and offsets beyond 32
  // bits.
  std::vector<TextEdit> Want = {
      makeEdit(EditKind::UndoFixedFormTranslation, 120, 126, "     &"),
      makeEdit(EditKind::UndoContinuationAmpersand, 7, 7, "&"),
      makeEdit(EditKind::ConsecutiveWhitespace, 7, 9, ""),
      makeEdit(EditKind::UndoCommentModernization, 300, 301,
               std::string(200, 'c'), {}, 0, 0),
      makeEdit(EditKind::OperatorSpacing, 301, 301, " ", {4, 0, 77, 1u << 30},
               1, 2),
      makeEdit(EditKind::UndoCommentedPreprocessorDirective,
               (uint64_t(1) << 40) + 3, (uint64_t(1) << 40) + 20,
               "#ifdef A\r\n", {NotCounted - 1}),
      makeEdit(EditKind::TextualOperator, 0, 1, ".eq.")};
  std::vector<TextEdit> Edits = Want;
  PackedEdits Packed(std::move(Edits));
  EXPECT_TRUE(Edits.empty());
  EXPECT_EQ(Edits.capacity(), 0u);
  EXPECT_EQ(Packed.size(), Want.size());

  std::vector<TextEdit> Read;
  Packed.forEach([&](TextEdit &&Edit) { Read.push_back(std::move(Edit)); });
  expectSame(Read, Want);

  std::vector<TextEdit> Unpacked = Packed.unpack(5);
  expectSame(Unpacked, Want);
  EXPECT_GE(Unpacked.capacity(), Want.size() + 5);
  EXPECT_TRUE(Packed.empty());
}

TEST(PackedEdits, EmptyListStaysEmpty) {
  PackedEdits Packed{std::vector<TextEdit>()};
  EXPECT_TRUE(Packed.empty());
  EXPECT_TRUE(Packed.unpack().empty());
  PackedEdits Default;
  size_t Calls = 0;
  Default.forEach([&](TextEdit &&) { ++Calls; });
  EXPECT_EQ(Calls, 0u);
}

} // namespace
} // namespace talvo::format
