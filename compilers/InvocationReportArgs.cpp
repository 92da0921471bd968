// The parts of report runs that read the analysis library's invocations.
#include "compilers/CompilerFlags.h"
#include "compilers/TargetCompiler.h"
#include "compilers/TargetCompilerCache.h"

#include "zq/zq.h"

namespace talvo {

namespace {

/// The text of an owned library string, which is released; empty when absent.
std::string takeString(ZQOpaqueString *String) {
  if (!String)
    return "";
  const char *Data = libzq_String_getData(String);
  std::string Text = Data ? Data : "";
  libzq_String_dispose(String);
  return Text;
}

} // namespace

TargetCompilerLookup getInvocationCompiler(TargetCompilerCache &Store,
                                           ZQOpaqueInvocation *Invocation) {
  auto Language =
      static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation));
  std::string Directory = takeString(libzq_Invocation_getDirectory(Invocation));
  std::string Executable =
      takeString(libzq_Invocation_getExecutable(Invocation));
  return Store.getCompiler(Executable, Directory, Language);
}


std::optional<std::vector<std::string>>
buildVectorizationReportArgs(ZQOpaqueInvocation *Invocation,
                             const TargetCompilerInfo &Info) {
  ZQOpaqueStringList *List = libzq_Invocation_getArgs(Invocation);
  if (!List)
    return std::nullopt;
  std::vector<std::string> Args;
  for (unsigned I = 0, E = libzq_StringList_size(List); I != E; ++I) {
    const char *Arg = libzq_StringList_get(List, I);
    Args.emplace_back(Arg ? Arg : "");
  }
  libzq_StringList_dispose(List);
  if (Args.empty())
    return std::nullopt;
  VectorizationReportFlags Flags = getVectorizationReportFlags(Info);
  if (!Flags.available)
    return std::nullopt;
  Args.insert(Args.end(), Flags.flags.begin(), Flags.flags.end());
  return Args;
}

} // namespace talvo
