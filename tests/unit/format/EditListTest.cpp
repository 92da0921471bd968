// The chunked edit list against a plain sorted vector: thousands of
// insertions and removals all over the text, enough to split and empty
// chunks, with every summary question compared after each change.
#include "format/edits/EditList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace talvo::format {
namespace {

TextEdit makeEdit(uint64_t Begin, uint64_t End, std::string Text) {
  TextEdit Edit;
  Edit.begin = Begin;
  Edit.end = End;
  Edit.text = Text;
  return Edit;
}

int64_t breakDelta(llvm::StringRef Source, const TextEdit &Edit) {
  return int64_t(countLineBreaks(Edit.text)) -
         int64_t(countLineBreaks(Source.slice(Edit.begin, Edit.end)));
}

void expectSame(llvm::StringRef Source, const EditList &List,
                const std::vector<TextEdit> &Reference, uint64_t Probe) {
  ASSERT_EQ(List.size(), Reference.size());
  size_t I = 0;
  for (const TextEdit &Edit : List)
    ASSERT_EQ(Edit, Reference[I++]);
  size_t Count = std::partition_point(Reference.begin(), Reference.end(),
                                      [&](const TextEdit &E) {
                                        return E.begin < Probe;
                                      }) -
                 Reference.begin();
  EXPECT_EQ(List.countBeginningBefore(Probe), Count);
  int64_t Delta = 0;
  std::vector<const TextEdit *> Reaching;
  for (size_t K = 0; K < Count; ++K) {
    Delta += breakDelta(Source, Reference[K]);
    if (Reference[K].end > Probe)
      Reaching.push_back(&Reference[K]);
  }
  EXPECT_EQ(List.breakDeltaBefore(Count), Delta);
  std::vector<const TextEdit *> Found;
  List.forEachEndingAfter(Count, Probe, [&](const TextEdit &E) {
    Found.push_back(&E);
    return true;
  });
  std::reverse(Found.begin(), Found.end());
  ASSERT_EQ(Found.size(), Reaching.size());
  for (size_t K = 0; K < Found.size(); ++K)
    EXPECT_EQ(*Found[K], *Reaching[K]);
}

/// Random insertions, erasures and updates, checked against a sorted vector
/// after each step; \p AppendPercent of the insertions come after every
/// stored edit, as the rules' edits mostly do.
void checkAgainstSortedVector(unsigned AppendPercent) {
  std::string Source;
  for (int Line = 0; Line < 400; ++Line)
    Source += "x = y + z\n";
  std::mt19937 Random(7);
  EditList List(Source);
  std::vector<TextEdit> Reference;
  const char *Texts[] = {"", " ", "\n", "&\n     ", "a\r\nb\n"};
  uint64_t Tail = 0;
  for (int Step = 0; Step < 3000; ++Step) {
    bool Erase = !Reference.empty() && Random() % 3 == 0;
    if (Erase) {
      size_t At = Random() % Reference.size();
      Reference.erase(Reference.begin() + At);
      List.erase(At);
    } else {
      bool Append = AppendPercent && Random() % 100 < AppendPercent;
      uint64_t Begin = Append ? std::min<uint64_t>(Source.size(), Tail)
                              : Random() % Source.size();
      uint64_t End = std::min<uint64_t>(Source.size(), Begin + Random() % 25);
      if (AppendPercent)
        Tail = std::max(Tail, End + Random() % 3);
      TextEdit Edit = makeEdit(Begin, End, Texts[Random() % 5]);
      size_t At = std::partition_point(Reference.begin(), Reference.end(),
                                       [&](const TextEdit &E) {
                                         return E.begin <= Begin;
                                       }) -
                  Reference.begin();
      Reference.insert(Reference.begin() + At, Edit);
      List.insert(At, Edit);
    }
    if (!Reference.empty() && Random() % 4 == 0) {
      size_t At = Random() % Reference.size();
      Reference[At].text = "\n\n";
      List.update(At, [](TextEdit &E) { E.text = "\n\n"; });
    }
    // An update may move an edit's begin back (a merged removal takes the
    // range of the one it joins), as far as the edit before it.
    if (Reference.size() > 1 && Random() % 4 == 0) {
      size_t At = 1 + Random() % (Reference.size() - 1);
      uint64_t Begin = Reference[At - 1].begin;
      Reference[At].begin = Begin;
      List.update(At, [&](TextEdit &E) { E.begin = Begin; });
    }
    expectSame(Source, List, Reference, Random() % (Source.size() + 1));
    if (::testing::Test::HasFatalFailure())
      return;
  }
  EditList Copy;
  Copy.assign(List, 10, 200);
  std::vector<TextEdit> Slice(Reference.begin() + 10, Reference.begin() + 200);
  expectSame(Source, Copy, Slice, 1000);
  // A copy holds the edits of its own: changing it leaves the list as it was.
  EditList Whole(List);
  expectSame(Source, Whole, Reference, 500);
  Whole.erase(0);
  Whole.update(0, [](TextEdit &E) { E.text = "changed"; });
  expectSame(Source, List, Reference, 500);
  Copy = List;
  expectSame(Source, Copy, Reference, 700);
}

TEST(EditList, AgreesWithASortedVector) {
  for (unsigned AppendPercent : {0u, 90u}) {
    SCOPED_TRACE(AppendPercent);
    checkAgainstSortedVector(AppendPercent);
    if (HasFatalFailure())
      return;
  }
}

/// Edits stored in text order before a few stored ahead of them, as the
/// rules' edits come after those of the line pass: enough to fill chunks
/// and to split the one that holds the edits ahead.
TEST(EditList, EditsInTextOrderBeforeEditsStoredAhead) {
  std::string Source;
  for (int Line = 0; Line < 400; ++Line)
    Source += "x = y + z\n";
  EditList List(Source);
  std::vector<TextEdit> Reference;
  for (uint64_t Begin = 3000; Begin < 4000; Begin += 50) {
    Reference.push_back(makeEdit(Begin, Begin + 1, ""));
    List.push_back(Reference.back());
  }
  for (uint64_t Begin = 0; Begin < 2500; Begin += 5) {
    TextEdit Edit = makeEdit(Begin, Begin + Begin % 3, Begin % 7 ? " " : "\n");
    size_t At = Begin / 5;
    Reference.insert(Reference.begin() + At, Edit);
    List.insert(At, Edit);
    expectSame(Source, List, Reference, (Begin * 7) % Source.size());
    if (HasFatalFailure())
      return;
  }
}

} // namespace
} // namespace talvo::format
