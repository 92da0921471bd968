/*
 * Checks the line that reports a compiler's optimization flags, from the flags found for each
 * language entry, with or without extra flags, to the exact text.
 */
#include "driver/visitors/TargetCompilerInfoVisitor.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

std::string flagsLine(std::vector<LanguageFlags> Entries,
                      std::vector<std::string> Extra = {}) {
  std::string Out;
  llvm::raw_string_ostream OS(Out);
  printOptimizationFlags(Entries, OS, Extra);
  return Out;
}

TEST(TargetCompilerReport, OptimizationFlags) {
  using L = SourceLanguage;
  // Entries that agree on having no flags get the message, not an empty line.
  EXPECT_EQ(flagsLine({{L::C, {}}, {L::C, {}}}),
            " << No optimization flags were found >>\n");
  EXPECT_EQ(flagsLine({{L::C, {"-O2"}}, {L::C, {"-O3"}}}),
            " different optimization flags are being used for different "
            "files. Take a look at the compile commands DB file to see all the "
            "flags.\n");
  // Another language is not compared.
  EXPECT_EQ(flagsLine({{L::C, {"-O2"}}, {L::Fortran, {"-O3"}}}), " -O2\n");
  // The verification line: the SIMD flag once, after the build's flags.
  EXPECT_EQ(flagsLine({{L::C, {"-O3", "-fopenmp-simd"}}}, {"-fopenmp-simd"}),
            " -O3 -fopenmp-simd\n");
  // An empty extra flag adds neither text nor a space, yet its presence replaces the message about
  // missing flags, which leaves the newline alone.
  EXPECT_EQ(flagsLine({{L::C, {}}}, {""}), "\n");
}

} // namespace
