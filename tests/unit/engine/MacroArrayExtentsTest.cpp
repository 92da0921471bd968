// The extents of C arrays that function-like macros declare, read from the
// macros' expansion as the definitions write them.
#include "frontend/c/MacroArrayExtents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zq;

// Each row pairs macro definitions and one declaration with the extents expected back, spelled as
// the expansion leaves them. The parameterised test below collects the macros from Source, finds
// the array name in it and compares the result with Expected. Name labels the row and also becomes
// part of the generated test name.
struct MacroExtentCase {
  const char *Name;
  const char *Source;      // the declaration's array is named 'a'
  std::vector<std::string> Expected; // empty: none
};

// In "nested calls" A2 expands to G, and G supplies the brackets, so r = NI and rr = ni give
// "SEL(NI, ni)": calls inside the brackets stay unexpanded. Two definitions that differ only in
// spacing count as one, while "v[n]" against "v[n + 1]" gives no result.
const MacroExtentCase MacroExtentCases[] = {
    {"one level", "#define D2(v, n, m) v[n][m]\nvoid f(double D2(a, N, M));\n", {"N", "M"}},
    {"nested calls",
     "#define G(v, r, c) v[r][c]\n#define SEL(x, y) x\n"
     "#define A2(v, r, c, rr, cc) G(v, SEL(r, rr), SEL(c, cc) + PAD)\n"
     "double A2(a, NI, NJ, ni, nj);\n",
     {"SEL(NI, ni)", "SEL(NJ, nj) + PAD"}},
    {"continued definition with comments", "#define D1(v, n) /* one */ \\\n  v[n] // dim\nint D1(a, 4 * K);\n",
     {"4 * K"}},
    {"argument with parentheses", "#define D1(v, n) v[n]\nint D1(a, MAX(K, L));\n", {"MAX(K, L)"}},
    {"two different definitions", "#define D1(v, n) v[n]\n#define D1(v, n) v[n + 1]\nint D1(a, K);\n", {}},
    {"same definition twice", "#define D1(v, n) v[n]\n#  define D1(v,  n)  v[n]\nint D1(a, K);\n", {"K"}},
    {"pasting", "#define D1(v, n) v##_x[n]\nint D1(a, K);\n", {}},
    {"variadic", "#define D1(v, ...) v[__VA_ARGS__]\nint D1(a, K);\n", {}},
    {"unknown macro", "int D1(a, K);\n", {}},
    {"object-like macro", "#define D1 (v)\nint D1(a, K);\n", {}},
    {"name is part of an argument", "#define D1(v, n) v[n]\nint D1(*a, K);\n", {}},
    {"no brackets", "#define D1(v, n) v\nint D1(a, K);\n", {}},
    {"wrong argument count", "#define D1(v, n) v[n]\nint D1(a, K, L);\n", {}},
};

class MacroExtentTable : public testing::TestWithParam<MacroExtentCase> {};

TEST_P(MacroExtentTable, ReadsTheExpansion) {
  const MacroExtentCase &C = GetParam();
  std::string Source = C.Source;
  FunctionMacros Macros;
  collectFunctionMacros(Source, Macros);
  // The declarator: the last 'a' that stands alone.
  size_t At = Source.rfind("(a,");
  // The fallback serves the row with "(*a, K)". Both patterns have one character before the name,
  // so At + 1 lands on 'a' either way.
  At = At == std::string::npos ? Source.rfind("*a,") : At;
  ASSERT_NE(At, std::string::npos);
  std::optional<std::vector<std::string>> Got =
      arrayExtentsThroughMacros(Source, At + 1, "a", Macros);
  if (C.Expected.empty())
    EXPECT_FALSE(Got) << (*Got)[0];
  else
    EXPECT_EQ(Got.value_or(std::vector<std::string>{"<none>"}), C.Expected);
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so two rows
// must not differ in punctuation alone. For example, "one level" becomes "one_level".
INSTANTIATE_TEST_SUITE_P(Cases, MacroExtentTable, testing::ValuesIn(MacroExtentCases),
                         [](const testing::TestParamInfo<MacroExtentCase> &I) {
                           std::string N = I.param.Name;
                           for (char &Ch : N)
                             if (!isalnum(static_cast<unsigned char>(Ch)))
                               Ch = '_';
                           return N;
                         });

} // namespace
