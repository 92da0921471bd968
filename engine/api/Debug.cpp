// Bundled library versions and the developer debug switches.
#include "api/DebugSwitches.h"
#include "api/Strings.h"

#include "zq/Debug.h"

#include "clang/Basic/Version.inc"

#include <algorithm>
#include <sqlite3.h>

#ifndef ZQ_TREE_SITTER_VERSION
#error "ZQ_TREE_SITTER_VERSION must name the bundled tree-sitter runtime"
#endif

namespace zq {

bool DebugSwitches::isDebugEnabled(const std::string &Type) const {
  if (!DebugEnabled)
    return false;
  return DebugTypes.empty() ||
         std::find(DebugTypes.begin(), DebugTypes.end(), Type) !=
             DebugTypes.end();
}

DebugSwitches &getDebugSwitches() {
  static DebugSwitches Switches;
  return Switches;
}

namespace {

std::vector<std::string> copyList(const char *const *Items) {
  std::vector<std::string> Result;
  for (; Items && *Items; ++Items)
    Result.emplace_back(*Items);
  return Result;
}

} // namespace

} // namespace zq

extern "C" {

ZQOpaqueStringList *libzq_GetBundledLibrariesNamesAndVersions(void) {
  try {
    auto *List = new ZQOpaqueStringList;
    // The version of the libclang the library was built with, which is the
    // one it loads: asking the library itself would load it and all of LLVM
    // just to print a version.
    List->Items.push_back("libclang " CLANG_VERSION_STRING);
    List->Items.push_back(std::string("tree-sitter ") +
                          ZQ_TREE_SITTER_VERSION);
    List->Items.push_back(std::string("SQLite ") + sqlite3_libversion());
    return List;
  } catch (...) {
    return nullptr;
  }
}

void libzq_debug_EnableDebug(const char *const *types, int test) {
  try {
    zq::DebugSwitches &Switches = zq::getDebugSwitches();
    Switches.DebugEnabled = true;
    Switches.DebugTypes = zq::copyList(types);
    Switches.DebugToStdout = test != 0;
  } catch (...) {
  }
}

void libzq_debug_EnableDotKernels(int view) {
  zq::DebugSwitches &Switches = zq::getDebugSwitches();
  Switches.DotKernels = true;
  Switches.ViewKernels = view != 0;
}

void libzq_debug_EnableStats(void) { zq::getDebugSwitches().Stats = true; }

void libzq_debug_EnableVerification(const char *const *modules) {
  try {
    zq::getDebugSwitches().VerifiedModules = zq::copyList(modules);
  } catch (...) {
  }
}

} // extern "C"
