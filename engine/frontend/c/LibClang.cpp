// Loading libclang on first use.
#define ZQ_LIBCLANG_LOADER
#include "frontend/c/LibClang.h"

#include <cstdlib>
#include <dlfcn.h>

#include <vector>

namespace zq {

namespace {

LibClangFunctions Functions;

// Why the library cannot be used; empty when it is loaded.
std::string load() {
  std::vector<const char *> Candidates;
#ifdef ZQ_LIBCLANG_PATH
  Candidates.push_back(ZQ_LIBCLANG_PATH); // the one the engine was built with
#endif
  Candidates.push_back("libclang-19.so.19");
  Candidates.push_back("libclang-19.so.1");
  Candidates.push_back("libclang.so.1");
  // libclang parses on a thread of its own with an 8 MB stack, which a
  // long expression overflows; the engine calls it on a thread with a large
  // stack already (visit/LargeStack.h), where it is told to parse instead.
  setenv("LIBCLANG_NOTHREADS", "1", /*overwrite=*/0);
  void *Handle = nullptr;
  std::string Reason;
  for (const char *Name : Candidates) {
    Handle = dlopen(Name, RTLD_NOW | RTLD_LOCAL);
    if (Handle)
      break;
    if (Reason.empty())
      if (const char *E = dlerror())
        Reason = E;
  }
  if (!Handle)
    return "cannot load libclang 19, which C and C++ sources need: " + Reason;
  std::string Missing;
#define ZQ_LIBCLANG_RESOLVE(Name)                                                                  \
  Functions.Name = reinterpret_cast<decltype(Functions.Name)>(dlsym(Handle, #Name));              \
  if (!Functions.Name && Missing.empty())                                                          \
    Missing = #Name;
  ZQ_LIBCLANG_FUNCTIONS(ZQ_LIBCLANG_RESOLVE)
#undef ZQ_LIBCLANG_RESOLVE
  if (!Missing.empty()) {
    // Not the libclang we know; keep it loaded (parses may be running in
    // other threads of the process) but use none of it.
    Functions = LibClangFunctions();
    return "the libclang that was loaded has no " + Missing;
  }
  return {};
}

} // namespace

const std::string &loadLibClang() {
  static const std::string Error = load();
  return Error;
}

const LibClangFunctions &libClang() { return Functions; }

} // namespace zq
