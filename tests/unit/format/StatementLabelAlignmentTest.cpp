// Fixed-form statement labels aligned inside the label field, the
// statement keeping its column.
#include "format/edits/EditedOutput.h"
#include "format/run/FormatMessageStreams.h"
#include "format/parse/ParseDriver.h"
#include "format/rule-runner/RuleContext.h"
#include "format/rules/Rules.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

// Runs the label alignment rule by itself on small fixed-form programs and checks both the text
// written and the number of issues. Each case goes through alignLabels, which parses the input
// into an editor, runs the rule on it and only then writes the output and counts the issues,
// because both are read from that editor. Labels already in place must come back unchanged with no
// issue.
struct LabelCase {
  const char *Input;
  LabelAlignmentStyle Alignment;
  const char *Expected;
  size_t Issues;
};

std::pair<std::string, size_t> alignLabels(llvm::StringRef Input,
                                           LabelAlignmentStyle Alignment) {
  FormatMessageStreams Streams("talvo", ColorMode::Never, llvm::nulls(),
                               llvm::nulls());
  StyleConfig Style(StylePreset::Preserve, StyleLanguage::FortranFixedForm);
  Style.FixedFormLabelAlignment = Alignment;
  std::optional<Editor> TheEditor = parseAndBuildEditor(
      {nullptr, llvm::MemoryBufferRef(Input, "x.f"), {}}, Style, Streams, {},
      {}, {});
  // A failed parse returns a text that no case expects, so the comparison fails visibly instead of
  // an empty optional being read.
  if (!TheEditor)
    return {"<no parse>", 0};
  // Rule owns the visitor and the array holds just a plain pointer to it, so Rule must live until
  // the run is over.
  std::unique_ptr<RuleVisitor> Rule = createStatementLabelAlignmentVisitor();
  RuleVisitor *Rules[] = {Rule.get()};
  runRuleVisitors(*TheEditor, Rules, OnErrorMode::Force);
  std::string Output;
  llvm::raw_string_ostream OS(Output);
  writeFormattedOutput(*TheEditor, OS);
  return {Output, TheEditor->getIssues().size()};
}

TEST(StatementLabelAlignment, MovesLabelsInsideTheField) {
  // For Right, "10" and four blanks become three blanks, "10" and one blank. Both take six
  // columns, so continue stays in column 7.
  const LabelCase Cases[] = {
      {"      program p\n10    continue\n      end\n",
       LabelAlignmentStyle::Right, "      program p\n   10 continue\n      end\n",
       1},
      {"      program p\n   10 continue\n      end\n",
       LabelAlignmentStyle::Right, "      program p\n   10 continue\n      end\n",
       0},
      {"      program p\n  100 continue\n      end\n",
       LabelAlignmentStyle::Left, "      program p\n100   continue\n      end\n",
       1},
      {"      program p\n100   continue\n      end\n",
       LabelAlignmentStyle::Left, "      program p\n100   continue\n      end\n",
       0},
      // A label that fills the field, and one followed by a tab before
      // column 7, stay.
      {"      program p\n12345 continue\n      end\n",
       LabelAlignmentStyle::Right,
       "      program p\n12345 continue\n      end\n", 0},
      {"      program p\n10\tcontinue\n      end\n", LabelAlignmentStyle::Right,
       "      program p\n10\tcontinue\n      end\n", 0},
  };
  for (const LabelCase &C : Cases) {
    auto [Output, Issues] = alignLabels(C.Input, C.Alignment);
    EXPECT_EQ(Output, C.Expected) << C.Input;
    // The text alone can't tell a label left alone from one reported but written back the same, so
    // the issue count is checked as well.
    EXPECT_EQ(Issues, C.Issues) << C.Input;
  }
}

} // namespace
} // namespace talvo::format
