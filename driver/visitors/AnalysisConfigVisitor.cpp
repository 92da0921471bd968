/*
 * Brings user-named temporaries into the analysis in steps: the values are parsed once while the
 * pipeline is built, entering a scope selects those whose position matches it, and entering an
 * analysis configuration registers the selection with the library. The selection is state shared
 * by the two events, so a scope must be entered before its configuration. Malformed values and
 * refused variables both set errorReported and print an error line.
 */
#include "driver/visitors/AnalysisConfigVisitor.h"

#include "results/LoopSummary.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"
#include "visitors/MakeVisitor.h"

#include "llvm/Support/FormatVariadic.h"

namespace talvo {

VisitResult
AnalysisConfigVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // Cleared before any test, so that a scope without a known position doesn't inherit the
  // selection of the scope before it.
  scopeTemporaries.clear();
  if (!temporaries.empty()) {
    EngineHandle<ZQOpaqueIdentifer> Name(
        libzq_Scope_getFunctionName(Scope.get()), libzq_Identifier_dispose);
    std::optional<FilePosition> Position = getScopeBeginPosition(
        Scope.get(), getIdentifierName(Name.get(), "<unknown>"));
    if (Position)
      for (const FilePositionWithVar &Temporary : temporaries)
        if (Temporary.matches(*Position))
          scopeTemporaries.push_back(Temporary);
  }
  return ComposedVisitor::enterScope(Scope);
}

VisitResult AnalysisConfigVisitor::enterAnalysisConfig(
    EngineHandle<ZQOpaqueAnalysisConfig> &Config) {
  for (const FilePositionWithVar &Temporary : scopeTemporaries) {
    std::string Name = Temporary.getVarName().str();
    // A refused name ends the loop before the inner visitor sees the configuration. Names accepted
    // earlier in the loop have been added to it by then.
    if (libzq_AnalysisConfig_addTemporaryVar(Config.get(), Name.c_str()))
      continue;
    streams->errorReported = true;
    beginErrorLine(streams->error, streams->programName)
        << llvm::formatv("variable '{0}' not declared at this point\n", Name);
    return VisitResult::Stop;
  }
  return ComposedVisitor::enterAnalysisConfig(Config);
}

VisitorPtr addAnalysisConfigVisitor(llvm::ArrayRef<llvm::StringRef> Values,
                                    OutputStreams &Streams,
                                    VisitorPtr Visitor) {
  std::vector<FilePositionWithVar> Temporaries;
  for (llvm::StringRef Value : Values) {
    std::optional<FilePositionWithVar> Temporary =
        parseFilePositionWithVar(Value);
    // One malformed value rejects the whole list: the temporaries parsed before it are dropped and
    // no visitor is returned.
    if (!Temporary) {
      Streams.errorReported = true;
      beginErrorLine(Streams.error, Streams.programName)
          << "User-defined temporary variable '" << Value
          << "' does not have the expected syntax: "
             "<path>[:<function>]:<line>[:<column>]:<var>\n";
      return nullptr;
    }
    // The library reports absolute paths: a relative one would never match.
    Temporary->path = makeAbsolutePath(Temporary->getPath());
    Temporaries.push_back(std::move(*Temporary));
  }
  // Without temporaries it would only pass every event on.
  if (Temporaries.empty())
    return Visitor;
  return makeVisitor<AnalysisConfigVisitor>(
      std::move(Visitor), std::move(Temporaries), Streams);
}

} // namespace talvo
