// A visit takes the module scans that reading the compilation database
// made, for the invocations of the entries' own commands, once; it scans
// every other source itself.
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// How many invocations a visit analysed for the modules they provide.
int countDependencies(ZQOpaqueProject *P, ZQOpaqueModuleConfig *Provider,
                      ZQOpaqueModuleConfig *User) {
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(nullptr, 0);
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  ZQOpaqueModuleConfig *All[] = {User, Provider, nullptr};
  ZQOpaqueModuleConfig *Selected[] = {User, nullptr};
  int Count = 0;
  auto OnEvent = [](int Kind, void *, void *User, int) {
    if (Kind == ZQEvent_Dependency)
      ++*static_cast<int *>(User);
    return static_cast<int>(ZQVisit_Continue);
  };
  auto OnMessages = [](unsigned, ZQOpaqueMessageList *L, void *) {
    libzq_MessageList_dispose(L);
    return static_cast<int>(ZQVisit_Continue);
  };
  libzq_Project_visit(P, All, Selected, 1, Checks, CVC, 0, OnEvent, OnMessages, &Count);
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  return Count;
}

TEST(FortranPlanScans, TheNextVisitTakesTheScansOfTheDatabaseEntries) {
  std::string Template =
      (std::filesystem::temp_directory_path() / "talvo-planscans-XXXXXX").string();
  ASSERT_NE(mkdtemp(Template.data()), nullptr);
  std::string Dir = Template;
  std::ofstream(Dir + "/a.f90") << "module mod_a\nend module\n";
  std::ofstream(Dir + "/b.f90") << "subroutine b\n  use mod_a\nend\n";
  std::ofstream(Dir + "/compile_commands.json")
      << "[{\"directory\": \"" << Dir
      << "\", \"file\": \"b.f90\", \"arguments\": [\"gfortran\", \"-c\", \"b.f90\"]},\n"
      << " {\"directory\": \"" << Dir
      << "\", \"file\": \"a.f90\", \"arguments\": [\"gfortran\", \"-c\", \"a.f90\"]}]\n";
  ZQOpaqueCompilationDB *DB =
      libzq_CompilationDB_create((Dir + "/compile_commands.json").c_str(), nullptr);
  ASSERT_NE(DB, nullptr);
  // After the reading, a.f90 no longer provides mod_a.
  std::ofstream(Dir + "/a.f90") << "module other\nend module\n";
  auto Config = [&](std::vector<const char *> W) {
    return libzq_ModuleConfig_create(W.data(), static_cast<unsigned>(W.size()), Dir.c_str(), 0,
                                     nullptr);
  };
  ZQOpaqueModuleConfig *A = Config({"gfortran", "-c", "a.f90"});
  ZQOpaqueModuleConfig *Macro = Config({"gfortran", "-DX", "-c", "a.f90"});
  ZQOpaqueModuleConfig *B = Config({"gfortran", "-c", "b.f90"});
  ZQOpaqueProject *P = libzq_Project_create();
  // A missing handle on either side is ignored.
  libzq_Project_reuseSourceScans(nullptr, DB);
  libzq_Project_reuseSourceScans(P, nullptr);
  // The entry's scan: a.f90 provides mod_a to b.f90.
  libzq_Project_reuseSourceScans(P, DB);
  EXPECT_EQ(countDependencies(P, A, B), 1);
  // Only the next visit takes them: this one reads a.f90 again.
  EXPECT_EQ(countDependencies(P, A, B), 0);
  // Another command than the entry's is scanned anew.
  libzq_Project_reuseSourceScans(P, DB);
  EXPECT_EQ(countDependencies(P, Macro, B), 0);
  libzq_Project_dispose(P);
  libzq_ModuleConfig_dispose(A);
  libzq_ModuleConfig_dispose(Macro);
  libzq_ModuleConfig_dispose(B);
  libzq_CompilationDB_dispose(DB);
  std::filesystem::remove_all(Dir);
}

} // namespace
