/*
 * Decides for each invocation, function or check whether the wrapped visitor sees it; what is held
 * back is answered with SkipChildren. The input filter collects absolute paths from the input file
 * events that follow an invocation's enter, and compares later functions and checks with them. The
 * language and repetition filters decide at the invocation itself, so a rejected one does not
 * reach the inner visitor. The repetition filter and the prescan counter both identify an
 * invocation by its hash alone.
 */
#include "visitors/InvocationFilters.h"

#include "support/InvocationIdentity.h"
#include "support/PathCompare.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo {

// --- InvocationInputFilter

VisitResult
InvocationInputFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // Stored before the input files arrive, because visitInputFile resolves relative paths against
  // it.
  invocationDirectory = getInvocationDirectory(Invocation);
  // Cleared here as well as on exit: a child of a MultipleVisitor that skips an invocation gets no
  // exit call for it, and those inputs must not count for the next one.
  currentInputs.clear();
  return inner->enterInvocation(Invocation);
}

VisitResult InvocationInputFilter::visitInputFile(StringRef Path) {
  std::string Absolute =
      makeAbsolutePath(Path, invocationDirectory.value_or(""));
  // currentInputs serves the open invocation; visitInputs grows over the whole visit and answers
  // whenever currentInputs is empty.
  currentInputs.insert(Absolute);
  visitInputs.insert(Absolute);
  return inner->visitInputFile(Path);
}

VisitResult InvocationInputFilter::exitInvocation() {
  currentInputs.clear();
  invocationDirectory.reset();
  return inner->exitInvocation();
}

VisitResult InvocationInputFilter::endVisitation() {
  currentInputs.clear();
  return inner->endVisitation();
}

bool InvocationInputFilter::isOutsideInputs(ZQOpaquePosition *Position) const {
  return isOutsideInputs(Position ? libzq_Position_getFilePath(Position)
                                  : nullptr);
}

bool InvocationInputFilter::isOutsideInputs(const char *Path) const {
  if (!Path)
    return true;
  // The library reports absolute paths; a relative one belongs to the
  // invocation's directory.
  llvm::StringRef Directory =
      invocationDirectory ? llvm::StringRef(*invocationDirectory) : "";
  // The directory is part of the key: a.c under /p and then under /q is the same path text but
  // gives two absolute paths.
  if (lastAbsolutePath.empty() || lastPath != Path ||
      lastDirectory != Directory) {
    lastAbsolutePath = makeAbsolutePath(Path, Directory);
    lastPath = Path;
    lastDirectory = Directory.str();
  }
  if (!currentInputs.empty())
    return !currentInputs.count(lastAbsolutePath);
  return !visitInputs.count(lastAbsolutePath);
}

VisitResult
InvocationInputFilter::enterFunction(EngineHandle<ZQOpaqueFunction> &F) {
  if (isOutsideInputs(libzq_Function_getFilePath(F.get())))
    return VisitResult::SkipChildren;
  return inner->enterFunction(F);
}

VisitResult InvocationInputFilter::visitCheck(ZQOpaqueCheck *&Check) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  unsigned Size = List ? libzq_PositionList_size(List.get()) : 0;
  // One position inside the inputs is enough, so the loop ends at the first; a check with no list
  // or an empty one is held back.
  for (unsigned I = 0; I < Size; ++I)
    if (!isOutsideInputs(libzq_PositionList_at(List.get(), I)))
      return inner->visitCheck(Check);
  return VisitResult::SkipChildren;
}

raw_ostream &InvocationInputFilter::printName(raw_ostream &OS) const {
  if (currentInputs.empty())
    return OS << "InvocationInputFilter (No invocations visited yet)";
  OS << "InvocationInputFilter (";
  ListSeparator Separator(", ");
  for (const std::string &Input : currentInputs)
    OS << Separator << Input;
  return OS << ")";
}

// --- InvocationLanguageFilter

VisitResult
InvocationLanguageFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  if (!languages.empty()) {
    auto Language =
        static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation));
    if (!is_contained(languages, Language))
      return VisitResult::SkipChildren;
  }
  return inner->enterInvocation(Invocation);
}

raw_ostream &InvocationLanguageFilter::printName(raw_ostream &OS) const {
  OS << "InvocationLanguageFilter";
  if (languages.empty())
    return OS;
  OS << " (";
  ListSeparator Separator(", ");
  for (SourceLanguage Language : languages) {
    OS << Separator;
    switch (Language) {
    case SourceLanguage::C:
      OS << "C";
      break;
    case SourceLanguage::Cxx:
      OS << "C++";
      break;
    case SourceLanguage::Fortran:
      OS << "Fortran";
      break;
    default:
      OS << "Unknown";
      break;
    }
  }
  return OS << ")";
}

// --- RepeatedInvocationsFilter

VisitResult
RepeatedInvocationsFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // second is false when the hash was already in the set, so the first occurrence passes and later
  // ones are skipped.
  if (!seen.insert(hashInvocation(Invocation)).second)
    return VisitResult::SkipChildren;
  return inner->enterInvocation(Invocation);
}

// --- RepeatedInvocationsCounter

VisitResult
RepeatedInvocationsCounter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // The first occurrence stores 0 and each later one adds 1, so three equal invocations leave 2.
  auto [It, Inserted] = repetitions->try_emplace(hashInvocation(Invocation), 0);
  if (!Inserted)
    ++It->second;
  return VisitResult::SkipChildren;
}

} // namespace talvo
