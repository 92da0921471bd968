// The packed form of a list of edits gives back every field of every edit,
// in order.
#include "format/edits/PackedEdits.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvo::format {
namespace {

TextEdit makeEdit(EditKind Kind, uint32_t Begin, uint32_t End,
                  llvm::StringRef Text, std::vector<IssueHandle> Issues = {},
                  uint32_t SourceBreaks = NotCounted) {
  TextEdit Edit;
  Edit.kind = Kind;
  Edit.begin = Begin;
  Edit.end = End;
  Edit.text = Text;
  for (IssueHandle Issue : Issues)
    Edit.issues.push_back(Issue);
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
    EXPECT_EQ(Got[I].textBreaks(), Want[I].textBreaks()) << I;
    EXPECT_EQ(Got[I].sourceBreaks, Want[I].sourceBreaks) << I;
  }
}

/// Begins that go back as well as forward, an insertion, a removal, a
/// text longer than a byte's count of the small form, issues beyond the
/// inline ones, counted and uncounted line breaks, and offsets at the top
/// of their 32 bits.
std::vector<TextEdit> sampleEdits() {
  return {makeEdit(EditKind::UndoFixedFormTranslation, 120, 126, "     &"),
          makeEdit(EditKind::UndoContinuationAmpersand, 7, 7, "&"),
          makeEdit(EditKind::ConsecutiveWhitespace, 7, 9, ""),
          makeEdit(EditKind::UndoCommentModernization, 300, 301,
                   std::string(200, 'c'), {}, 0),
          makeEdit(EditKind::OperatorSpacing, 301, 301, " ",
                   {4, 0, 77, 1u << 30}, 2),
          makeEdit(EditKind::UndoCommentedPreprocessorDirective,
                   UINT32_MAX - 20, UINT32_MAX,
                   "#ifdef A\r\n", {NotCounted - 1}, NotCounted - 1),
          makeEdit(EditKind::TextualOperator, 0, 1, ".eq.")};
}

TEST(PackedEdits, GivesBackEveryFieldInOrder) {
  // Packed, and kept as they came for a list below the size that packs.
  for (size_t MinPackedSize : {size_t(0), size_t(8)}) {
    std::vector<TextEdit> Want = sampleEdits();
    std::vector<TextEdit> Edits = Want;
    PackedEdits Taken(std::move(Edits), MinPackedSize);
    EXPECT_EQ(Taken.isPacked(), MinPackedSize == 0);
    EXPECT_EQ(Taken.size(), Want.size());
    std::vector<TextEdit> Read;
    Taken.take([&](TextEdit &&Edit) { Read.push_back(std::move(Edit)); });
    expectSame(Read, Want);
    EXPECT_TRUE(Taken.empty());

    Edits = Want;
    PackedEdits Unpacked(std::move(Edits), MinPackedSize);
    std::vector<TextEdit> Got = Unpacked.unpack(5);
    expectSame(Got, Want);
    EXPECT_GE(Got.capacity(), Want.size() + 5);
    EXPECT_TRUE(Unpacked.empty());
  }
}

TEST(PackedEdits, PackingFreesTheList) {
  std::vector<TextEdit> Edits(PackedEdits::DefaultMinPackedSize,
                              makeEdit(EditKind::UndoFixedFormTranslation, 1,
                                       2, "x"));
  PackedEdits Packed(std::move(Edits));
  EXPECT_TRUE(Packed.isPacked());
  EXPECT_EQ(Edits.capacity(), 0u);
  EXPECT_EQ(Packed.unpack().size(), PackedEdits::DefaultMinPackedSize);
}

TEST(PackedEdits, EmptyListStaysEmpty) {
  PackedEdits Packed(std::vector<TextEdit>(), 0);
  EXPECT_TRUE(Packed.empty());
  EXPECT_TRUE(Packed.unpack().empty());
  PackedEdits Default;
  size_t Calls = 0;
  Default.take([&](TextEdit &&) { ++Calls; });
  EXPECT_EQ(Calls, 0u);
}

} // namespace
} // namespace talvo::format
