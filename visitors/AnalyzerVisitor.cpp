/*
 * Collects the messages the engine library attaches to functions and loops, and turns names and
 * directories from library handles into strings. Messages pile up in the visitor over successive
 * calls.
 */
#include "visitors/AnalyzerVisitor.h"

#include "support/EngineStrings.h"

namespace talvo {

VisitResult
AnalyzerVisitor::visitMessages(uint32_t Kind,
                               EngineHandle<ZQOpaqueMessageList> &List) {
  if ((Kind != ZQMessages_Function && Kind != ZQMessages_Loop) || !List)
    return VisitResult::Continue;
  unsigned Size = libzq_MessageList_size(List.get());
  for (unsigned I = 0; I < Size; ++I)
    if (std::optional<EngineMessage> Message =
            makeEngineMessage(libzq_MessageList_get(List.get(), I)))
      messages.push_back(std::move(*Message));
  return VisitResult::Continue;
}

std::string getIdentifierName(ZQOpaqueIdentifer *Identifier,
                              llvm::StringRef Fallback) {
  std::optional<std::string> Name;
  if (Identifier)
    Name = takeEngineString(libzq_Identifier_getName(Identifier));
  // Only a missing name gives way to Fallback; an empty name from the library is returned as it
  // is.
  return Name ? *Name : Fallback.str();
}

std::string getInvocationDirectory(ZQOpaqueInvocation *Invocation) {
  return takeEngineString(libzq_Invocation_getDirectory(Invocation))
      .value_or("");
}

} // namespace talvo
