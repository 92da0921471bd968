// Macro text masked for the parse and given back after formatting.
#include "format/parse/MacroMasking.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

struct MaskCase {
  const char *text;
  bool fixedForm;
  /// The masked text, or nullptr when nothing is masked.
  const char *masked;
};

TEST(MacroMasking, WhatIsMasked) {
  const MaskCase Cases[] = {
      // A declaring call, alone and before a comment; a type with a kind,
      // with attributes and with a name after it.
      {"DECL(a, n)\n", false, "include '@1@'\n"},
      {"  DECLARE_ARRAY(a, n) ! c\n", false, "  include '@1@@@@@@@' ! c\n"},
      {"T(kind=8) :: x\n", false, "ZQMT1____ :: x\n"},
      {"T(8), save :: x\nT(8) y\n", false, "ZQMT1, save :: x\nZQMT2 y\n"},
      {"      DECL(a, n)\n      T(8) x\n", true,
       "      include '@1@'\n      ZQMT2 x\n"},
      // The type of a function, after its qualifiers too.
      {"T function f(x)\n", false, "type(ZQMT1) function f(x)\n"},
      {"pure T(kind=8) function f(x)\n", false,
       "pure type(ZQMT1) function f(x)\n"},
      {"DECLARE_ARRAY(kind=8) function f(x)\n", false,
       "type(ZQMT1__________) function f(x)\n"},
      {"pure DECL\n", false, nullptr},
      // A macro after the type that expands to ", attribute".
      {"integer T :: n\n", false, "integer,ZQMT1 :: n\n"},
      {"character(len=*)  DECLARE_ARRAY, save :: c\n", false,
       "character(len=*) ,ZQMT1________, save :: c\n"},
      {"T(8) T :: x\n", false, "ZQMT1,ZQMT2 :: x\n"},
      {"integer :: T\n", false, nullptr},
      {"integer T\n", false, nullptr},
      // A type's statement may go on.
      {"T(8) :: a, &\n  b\n", false, "ZQMT1 :: a, &\n  b\n"},
      {"      T(8) a,\n     &  b\n", true, "      ZQMT1 a,\n     &  b\n"},
      {"T :: x\n", false, nullptr},
      // Unknown names, calls in expressions, continued statements,
      // directives, comments and labels stay.
      {"OTHER(a)\n", false, nullptr},
      {"x = DECL(a, n)\n", false, nullptr},
      {"DECL(a, n) = 1\n", false, nullptr},
      {"DECL(a, &\n n)\n", false, nullptr},
      {"call f(1, &\nDECL(a, n))\n", false, nullptr},
      {"#define M DECL(a, n) \\\nDECL(a, n)\n", false, nullptr},
      {"      DECL(a,\n     &  n)\n", true, nullptr},
      {"C     DECL(a, n)\n", true, nullptr},
      {"  10  DECL(a, n)\n", true, nullptr},
      // A text that already holds what a mask looks like is left alone.
      {"DECL(a, n)\nprint *, '@1@'\n", false, nullptr},
      {"DECL(a, n)\nzqmt = 1\n", false, nullptr},
  };
  for (const MaskCase &Case : Cases) {
    std::optional<MaskedSource> Masked = maskMacroText(
        Case.text, {"DECL", "DECLARE_ARRAY", "T"}, Case.fixedForm);
    if (!Case.masked) {
      EXPECT_FALSE(Masked) << Case.text;
      continue;
    }
    ASSERT_TRUE(Masked) << Case.text;
    EXPECT_EQ(Masked->text, Case.masked);
    // Given back unformatted, the text is the text as written.
    EXPECT_EQ(unmaskMacroText(Masked->text, *Masked),
              std::optional<std::string>(Case.text));
  }
}

TEST(MacroMasking, GivenBackAfterFormatting) {
  std::optional<MaskedSource> Masked =
      maskMacroText("decl(a,n)\nT(kind=8) :: x\n", {"decl", "T"}, false);
  ASSERT_TRUE(Masked);
  // Indented and re-cased around the masks.
  EXPECT_EQ(unmaskMacroText("  INCLUDE  '@1@'\n  ZQMT2____ :: X\n", *Masked),
            std::optional<std::string>("  decl(a,n)\n  T(kind=8) :: X\n"));
  std::optional<MaskedSource> Function =
      maskMacroText("T function f()\n", {"T"}, false);
  ASSERT_TRUE(Function);
  EXPECT_EQ(unmaskMacroText("TYPE( zqmt1 ) FUNCTION F()\n", *Function),
            std::optional<std::string>("T FUNCTION F()\n"));
  EXPECT_FALSE(unmaskMacroText("zqmt1 FUNCTION F()\n", *Function));
  std::optional<MaskedSource> Attribute =
      maskMacroText("integer T :: n\n", {"T"}, false);
  ASSERT_TRUE(Attribute);
  EXPECT_EQ(unmaskMacroText("  INTEGER, ZQMT1 :: N\n", *Attribute),
            std::optional<std::string>("  INTEGER T :: N\n"));
  // A mask lost, split, doubled or without its keyword: none.
  for (const char *Broken :
       {"  include '@1@'\n", "  include '@1\n@'\n  ZQMT2____ :: X\n",
        "include '@1@'\ninclude '@1@'\nZQMT2____ :: X\n",
        "  '@1@'\n  ZQMT2____ :: X\n", "include '@1@'\nZQMT2____X :: X\n"})
    EXPECT_FALSE(unmaskMacroText(Broken, *Masked)) << Broken;
}

TEST(MacroMasking, GuessedNames) {
  auto IsKeyword = [](llvm::StringRef Word) {
    return Word.equals_insensitive("integer") ||
           Word.equals_insensitive("pure") || Word.equals_insensitive("call");
  };
  EXPECT_EQ(guessMacroTypeNames("MY_INT :: n\n"
                                "MY_REAL, save :: r\n"
                                "MY_VEC x\n"
                                "MY_KIND(8) :: k\n"
                                "pure MY_FN function f()\n"
                                "MY_INT :: m\n",
                                false, IsKeyword),
            (std::vector<std::string>{"MY_INT", "MY_REAL", "MY_VEC",
                                      "MY_KIND", "MY_FN"}));
  // Keywords, assignments, calls, continued lines, directives and, in fixed
  // form, a blank before a name.
  EXPECT_TRUE(guessMacroTypeNames("integer :: n\nx = 1\nx(1) = 2\n"
                                  "call f(a) \nA B = 1\nf(a, &\n b) :: c\n"
                                  "#define M :: x\n",
                                  false, IsKeyword)
                  .empty());
  EXPECT_EQ(guessMacroTypeNames("      MY_INT n\n      MY_REAL :: r\n", true,
                                IsKeyword),
            (std::vector<std::string>{"MY_REAL"}));
}

} // namespace
} // namespace talvo::format
