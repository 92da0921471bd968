// The two outermost visitors of every visit: MiscMessagePrinterVisitor
// turns the library's reports about compilations into diagnostics, and
// AbortOnErrorVisitor (--stop-on-error) stops at the first failure.
#ifndef TALVO_DRIVER_VISITORS_MESSAGEPRINTERS_H
#define TALVO_DRIVER_VISITORS_MESSAGEPRINTERS_H

#include "visitors/ComposedVisitor.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

class ParsedArguments;
struct OutputStreams;
struct VisitConfiguration;

class MiscMessagePrinterVisitor : public ComposedVisitor {
public:
  MiscMessagePrinterVisitor(VisitorPtr Inner, OutputStreams &Streams,
                            const VisitConfiguration &Configuration,
                            const ParsedArguments &Arguments)
      : ComposedVisitor(VisitorKind::MiscMessagePrinter, std::move(Inner)),
        streams(&Streams), visitConfiguration(&Configuration),
        arguments(&Arguments) {}

  VisitResult visitMessages(uint32_t Kind,
                            EngineHandle<ZQOpaqueMessageList> &L) override;
  VisitResult enterInvocation(ZQOpaqueInvocation *&I) override;
  VisitResult enterModuleConfig(EngineHandle<ZQOpaqueModuleConfig> &C) override;
  VisitResult exitModuleConfig() override;
  VisitResult exitInvocation() override;
  VisitResult visitModuleReport(ModuleResult &R) override;
  VisitResult
  visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) override;
  VisitResult visitModuleResult(ModuleResult &R) override;
  VisitResult visitSaveFailure(llvm::StringRef Text) override;
  VisitResult enterDependency(ZQOpaqueInvocation *&I) override;
  VisitResult visitDependencyResult(ModuleResult &R) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "MiscMessagePrinter";
  }

private:
  /// The words of the run's command line with an exclusion of each input,
  /// made once per number of inputs: each input goes into a word at an
  /// offset.
  struct ExclusionTemplate {
    struct Slot {
      size_t word, offset, input;
    };
    std::vector<std::string> words;
    std::vector<Slot> slots;
  };

  llvm::raw_ostream &beginError();
  void printCompilerOutput(ZQOpaqueModuleReport *Report);
  /// The command line that the crash message suggests while Inputs are
  /// analysed: the run's own with "--exclude" and each input, into Words.
  void exclusionCommandLine(llvm::ArrayRef<std::string> Inputs,
                            std::vector<std::string> &Words);

  OutputStreams *streams;
  const VisitConfiguration *visitConfiguration;
  /// The command of the dependency entered last.
  std::string dependencyCommand;
  const ParsedArguments *arguments;
  /// The command of the configuration entered, none outside one; read
  /// from it when a message first needs it.
  const std::optional<std::string> &moduleCommand();
  /// The configuration entered (the tool's own, alive for the whole visit).
  ZQOpaqueModuleConfig *moduleConfig = nullptr;
  bool inModuleConfig = false;
  std::optional<std::string> moduleCommandText;
  bool failureReported = false;
  bool noInvocation = false;
  std::map<size_t, ExclusionTemplate> exclusionTemplates;
  /// The words of the last invocation's command line, back from the crash
  /// context at its end: filled in again, they keep their storage.
  std::optional<std::vector<std::string>> spareWords;
};

class AbortOnErrorVisitor : public ComposedVisitor {
public:
  explicit AbortOnErrorVisitor(VisitorPtr Inner)
      : ComposedVisitor(VisitorKind::AbortOnError, std::move(Inner)) {}

  VisitResult exitInvocation() override;
  VisitResult
  visitSkippedInvocation(std::optional<ZQOpaqueInvocation *> I) override;
  VisitResult visitModuleResult(ModuleResult &R) override;
  VisitResult visitDependencyResult(ModuleResult &R) override;
  llvm::raw_ostream &printName(llvm::raw_ostream &OS) const override {
    return OS << "AbortOnError";
  }

private:
  bool compilationFailed = false;
};

/// Writes the compiler's output under a bold blue heading on the error
/// stream.
void printCompilerOutput(OutputStreams &Streams, llvm::StringRef Text);

} // namespace talvo

#endif
