//===- FortranFrontendFuzzer.cpp - Analyse arbitrary Fortran sources -----===//
//
// libFuzzer target of the analysis library's Fortran front end: the first
// input byte picks the source form (free or fixed, preprocessed or not), the
// rest is the source. A visit with every check parses it, builds the model,
// analyses its loops and generates the multithreading AutoFix of each
// parallel one; every input must go through without a crash, hang or
// sanitizer report.
//
//===----------------------------------------------------------------------===//

#include "zq/zq.h"

#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void generateAutoFix(ZQOpaqueAnalysis *A) {
  ZQOpaqueScopeInsight *I = libzq_Analysis_getScopeInsight(A);
  if (!libzq_ScopeInsight_isCandidateToAutoParallelize(
          I, ZQCandidate_Multithreading))
    return;
  ZQOpaqueCodeGenConfig *C =
      libzq_CodeGenConfig_create(A, ZQAutoFix_OmpParallelLoop);
  ZQOpaqueCodeGenerator *G = libzq_CodeGenerator_create(C);
  libzq_MessageList_dispose(libzq_CodeGenerator_getMessages(G));
  if (libzq_CodeGenerator_getNumberOfRewrites(G)) {
    ZQOpaqueRewrites *R = libzq_Rewrites_create();
    libzq_CodeGenerator_dump(G, R);
    libzq_Rewrites_dispose(R);
  }
  libzq_CodeGenerator_dispose(G);
  libzq_CodeGenConfig_dispose(C);
}

int onEvent(int Kind, void *Data, void *, int Phase) {
  if (Kind == ZQEvent_Analysis && Phase == ZQPhase_Exit)
    generateAutoFix(static_cast<ZQOpaqueAnalysis *>(Data));
  return ZQVisit_Continue;
}

int onMessages(unsigned, ZQOpaqueMessageList *List, void *) {
  libzq_MessageList_dispose(List);
  return ZQVisit_Continue;
}

// Every check the library knows.
ZQOpaqueCheckIDList *allChecks() {
  std::vector<ZQCheckID> Ids;
  for (ZQCheckID Id = 1; libzq_CheckID_getTextID(Id); ++Id)
    Ids.push_back(Id);
  return libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0)
    return 0;
  static const char *const Extensions[] = {".f90", ".f", ".F90", ".F"};
  std::string Path = "source." + std::to_string(getpid()) + Extensions[Data[0] & 3];
  {
    std::error_code EC;
    llvm::raw_fd_ostream Out(Path, EC);
    if (EC)
      abort();
    Out.write(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  }
  const char *Words[] = {"gfortran", "-c", Path.c_str()};
  ZQOpaqueModuleConfig *Config =
      libzq_ModuleConfig_create(Words, 3, nullptr, 0, nullptr);
  ZQOpaqueModuleConfig *Configs[] = {Config, nullptr};
  ZQOpaqueProject *P = libzq_Project_create();
  libzq_Project_setJobs(P, 1);
  static ZQOpaqueCheckIDList *Checks = allChecks();
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  libzq_Project_visit(P, Configs, Configs, 1, Checks, CVC, 0, onEvent,
                      onMessages, nullptr);
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_Project_dispose(P);
  libzq_ModuleConfig_dispose(Config);
  std::remove(Path.c_str());
  return 0;
}
