// Module configurations and invocations across the C interface.
#include "api/Strings.h"
#include "frontend/fortran/ModuleScanner.h"
#include "model/Invocation.h"
#include "zq/zq.h"

namespace {

// Items holds optional strings, and each text copied here becomes a present entry. An empty word
// therefore reads back as an empty string, not as a null pointer.
ZQOpaqueStringList *listOf(const std::vector<std::string> &Texts) {
  auto *L = new ZQOpaqueStringList;
  L->Items.assign(Texts.begin(), Texts.end());
  return L;
}

} // namespace

extern "C" {

ZQOpaqueModuleConfig *libzq_ModuleConfig_create(const char *const *words, unsigned count,
                                                const char *directory, int devMode,
                                                void *reserved) {
  try {
    auto *C = new ZQOpaqueModuleConfig;
    // A null array is read as no words whatever the count. A null entry becomes an empty word so
    // that later words keep their positions: {"cc", null, "a.c"} gives three words.
    for (unsigned I = 0; words && I < count; ++I)
      C->Words.emplace_back(words[I] ? words[I] : "");
    if (directory)
      C->Directory = directory;
    C->DevMode = devMode != 0;
    // Parsing reads the stored words and directory, so both must be filled in before this call.
    C->Invocation = zq::parseInvocation(C->Words, C->Directory);
    return C;
  } catch (...) {
    return nullptr;
  }
}

void libzq_ModuleConfig_dispose(ZQOpaqueModuleConfig *c) { delete c; }

// The pointer is borrowed: get() leaves ownership with the configuration, which has to outlive the
// caller's use of the invocation.
ZQOpaqueInvocation *libzq_ModuleConfig_getInvocation(ZQOpaqueModuleConfig *c) {
  return c ? c->Invocation.get() : nullptr;
}

ZQOpaqueStringList *libzq_ModuleConfig_getArguments(ZQOpaqueModuleConfig *c) {
  return c ? listOf(c->Words) : nullptr;
}

ZQOpaqueStringList *libzq_Invocation_getArgs(ZQOpaqueInvocation *inv) {
  return inv ? listOf(inv->Args) : nullptr;
}

ZQOpaqueString *libzq_Invocation_getExecutable(ZQOpaqueInvocation *inv) {
  return inv ? zq::newString(inv->Executable) : nullptr;
}

// Lends the text through the handle kept in the invocation, where libzq_Invocation_getExecutable
// makes a new string. An invocation without a directory gives null.
ZQOpaqueString *libzq_Invocation_getDirectory(ZQOpaqueInvocation *inv) {
  return inv && inv->Directory ? inv->DirectoryHandle.lend(*inv->Directory) : nullptr;
}

unsigned libzq_Invocation_getNumberOfInputs(ZQOpaqueInvocation *inv) {
  return inv ? static_cast<unsigned>(inv->Inputs.size()) : 0;
}

ZQOpaqueString *libzq_Invocation_getInput(ZQOpaqueInvocation *inv, unsigned i) {
  if (!inv || i >= inv->Inputs.size())
    return nullptr;
  // InputHandles may be shorter than Inputs. With three inputs and two handles, inputs 0 and 1 are
  // lent through their handles and input 2 gets a new string.
  if (i < inv->InputHandles.size())
    return inv->InputHandles[i].lend(inv->Inputs[i]);
  return zq::newString(inv->Inputs[i]);
}

int libzq_Invocation_getLanguage(ZQOpaqueInvocation *inv) {
  return inv ? inv->Lang : zq::LangOther;
}

// Null covers a null invocation, an empty set of flags and a failure alike. libzq_StringList_size
// reports 0 for null, so callers can loop over the result without a test.
ZQOpaqueStringList *libzq_Invocation_getOptimizationFlags(ZQOpaqueInvocation *inv,
                                                          int compilerKind) {
  if (!inv)
    return nullptr;
  try {
    std::vector<std::string> Flags = zq::optimizationFlags(*inv, compilerKind);
    return Flags.empty() ? nullptr : listOf(Flags);
  } catch (...) {
    return nullptr;
  }
}

int libzq_Invocation_hasOmpVectorizationOption(ZQOpaqueInvocation *inv) {
  if (!inv)
    return -1;
  return zq::enablesOpenMPSimd(*inv) ? 1 : 0;
}

int libzq_Invocation_isDependency(ZQOpaqueInvocation *inv) {
  if (!inv)
    return -1;
  return inv->IsDependency ? 1 : 0;
}

// Returns -1 for a null or non-Fortran invocation and when scanning throws.
int libzq_Invocation_providesAnyModule(ZQOpaqueInvocation *inv) {
  if (!inv || inv->Lang != zq::LangFortran)
    return -1;
  try {
    // The answer is computed once and kept in the invocation. Scanning stops at the first input
    // that provides a module, and an exception leaves ProvidesModules unset, so the next call
    // scans again.
    if (!inv->ProvidesModules) {
      bool Any = false;
      for (unsigned I = 0; I < inv->Inputs.size() && !Any; ++I)
        Any = !zq::scanFortranModules(*inv, I).Provides.empty();
      inv->ProvidesModules = Any;
    }
    return *inv->ProvidesModules ? 1 : 0;
  } catch (...) {
    return -1;
  }
}

int libzq_File_getLanguage(const char *path) {
  return path ? zq::languageOfPath(path) : zq::LangOther;
}

} // extern "C"
