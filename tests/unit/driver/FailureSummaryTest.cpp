/*
 * Feeds printFailureSummary a table of failure counts and captured texts and compares the whole
 * printed output, so a changed blank line, indent or plural fails a row. Each row builds one
 * compiler run with the same path and label, and colours are off so that the text holds no escape
 * codes. The rows cover the counted form, the form that shows captured outputs, and the case in
 * which nothing is printed.
 */
#include "driver/FailureSummary.h"

#include "compilers/CompilerRunResult.h"
#include "compilers/TargetCompiler.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

struct Case {
  const char *name;
  bool showFailures;
  uint64_t failedFiles;
  uint64_t failedRuns;
  const char *analysisErrors;
  const char *runOutput;
  std::string expected;
  /// A failed compile: its file and the reason; none when empty.
  const char *failedFile = "";
  const char *reason = "";
};

TEST(FailureSummary, Forms) {
  // The 63 dashes are as long as the heading above them: 40 characters of label, 15 for the path
  // in parentheses with its space, and 8 for " errors:". Another label or path needs another
  // count.
  const Case Cases[] = {
      {"two failed files", false, 2, 0, "x\n", "",
       "\nFAILURES\n\n  Analysis failed for 2 files\n"},
      {"one failed run", false, 0, 1, "", "",
       "\nFAILURES\n\n  gcc-12 with suggested optimization level execution "
       "failed for 1 file\n"},
      {"errors but nothing counted", false, 0, 0, "a.c: bad\nmore\n", "",
       "\nFAILURES\n\nAnalysis errors:\n----------------\n  a.c: bad\n  more\n"},
      {"show failures with outputs", true, 1, 1, "", "cc1: error\n",
       "\nFAILURES\n\ngcc-12 with suggested optimization level (/usr/bin/gcc) "
       "errors:\n" +
           std::string(63, '-') + "\n  cc1: error\n"},
      {"nothing to show", true, 0, 0, "", "", ""},
      {"a failed compile names its file and why", false, 0, 1, "", "",
       "\nFAILURES\n\n  gcc-12 with suggested optimization level execution "
       "failed for 1 file\n    u.f90: Fatal Error: Cannot open module file "
       "'m.mod'\n",
       "u.f90", "Fatal Error: Cannot open module file 'm.mod'"},
  };
  TargetCompilerInfo Gcc;
  Gcc.displayName = "gcc-12";
  Gcc.path = "/usr/bin/gcc";
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.name);
    CompilerRunResult Run(Gcc);
    Run.label = "gcc-12 with suggested optimization level";
    Run.failures = C.failedRuns;
    Run.output = C.runOutput;
    // An empty name means that the row has no failed compile, so the run's list stays empty.
    if (*C.failedFile)
      Run.failedCompiles.push_back({C.failedFile, C.reason});
    std::string Errors = C.analysisErrors, Out;
    llvm::raw_string_ostream OS(Out);
    printFailureSummary(OS, Errors, {&Run}, C.showFailures, ColorMode::Never,
                        C.failedFiles);
    EXPECT_EQ(Out, C.expected);
  }
}

} // namespace
