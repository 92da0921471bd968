// The analysis library's view of an invocation's compiler and flags.
#include "zq/zq.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

namespace {

// Owns the library handle for one compiler command line and disposes of it at the end of the
// scope. The invocation is obtained from the handle, so it is used only while the Config lives.
struct Config {
  explicit Config(std::vector<const char *> Words)
      : Handle(libzq_ModuleConfig_create(Words.data(),
                                         static_cast<unsigned>(Words.size()),
                                         "/src", 0, nullptr)) {}
  ~Config() { libzq_ModuleConfig_dispose(Handle); }
  ZQOpaqueInvocation *invocation() {
    return libzq_ModuleConfig_getInvocation(Handle);
  }
  ZQOpaqueModuleConfig *Handle;
};

TEST(EngineCompilerSupport, KindNames) {
  EXPECT_STREQ(libzq_SupportedCompilerKind_getName(0), "none");
  EXPECT_STREQ(libzq_SupportedCompilerKind_getName(7), "gcc");
  EXPECT_STREQ(libzq_SupportedCompilerKind_getName(21), "nvfortran");
  // 21 is the last named number here; 22 and negative numbers fall back to "unknown" instead of a
  // null string.
  EXPECT_STREQ(libzq_SupportedCompilerKind_getName(22), "unknown");
  EXPECT_STREQ(libzq_SupportedCompilerKind_getName(-1), "unknown");
}

TEST(EngineCompilerSupport, RecognisedCompilersAndFlags) {
  struct Case {
    std::vector<const char *> Words;
    int Recognized; // the kind, 0 for none
    // 2 goes with command lines whose flags are all known, and 1 with the one holding
    // "--frobnicate". 0 appears for the unrecognised mpicc, but also for nvfortran, whose kind is
    // recognised.
    int Flags;
  } Cases[] = {
      {{"/usr/bin/gcc-12", "-O2", "-Iinc", "-DX=1", "-c", "a.c", "-o", "a.o"},
       7, 2},
      {{"x86_64-linux-gnu-g++", "-std=c++17", "-MD", "-MF", "a.d", "-c",
        "a.cpp"},
       8, 2},
      {{"clang-19", "-O3", "-c", "a.c", "--frobnicate"}, 1, 1},
      {{"gfortran", "-J", "mods", "-cpp", "-c", "a.f90"}, 9, 2},
      {{"ifx", "-xHost", "-qopenmp", "-module", "mods", "-c", "a.f90"}, 15, 2},
      {{"cl.exe", "/O2", "/EHsc", "/c", "a.cpp"}, 16, 2},
      {{"mpicc", "-c", "a.c"}, 0, 0},
      {{"nvfortran", "-fast", "-c", "a.f90"}, 21, 0},
  };
  for (Case &C : Cases) {
    Config Conf(C.Words);
    ZQOpaqueInvocation *Inv = Conf.invocation();
    // Stops the test here, since the queries below answer a null invocation with values of their
    // own.
    ASSERT_NE(Inv, nullptr) << C.Words.front();
    EXPECT_EQ(libzq_support_IsCompilerRecognized(Inv), C.Recognized)
        << C.Words.front();
    EXPECT_EQ(libzq_support_AreRecognizedFlags(Inv), C.Flags)
        << C.Words.front();
  }
  // A null invocation gives -1, which keeps it apart from 0, the answer for an unrecognised
  // compiler.
  EXPECT_EQ(libzq_support_IsCompilerRecognized(nullptr), -1);
  EXPECT_EQ(libzq_support_GetInputSourceSupport(nullptr, 0), 0);
  EXPECT_EQ(libzq_support_GetInputIRSupport(nullptr, 3), 0);
}

} // namespace
