// The order and the lines of completion candidates.
#include "cli/Autocomplete.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

TEST(CompletionOrderTest, CaseInsensitiveThenGreaterBytesFirst) {
  // Case is ignored first, so "checks" precedes "Diagnose", and a shorter prefix precedes the
  // longer text. If only case differs, the greater byte wins: 'a' (97) comes before 'A' (65).
  const std::pair<const char *, const char *> Before[] = {
      {"-a", "-A"},          {"--colors", "--colors="},
      {"--Json", "--json="}, {"checks", "Diagnose"},
      {"-a-", "-b"},
  };
  for (const auto &[First, Second] : Before) {
    CompletionCandidate A{First, First}, B{Second, Second};
    EXPECT_TRUE(compareCompletionCandidates(A, B)) << First << " " << Second;
    // Exactly one direction may hold, as sorting needs a strict order.
    EXPECT_FALSE(compareCompletionCandidates(B, A)) << First << " " << Second;
  }
}

TEST(CompletionLinesTest, FirstDescriptionLineAfterATab) {
  std::string Line = "--json";
  appendDescriptionLine("Output results in JSON\nmore", Line);
  EXPECT_EQ("--json\tOutput results in JSON", Line);
  std::string Bare = "--colors";
  // An empty description adds no tab either.
  appendDescriptionLine("", Bare);
  EXPECT_EQ("--colors", Bare);
  // The second member of a candidate is printed, with newlines only between lines.
  EXPECT_EQ("a\nb\tc", joinCandidateLines({{"a", "a"}, {"b", "b\tc"}}));
  EXPECT_EQ("", joinCandidateLines({}));
}

} // namespace
