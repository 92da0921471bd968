// Filters over whole compiler invocations and over the files they compile:
// code outside the invocation's inputs, languages not selected, repeated
// invocations; and the prescan counter of repeated invocations.
#ifndef TALVO_VISITORS_INVOCATIONFILTERS_H
#define TALVO_VISITORS_INVOCATIONFILTERS_H

#include "support/SourceLanguage.h"
#include "visitors/ComposedVisitor.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/DenseMap.h"
#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/Hashing.h"
#include "llvm/ADT/SmallSet.h"

#include <optional>
#include <string>

namespace talvo {

/// Holds back functions and checks outside the current invocation's input
/// files.
class InvocationInputFilter : public ComposedVisitor {
public:
  explicit InvocationInputFilter(VisitorPtr Inner)
      : ComposedVisitor(VisitorKind::InvocationInputFilter, std::move(Inner)) {}

  VisitResult enterFunction(EngineHandle<ZQOpaqueFunction> &F) override;
  VisitResult visitCheck(ZQOpaqueCheck *&C) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult visitInputFile(llvm::StringRef Path) override;
  VisitResult exitInvocation() override;
  VisitResult endVisitation() override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override;

  bool isOutsideInputs(ZQOpaquePosition *Position) const;
  /// The same for the path of a position (null: none).
  bool isOutsideInputs(const char *Path) const;

private:
  llvm::SmallSet<std::string, 4> currentInputs;
  llvm::SmallSet<std::string, 32> visitInputs;
  std::optional<std::string> invocationDirectory;
  // The last path made absolute, with the directory it was made absolute
  // in: the positions of a unit's checks are mostly in one file.
  mutable std::string lastPath;
  mutable std::string lastDirectory;
  mutable std::string lastAbsolutePath;
};

/// Lets through only the invocations of the --lang languages.
class InvocationLanguageFilter : public ComposedVisitor {
public:
  InvocationLanguageFilter(VisitorPtr Inner,
                           llvm::ArrayRef<SourceLanguage> Languages)
      : ComposedVisitor(VisitorKind::InvocationLanguageFilter,
                        std::move(Inner)),
        languages(Languages) {}

  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override;

private:
  llvm::ArrayRef<SourceLanguage> languages;
};

/// Lets through only the first invocation of the same inputs in the same
/// directory.
class RepeatedInvocationsFilter : public ComposedVisitor {
public:
  explicit RepeatedInvocationsFilter(VisitorPtr Inner)
      : ComposedVisitor(VisitorKind::RepeatedInvocationsFilter,
                        std::move(Inner)) {}

  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "RepeatedInvocationsFilter";
  }

private:
  llvm::DenseSet<llvm::hash_code> seen;
};

/// How often each invocation occurs after its first occurrence.
using InvocationRepetitions = llvm::DenseMap<llvm::hash_code, unsigned>;

/// Prescan visitor: counts repeated invocations and looks no further.
class RepeatedInvocationsCounter : public AnalyzerVisitor {
public:
  explicit RepeatedInvocationsCounter(InvocationRepetitions &Repetitions)
      : AnalyzerVisitor(VisitorKind::RepeatedInvocationsCounter),
        repetitions(&Repetitions) {}

  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "RepeatedInvocationsCounter";
  }

private:
  InvocationRepetitions *repetitions;
};

} // namespace talvo

#endif
