/*
 * Gathers results while the visit runs and writes them straight into storage that the visitors
 * only point to, so it has to outlive them. Entering an invocation sets the language, and for
 * records also the compiler and an empty file list, which the input files and checks that follow
 * rely on.
 */
#include "results/CheckCollectionVisitors.h"

#include "compilers/TargetCompilerCache.h"

#include <algorithm>

namespace talvo {

VisitResult ChecksVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  FileTrackVisitor::enterInvocation(I);
  context.language = static_cast<SourceLanguage>(libzq_Invocation_getLanguage(I));
  // With no known compilers the lookup stays unset.
  if (!context.compilers->compilers.empty())
    compiler = getInvocationCompiler(*context.compilers, I);
  // Files of the previous invocation must not count as inputs of this one's checks.
  context.inputFiles.clear();
  return VisitResult::Continue;
}

VisitResult ChecksVisitor::visitInputFile(llvm::StringRef Path) {
  FileTrackVisitor::visitInputFile(Path);
  context.inputFiles.push_back(*currentFile);
  return VisitResult::Continue;
}

// With the minimum of 256, the capacity requested goes from 256 to 1024 and then 4096. A check
// that gives no record takes its half-filled entry away again.
VisitResult ChecksVisitor::visitCheck(ZQOpaqueCheck *&C) {
  // A run collects tens of thousands of records, and each growth of the list
  // moves all the records made so far: it grows four times at once.
  if (records->size() == records->capacity())
    records->reserve(std::max<size_t>(MinRecordCapacity, records->size() * 4));
  // Made where it stays, without a move into the list.
  if (!readCheckRecord(C, context, records->emplace_back()))
    records->pop_back();
  return VisitResult::Continue;
}

VisitResult CheckTableVisitor::enterInvocation(ZQOpaqueInvocation *&I) {
  language = static_cast<SourceLanguage>(libzq_Invocation_getLanguage(I));
  return VisitResult::Continue;
}

VisitResult CheckTableVisitor::visitCheck(ZQOpaqueCheck *&C) {
  ++(*table)[language][libzq_Check_getID(C)];
  return VisitResult::Continue;
}

// Keeps the first loop with a usable position; loops without one are passed over and the next is
// tried.
VisitResult LoopExampleVisitor::enterScope(EngineHandle<ZQOpaqueScope> &S) {
  if (*loopExample || !libzq_Scope_isLoopScope(S.get()))
    return VisitResult::Continue;
  EngineHandle<ZQOpaqueScope> Clone(libzq_Scope_clone(S.get()),
                                    libzq_Scope_dispose);
  std::optional<EngineHandle<ZQOpaquePosition>> Begin;
  Begin.emplace(libzq_Scope_getBeginPosition(Clone.get()),
                libzq_Position_dispose);
  if (!*Begin || !libzq_Position_isValid(Begin->get()))
    return VisitResult::Continue;
  if (std::optional<FilePosition> Position = makeFilePosition(Begin, ""))
    *loopExample = std::move(*Position);
  return VisitResult::Continue;
}

} // namespace talvo
