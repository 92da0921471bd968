// Module reports, invocation identity and the names of variables, as the
// tool reads them from the analysis library.
#include "TempFiles.h"
#include "support/FilePosition.h"
#include "support/InvocationIdentity.h"
#include "support/ModuleErrorInfo.h"
#include "support/ModuleResult.h"
#include "support/SourceLineCache.h"
#include "support/VariableNames.h"

#include "model/Analysis.h"
#include "model/ModuleReport.h"
#include "model/Variable.h"

#include "gtest/gtest.h"

#include <memory>

using namespace talvo;

namespace {

using Words = std::vector<std::string>;

// The handle points at the caller's own report, which the test goes on changing and reading after
// this call, so nothing here may release it.
ModuleErrorInfo readReport(ZQOpaqueModuleReport &Report) {
  ModuleResult Result;
  Result.report = EngineHandle<ZQOpaqueModuleReport>(&Report, nullptr);
  return readModuleErrorInfo(Result);
}

TEST(ModuleErrorInfo, ListsArePresentEvenWhenTheLibraryNamesNone) {
  ZQOpaqueModuleReport Report;
  // No lists are set on this report, and they must still read as empty lists. The test also pins
  // the numbers of the error kinds, 6 here and 1 below.
  Report.ErrorKind = zq::ModuleErrorCompilation;
  ModuleErrorInfo Info = readReport(Report);
  EXPECT_EQ(Info.errorKind, 6);
  EXPECT_EQ(Info.problematicModules, Words{});
  EXPECT_EQ(Info.moduleProviders, Words{});

  Report.ErrorKind = zq::ModuleErrorMissingInternalModules;
  Report.ProblematicModules = Words{"geometry", "solver"};
  Report.ModuleProviders = Words{"/p/geometry.f90", "/p/solver.f90"};
  Info = readReport(Report);
  EXPECT_EQ(Info.errorKind, 1);
  EXPECT_EQ(Info.problematicModules, (Words{"geometry", "solver"}));
  EXPECT_EQ(Info.moduleProviders, (Words{"/p/geometry.f90", "/p/solver.f90"}));
}

// An invocation made by the library from compiler words.
class Invocation {
public:
  // The object owns Config: one create, one dispose. The pointer from get() is obtained from
  // Config, so it must not be used after the object is gone, and the object must not be copied, or
  // Config would be disposed twice.
  Invocation(std::vector<const char *> Words, const char *Directory)
      : Config(libzq_ModuleConfig_create(Words.data(), Words.size(), Directory,
                                         0, nullptr)) {}
  ~Invocation() { libzq_ModuleConfig_dispose(Config); }
  ZQOpaqueInvocation *get() { return libzq_ModuleConfig_getInvocation(Config); }

private:
  ZQOpaqueModuleConfig *Config;
};

TEST(InvocationIdentity, InputsInOrderAndDirectory) {
  // Each variant differs from A in one respect. Another compiler with other flags gives the same
  // hash, while swapped inputs or another directory change it.
  Invocation A({"gcc", "-O2", "-c", "a.c", "b.c"}, "/p");
  Invocation Flags({"clang", "-O0", "-g", "-c", "a.c", "b.c"}, "/p");
  Invocation Swapped({"gcc", "-O2", "-c", "b.c", "a.c"}, "/p");
  Invocation Elsewhere({"gcc", "-O2", "-c", "a.c", "b.c"}, "/q");
  // A null invocation stops the test here, before it can reach hashInvocation.
  ASSERT_TRUE(A.get() && Flags.get() && Swapped.get() && Elsewhere.get());
  EXPECT_EQ(hashInvocation(A.get()), hashInvocation(Flags.get()));
  EXPECT_NE(hashInvocation(A.get()), hashInvocation(Swapped.get()));
  EXPECT_NE(hashInvocation(A.get()), hashInvocation(Elsewhere.get()));
}

TEST(InvocationCommandLine, ExecutableThenArguments) {
  Invocation A({"gcc", "-O2", "-c", "a.c"}, "/p");
  ASSERT_TRUE(A.get());
  Words Line = getInvocationCommandLine(A.get());
  // Checked before front(), which needs a word to be there. Where "-O2" stands is left open, since
  // just the executable's place is fixed.
  ASSERT_FALSE(Line.empty());
  EXPECT_EQ(Line.front(), "gcc");
  EXPECT_NE(std::find(Line.begin(), Line.end(), "-O2"), Line.end());
}

TEST(VariableNames, Mention) {
  // The text starts with a blank so that it can be appended straight to a sentence.
  EXPECT_EQ(formatVariableMention("x", std::nullopt), " `x`");
  EXPECT_EQ(formatVariableMention("x", llvm::StringRef("a.c:3:5")),
            " `x` (defined at a.c:3:5)");
}

// Builds a variable with one use per entry of Members; an empty string stands for a use of the
// variable as a whole.
ZQOpaqueUsedVariable usedVariable(const char *Name,
                                  std::vector<const char *> Members) {
  auto Var = std::make_shared<zq::VarInfo>();
  Var->Name = Name;
  ZQOpaqueUsedVariable Used;
  Used.Var = Var;
  for (const char *Member : Members) {
    ZQOpaqueUsedVariableUse Use;
    Use.Member = Member;
    Used.Uses.push_back(Use);
  }
  return Used;
}

TEST(VariableNames, NameThroughDataMembers) {
  // Uses without a member are ignored, and if no member is left the variable's own name is
  // returned. Different members are reduced to their common start: "pos_x" and "pos_y" give
  // "pos_<multiple>", "pos" and "pos_x" give "pos<multiple>", and with nothing in common just
  // "<multiple>" remains.
  struct Case {
    std::vector<const char *> Members;
    const char *Name;
  } Cases[] = {
      {{}, "p"},
      {{"", ""}, "p"},
      {{"pos_x", "pos_x"}, "pos_x"},
      {{"pos_x", "", "pos_y"}, "pos_<multiple>"},
      {{"pos_x", "vel_x"}, "<multiple>"},
      {{"pos", "pos_x"}, "pos<multiple>"},
  };
  for (const Case &C : Cases) {
    ZQOpaqueUsedVariable Used = usedVariable("p", C.Members);
    EXPECT_EQ(getUsedVariableName(&Used), C.Name);
  }
  // Has no variable attached at all, so there is no name to fall back on.
  ZQOpaqueUsedVariable Unnamed;
  EXPECT_EQ(getUsedVariableName(&Unnamed), "<unknown>");
}

TEST(SourceLine, ReadsThroughTheCache) {
  testutil::TempDir Dir;
  std::string Path = Dir.write("a.c", "int a;\nint b;\n");
  SourceLineCache Cache;
  EXPECT_EQ(getSourceLine(Cache, FilePosition(Path, "", 2, 1)), "int b;");
  EXPECT_EQ(getSourceLine(Cache, FilePosition(Path, "", 3, 1)), std::nullopt);
  // Line 0 never reads the file.
  EXPECT_EQ(getSourceLine(Cache, FilePosition(Dir.path() + "/x.c", "f", 0, 0)),
            std::nullopt);
  EXPECT_EQ(Cache.findFile(Dir.path() + "/x.c"), 0u);
}

} // namespace
