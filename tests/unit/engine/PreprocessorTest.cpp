// The preprocessor of Fortran sources: conditionals, macros, includes,
// comments and strings left alone, positions mapped back, and errors.
#include "frontend/fortran/Preprocessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zq;

PreprocessorOptions optionsFor(std::vector<std::string> Words, const std::string &Dir = "/src") {
  Words.push_back("a.F90");
  std::unique_ptr<ZQOpaqueInvocation> Inv = parseInvocation(Words, Dir);
  EXPECT_TRUE(Inv);
  return preprocessorOptionsOf(*Inv, 0);
}

// The path matches the directory and input name that optionsFor uses by default, and it is what
// __FILE__ expands to in the table below. The default command is gfortran, so its predefined
// macros are set.
PreprocessedSource run(const std::string &Source, std::vector<std::string> Words = {"gfortran"}) {
  return preprocessText(Source, "/src/a.F90", optionsFor(std::move(Words)));
}

// Gives one "line:column severity: text" line per message, such as "2:1 error: unterminated
// #ifdef". It reads the first location, so a message must have at least one. Severities from
// SeverityError upwards print as errors, lower ones as warnings.
std::string messages(const PreprocessedSource &P) {
  std::string Out;
  for (const ZQOpaqueMessage &M : P.Messages)
    Out += std::to_string(M.Locations[0].Line) + ":" + std::to_string(M.Locations[0].Column) +
           (M.Severity >= SeverityError ? " error: " : " warning: ") + *M.Description + "\n";
  return Out;
}

struct TextCase {
  const char *Name;
  std::vector<std::string> Words;
  const char *Source;
  const char *Expected;
};

const TextCase TextCases[] = {
    {"ifdef from -D", {"gfortran", "-DUSE_MPI"},
     "#ifdef USE_MPI\ncall mpi()\n#else\ncall serial()\n#endif\n",
     "\ncall mpi()\n\n\n\n"},
    {"ifdef without -D", {"gfortran"},
     "#ifdef USE_MPI\ncall mpi()\n#else\ncall serial()\n#endif\n",
     "\n\n\ncall serial()\n\n"},
    {"if with defined and arithmetic", {"gfortran", "-DN=4"},
     "#if defined(N) && N * 2 > 6 && !defined M\nbig\n#elif N\nsmall\n#endif\n",
     "\nbig\n\n\n\n"},
    {"elif chain takes the first true branch", {"gfortran", "-DV=2"},
     "#if V == 1\none\n#elif V == 2\ntwo\n#elif V >= 2\nthree\n#else\nnone\n#endif\n",
     "\n\n\ntwo\n\n\n\n\n\n"},
    {"nested conditionals in skipped text", {"gfortran"},
     "#if 0\n#if 1\nno\n#else\nno\n#endif\n#error not read\n#else\nyes\n#endif\n",
     "\n\n\n\n\n\n\n\nyes\n\n"},
    {"ifndef and undef", {"gfortran", "-DA"},
     "#undef A\n#ifndef A\nx\n#endif\n", "\n\nx\n\n"},
    {"-U removes a predefined macro", {"gfortran", "-U__GFORTRAN__"},
     "#ifdef __GFORTRAN__\ngnu\n#endif\n", "\n\n\n"},
    {"gfortran predefines its macros", {"gfortran-12"},
     "#if defined(__GFORTRAN__) && __GNUC__ == 12\ngnu\n#endif\n", "\ngnu\n\n"},
    {"other compilers do not", {"ifx"},
     "#ifdef __GFORTRAN__\ngnu\n#else\nother\n#endif\n", "\n\n\nother\n\n"},
    {"OpenMP defines _OPENMP", {"gfortran", "-fopenmp-simd", "-fopenmp"},
     "#ifdef _OPENMP\nomp\n#endif\n", "\nomp\n\n"},
    {"OpenMP SIMD alone does not", {"gfortran", "-fopenmp-simd"},
     "#ifdef _OPENMP\nomp\n#endif\n", "\n\n\n"},
    {"OpenACC and optimisation", {"gfortran", "-O0", "-O2", "-fopenacc"},
     "#if _OPENACC >= 201711 && defined(__OPTIMIZE__)\nacc\n#endif\n", "\nacc\n\n"},
    {"no optimisation", {"gfortran", "-O2", "-O0"},
     "#ifdef __OPTIMIZE__\nopt\n#endif\n", "\n\n\n"},
    {"object macro in code, not in comments or strings", {"gfortran", "-DN=10"},
     "x = N + 'N' // \"N\" ! N stays\n", "x = 10 + 'N' // \"N\" ! N stays\n"},
    {"doubled quotes stay inside the string", {"gfortran", "-DN=10"},
     "s = 'it''s N' // N\n", "s = 'it''s N' // 10\n"},
    {"string continued with & keeps macros out", {"gfortran", "-DN=10"},
     "s = 'a N &\n  &N b' // N\n", "s = 'a N &\n  &N b' // 10\n"},
    {"OpenMP sentinel lines are code", {"gfortran", "-DNT=4"},
     "!$omp parallel num_threads(NT)\n  ! NT in a comment\n",
     "!$omp parallel num_threads(4)\n  ! NT in a comment\n"},
    {"function-like macro", {"gfortran"},
     "#define SQ(a) ((a)*(a))\ny = SQ(x+1) + SQ (z)\n", "\ny = ((x+1)*(x+1)) + ((z)*(z))\n"},
    {"function-like name without arguments stays", {"gfortran"},
     "#define F(a) a\nF = 1\n", "\nF = 1\n"},
    {"nested calls and arguments with commas", {"gfortran"},
     "#define MAX(a,b) merge(a,b,a>b)\nm = MAX(MAX(x,y),f(1,2))\n",
     "\nm = merge(merge(x,y,x>y),f(1,2),merge(x,y,x>y)>f(1,2))\n"},
    {"arguments spanning lines keep the line count", {"gfortran"},
     "#define ADD(a,b) a+b\nz = ADD(x,\ny)\nw\n", "\nz = x+y\n\nw\n"},
    {"arguments over continuation lines", {"gfortran"},
     "#define ADD(a,b) a+b\nz = ADD(x, & ! first\n       & y) + 1\n", "\nz = x+y + 1\n\n"},
    {"self-reference ends", {"gfortran"},
     "#define foo foo+1\n#define a b\n#define b a\nfoo a b\n", "\n\n\nfoo+1 a b\n"},
    {"rescanning finds later macros", {"gfortran"},
     "#define CALL F\n#define F(x) g(x)\nCALL(1)\n", "\n\ng(1)\n"},
    {"parameters in character literals of the body", {"gfortran"},
     "#define STR(x) 'x'\nprint *, STR(hello)\n", "\nprint *, 'hello'\n"},
    {"token pasting", {"gfortran"},
     "#define CAT(a,b) a ## b\n#define xy 7\nCAT(x,y) CAT(r,8)\n", "\n\n7 r8\n"},
    {"variadic macro", {"gfortran"},
     "#define P(f, ...) call f(__VA_ARGS__)\nP(s, 1, 2)\n", "\ncall s(1, 2)\n"},
    {"__LINE__ and __FILE__", {"gfortran"},
     "\nprint *, __LINE__, __FILE__\n", "\nprint *, 2, \"/src/a.F90\"\n"},
    {"directive continued with backslash", {"gfortran"},
     "#define LONG 1 + \\\n  2\nx = LONG\n", "\n\nx = 1 +   2\n"},
    {"C comments in directives", {"gfortran"},
     "#define N /* size */ 3\n#if N /* more\n*/ == 3\nyes\n#endif\n", "\n\n\nyes\n\n"},
    {"no line feed at the end", {"gfortran", "-DN=1"}, "x = N", "x = 1"},
    {"kind suffixes are not macros", {"gfortran", "-Ddp=8"},
     "x = 1.0_dp + y_dp\n", "x = 1.0_dp + y_dp\n"},
};

TEST(PreprocessorTest, Text) {
  for (const TextCase &C : TextCases) {
    PreprocessedSource P = run(C.Source, C.Words);
    EXPECT_EQ(P.Text, C.Expected) << C.Name;
    // A row passes only without messages, so a right text that came with a warning still fails.
    EXPECT_EQ(messages(P), "") << C.Name;
  }
}

TEST(PreprocessorTest, FixedForm) {
  // The appended input is named a.F90, so fixed form is asked for by option.
  PreprocessorOptions O = optionsFor({"gfortran", "-DN=5", "-ffixed-form"});
  // Columns decide here. The "C" in column 1 makes a comment, whose N stays, but "c$omp" is a
  // directive and its N is replaced. The "!" in column 6 is a continuation mark and starts no
  // comment, so the N after it becomes 5. In the ADD call the "&" mark of the second line is left
  // out of the argument, and an empty line keeps the count.
  PreprocessedSource P = preprocessText("C     N comment\n      X = N\n     !  N + 1\n"
                                        "c$omp parallel num_threads(N)\n"
                                        "#define ADD(a,b) a+b\n      Y = ADD(1,\n     &  2)\n"
                                        "      Z = 1 +\n     aN\n"
                                        "      W = 1 +\n     #  N\n",
                                        "/src/a.F", O);
  // A macro right after a continuation mark that is a letter is a name of
  // its own. A "#" in column 6 is a continuation mark, no directive.
  EXPECT_EQ(P.Text, "C     N comment\n      X = 5\n     !  5 + 1\n"
                    "c$omp parallel num_threads(5)\n\n      Y = 1+2\n\n"
                    "      Z = 1 +\n     a5\n"
                    "      W = 1 +\n     #  5\n");
}

struct ErrorCase {
  const char *Source;
  const char *Expected;
};

// An empty Expected means no message: the right side of "0 && 1/0" is not evaluated, and an
// unknown directive in skipped text is ignored. An unterminated conditional is reported where it
// opens, not at the end of the text. Directive errors point to column 1 even when the "#" is
// indented, whereas a missing Fortran include points to its file name: six blanks, "include" and a
// blank put the quote in column 15.
const ErrorCase ErrorCases[] = {
    {"x\n#error stop here\n", "2:1 error: #error stop here\n"},
    {"  #warning careful\n", "1:1 warning: #warning careful\n"},
    {"x\n#ifdef A\ny\n", "2:1 error: unterminated #ifdef\n"},
    {"#endif\n", "1:1 error: #endif without #if\n"},
    {"#if 1\n#else\n#else\n#endif\n", "3:1 error: #else after #else\n"},
    {"#if 1/0\n#endif\n", "1:1 error: division by zero in preprocessor condition\n"},
    {"#if 0 && 1/0\n#endif\n", ""},
    {"#if (1\n#endif\n", "1:1 error: missing ')' in preprocessor condition\n"},
    {"#if\n#endif\n", "1:1 error: #if with no expression\n"},
    {"#ifdef\n#endif\n", "1:1 error: #ifdef with no macro name\n"},
    {"#frobnicate\n", "1:1 error: invalid preprocessing directive #frobnicate\n"},
    {"#if 0\n#frobnicate\n#endif\n", ""},
    {"#include \"missing.h\"\n", "1:1 error: cannot find include file 'missing.h'\n"},
    {"#include missing.h\n", "1:1 error: #include expects \"FILENAME\" or <FILENAME>\n"},
    {"#define F(a,b) a\nF(1)\n", "2:1 error: macro 'F' takes 2 arguments, but 1 given\n"},
    {"#define 3x\n", "1:1 error: macro names must be identifiers\n"},
    {"#define F(a,a) a\n", "1:1 error: invalid parameter list of macro 'F'\n"},
    {"#line x\n", "1:1 error: #line expects a line number and an optional \"FILENAME\"\n"},
    {"#line 10 \"b.F90\"\n# 3 \"c.F90\" 1\n", ""},
    {"      include 'nothere.inc'\n", "1:15 error: cannot find include file 'nothere.inc'\n"},
};

TEST(PreprocessorTest, Errors) {
  for (const ErrorCase &C : ErrorCases)
    EXPECT_EQ(messages(run(C.Source)), C.Expected) << C.Source;
}

// Inputs that must neither crash nor hang.
TEST(PreprocessorTest, HostileInputs) {
  // Besides cut-off directives and calls, the list has inputs that grow or overflow. The chain
  // from a to x has 24 macros that each double the text, so full expansion would give 2^24, or
  // 16777216, copies of y. The long condition goes beyond 64-bit integers and shifts by 99, more
  // than their width.
  const char *Inputs[] = {
      "#", "#define", "#define F(", "#define F(x", "#if", "#if (", "#elif", "#else\n#else",
      "F(", "'unterminated", "\"x &\n", "#include", "#include <", "#include \"", "\\\n\\",
      "#define F(x) x\nF(F(F(", "#define a a a\na", "#if defined(\n#endif",
      "#define E(x) E(x) E(x)\nE(E(E(E(1))))",
      "#define a b b\n#define b c c\n#define c d d\n#define d e e\n#define e f f\n"
      "#define f g g\n#define g h h\n#define h i i\n#define i j j\n#define j k k\n"
      "#define k l l\n#define l m m\n#define m n n\n#define n o o\n#define o p p\n"
      "#define p q q\n#define q r r\n#define r s s\n#define s t t\n#define t u u\n"
      "#define u v v\n#define v w w\n#define w x x\n#define x y y\na\n",
      "#if 9223372036854775807 * 2 + -9223372036854775807 - 1 / -1 << 99 >> 99\n#endif",
      "#if 'a' == 97 ? 1 : 0\n#endif", std::string_view("#if \0\n", 6).data()};
  for (const char *Input : Inputs) {
    PreprocessedSource P = run(Input);
    // Output that has text must come with at least one entry in Runs; empty output may have none.
    // Messages are not compared, as these inputs may well cause some.
    EXPECT_FALSE(P.Runs.empty() && !P.Text.empty()) << Input;
  }
  // Deep nesting of arguments.
  std::string Deep = "#define F(x) x\n";
  // None of the 5000 calls is closed. The result is ignored: the test is that run returns, without
  // exhausting the stack or searching for the missing parentheses endlessly.
  for (int I = 0; I < 5000; ++I)
    Deep += "F(";
  run(Deep);
}

class PreprocessorFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters inside the string itself, so Dir can be set only after the
    // call.
    std::string Template = (std::filesystem::temp_directory_path() / "talvo-fpp-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    Dir = Template;
    std::filesystem::create_directories(Dir / "inc");
    std::filesystem::create_directories(Dir / "sys");
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // path is returned. Name may lie in "inc" or "sys", which SetUp creates; other subdirectories
  // would have to be made first.
  std::string write(const std::string &Name, const std::string &Text) {
    std::ofstream(Dir / Name) << Text;
    return (Dir / Name).string();
  }
  std::filesystem::path Dir;
};

TEST_F(PreprocessorFilesTest, IncludesAreSearchedAndMappedBack) {
  std::string Main = write("a.F90", "#include \"inc/defs.h\"\n"
                                    "x = N\n"
                                    "      include 'more.inc'\n"
                                    "#include <sys.h>\n"
                                    "end\n");
  std::string Defs = write("inc/defs.h", "#define N 3\n#include \"local.h\"\n");
  std::string Local = write("inc/local.h", "y = 1\n");
  std::string More = write("more.inc", "      include 'inc/last.inc'\n");
  std::string Last = write("inc/last.inc", "z = 2\n");
  // This text lacks a final line feed on purpose: one must be added after it, or "end" would join
  // the line "w = 3".
  std::string Sys = write("sys/sys.h", "w = N");
  PreprocessedSource P = preprocessFile(Main, optionsFor({"gfortran", "-I", "sys"}, Dir.string()));
  EXPECT_EQ(messages(P), "");
  // The three leading blank lines come from the directive in the main file and the two in defs.h.
  // The Fortran include line stays as it is and its file's text is not inserted, yet more.inc and
  // the last.inc it names are listed in Includes, in the order they are met.
  EXPECT_EQ(P.Text, "\n\n\ny = 1\nx = 3\n      include 'more.inc'\n\nw = 3\nend\n");
  EXPECT_EQ(P.Includes, (std::vector<std::string>{Defs, Local, More, Last, Sys}));
  // Text is looked up in the output and its first match is mapped back. The "3" that replaced N
  // maps to the use of N at 2:5, not to its definition in defs.h.
  struct Where {
    const char *Text;
    std::string File;
    unsigned Line, Column;
  } Wheres[] = {{"y = 1", Local, 1, 1}, {"x = 3", Main, 2, 1}, {"3\n      include", Main, 2, 5},
                {"more.inc", Main, 3, 16}, {"w = 3", Sys, 1, 1}, {"end", Main, 5, 1}};
  for (const Where &W : Wheres) {
    size_t At = P.Text.find(W.Text);
    ASSERT_NE(At, std::string::npos) << W.Text;
    ZQOpaquePosition Pos = P.originOf(At);
    EXPECT_EQ(*Pos.FilePath + ":" + std::to_string(Pos.Line) + ":" + std::to_string(Pos.Column),
              W.File + ":" + std::to_string(W.Line) + ":" + std::to_string(W.Column))
        << W.Text;
  }
}

TEST_F(PreprocessorFilesTest, CommandLineIncludes) {
  std::string Macros = write("macros.h", "#define N 7\nignored text\n");
  std::string Forced = write("inc/forced.h", "#define M 8\nforced = M\n");
  std::string Main = write("a.F90", "x = N + M\n");
  PreprocessedSource P = preprocessFile(
      Main, optionsFor({"gfortran", "-imacros", "macros.h", "-include", "inc/forced.h"},
                       Dir.string()));
  EXPECT_EQ(messages(P), "");
  // The file of -imacros gives its macros but no text, not even blank lines. The one of -include
  // gives both: the blank line is its #define.
  EXPECT_EQ(P.Text, "\nforced = 8\nx = 7 + 8\n");
  EXPECT_EQ(P.Includes, (std::vector<std::string>{Macros, Forced}));
  EXPECT_EQ(*P.originOf(P.Text.find("x =")).FilePath, Main);
}

TEST_F(PreprocessorFilesTest, SelfInclusionStops) {
  std::string Main = write("self.F90", "#include \"self.F90\"\n");
  PreprocessedSource P = preprocessFile(Main, optionsFor({"gfortran"}, Dir.string()));
  // Exactly one message: the levels above the failing one must not report it again.
  ASSERT_EQ(P.Messages.size(), 1u);
  EXPECT_EQ(*P.Messages[0].Description, "#include nested deeper than 200 files");
}

TEST_F(PreprocessorFilesTest, UnpreprocessedInputsStillListFortranIncludes) {
  write("b.inc", "x = 1\n");
  std::string Main = write("plain.f90", "#define N 1\ninclude \"b.inc\"\n");
  std::unique_ptr<ZQOpaqueInvocation> Inv =
      parseInvocation({"gfortran", "-c", "plain.f90"}, Dir.string());
  ASSERT_FALSE(needsPreprocessing(*Inv, 0));
  PreprocessedSource P = preprocessInput(*Inv, 0);
  // The "#define" line passes through as plain text, while the Fortran include is still followed
  // for the list of includes.
  EXPECT_EQ(P.Text, "#define N 1\ninclude \"b.inc\"\n");
  EXPECT_EQ(P.Includes, (std::vector<std::string>{(Dir / "b.inc").string()}));
  EXPECT_EQ(P.originOf(P.Text.find("include")).Line, 2u);
}

// The suffix decides unless an option overrules it: -cpp and -fpp turn preprocessing on for a
// lower-case suffix, -nocpp turns it off for .F90, and -x names the language regardless of the
// suffix.
TEST(PreprocessorTest, WhichInputsArePreprocessed) {
  struct {
    std::vector<std::string> Words;
    bool Expected;
  } Cases[] = {
      {{"gfortran", "a.F90"}, true},         {{"gfortran", "a.f90"}, false},
      {{"gfortran", "a.fpp"}, true},         {{"gfortran", "-cpp", "a.f90"}, true},
      {{"ifx", "-fpp", "a.f"}, true},        {{"gfortran", "-nocpp", "a.F90"}, false},
      {{"gfortran", "-x", "f95-cpp-input", "a.f90"}, true},
  };
  for (const auto &C : Cases) {
    std::unique_ptr<ZQOpaqueInvocation> Inv = parseInvocation(C.Words, std::string("/src"));
    ASSERT_TRUE(Inv);
    EXPECT_EQ(needsPreprocessing(*Inv, 0), C.Expected) << C.Words.back();
  }
}

TEST(PreprocessorTest, PositionsOfExpansions) {
  PreprocessedSource P = run("#define N 100\nx = N + y\n");
  ASSERT_EQ(P.Text, "\nx = 100 + y\n");
  struct {
    size_t Output;
    // Offset 0 is the line feed left by the #define, which is column 14 of its line. Offsets 5 and
    // 7, the ends of "100", both map to N in column 5. The expansion is two characters longer than
    // N, so text after it maps two further back: offset 11, the "y", is column 9.
    unsigned Line, Column;
  } Cases[] = {{0, 1, 14}, {1, 2, 1}, {5, 2, 5}, {7, 2, 5}, {10, 2, 8}, {11, 2, 9}, {12, 2, 10}};
  for (const auto &C : Cases) {
    ZQOpaquePosition Pos = P.originOf(C.Output);
    EXPECT_EQ(std::to_string(Pos.Line) + ":" + std::to_string(Pos.Column),
              std::to_string(C.Line) + ":" + std::to_string(C.Column))
        << C.Output;
  }
}

} // namespace
