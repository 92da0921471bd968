/*
 * Records how each source is compiled and which loops it has, then tests at the end of the visit
 * whether the rewritten loops vectorize. An invocation must be entered before its loops, because
 * enterScope reads compiler statuses that have to be in the shared results by then. The run and
 * scope records live in the simd part of the rewrite results, where verifySimdWithCompilerReport
 * and buildComparisonRows pick them up. Runs are keyed by absolute path, so writers and readers
 * must both build the key with makeAbsolutePath.
 */
#include "autofix/CVRSIMDScopeFilter.h"

#include "autofix/RewriteResultMessages.h"
#include "autofix/RewrittenSourceWriter.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "compilers/CompilerFlags.h"
#include "compilers/ReportCompile.h"
#include "compilers/TargetCompilerCache.h"
#include "support/ArgumentFlag.h"
#include "support/EngineStrings.h"
#include "support/FaultPoint.h"
#include "support/LeftoverFiles.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"

#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/StringSet.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Signals.h"

#include <unistd.h>

using namespace llvm;

namespace talvo {
namespace {

raw_ostream &warningStream(OutputStreams &Streams) {
  return (Streams.flags & Warnings) ? Streams.beginWarning()
                                    : static_cast<raw_ostream &>(
                                          Streams.nullStream);
}

raw_ostream &errorLine(OutputStreams &Streams) {
  Streams.errorReported = true;
  return beginErrorLine(Streams.error, Streams.programName);
}

// The library answers with three states: 0 is off, -1 is unknown and other values count as on.
// Unknown is kept apart because verification adds the SIMD flag only for a known off.
uint8_t getOpenMpSimdState(ZQOpaqueInvocation *Invocation) {
  int State = libzq_Invocation_hasOmpVectorizationOption(Invocation);
  if (State == 0)
    return OpenMpSimdOff;
  return State == -1 ? OpenMpSimdUnknown : OpenMpSimdOn;
}

bool isSameCompiler(const TargetCompilerInfo &A, const TargetCompilerInfo &B) {
  return A.kind == B.kind && A.version == B.version;
}

// Two missing locations count as equal, while a missing one never matches a present one. The early
// return also keeps both dereferences below valid.
bool isSameLoopLocation(const SimdScopeRecord &Scope,
                        const ParallelizationReport &Report) {
  if (!Scope.loopLocation || !Report.location)
    return !Scope.loopLocation && !Report.location;
  return Scope.loopLocation->equals(*Report.location);
}

/// The combined status that Map holds at Where, if any.
std::optional<LoopVectorizationStatus>
findCombinedStatus(const VectorizationStatusMap &Map,
                   const FilePosition &Where) {
  const std::vector<VectorizationStatus> *Statuses = Map.find(Where);
  if (!Statuses || Statuses->empty())
    return std::nullopt;
  return combineVectorizationStatuses(*Statuses);
}

/// Moves the entries of both maps from the path From to the path To.
template <typename Map> void renameFile(Map &M, StringRef From, StringRef To) {
  if (From == To)
    return;
  auto It = M.files.find(From);
  if (It == M.files.end())
    return;
  // The entries are moved out before the erase, since erasing destroys them and creating the entry
  // for To may rehash the table. Entries already under To stay, except that one at the same line
  // and column is replaced.
  auto Entries = std::move(It->second);
  M.files.erase(It);
  auto &Target = M.files[To];
  for (auto &Line : Entries)
    for (auto &Column : Line.second)
      Target[Line.first][Column.first] = std::move(Column.second);
}

/// Creates, exclusively, ".<stem>.talvo-<pid>-XXXXXX<ext>" in Directory and
/// writes the rewritten File into it. The copy's path, or nothing after an
/// error that was reported.
std::optional<std::string>
writeRewrittenCopy(RewriteResults<ParallelizationReport> &Results,
                   StringRef File, StringRef Directory,
                   OutputStreams &Streams) {
  // Copies of this source that a killed run left here go first; this one's
  // name marks it as this run's for the same reason, and keeps the
  // extension by which the compiler knows the language.
  StringRef Stem = sys::path::stem(File), Extension = sys::path::extension(File);
  removeLeftoverFiles(Directory, Stem, Extension);
  SmallString<256> Model(Directory);
  sys::path::append(Model, temporaryNameModel(Stem, Extension));
  int FD = -1;
  SmallString<256> Copy;
  if (std::error_code EC = sys::fs::createUniqueFile(
          Model, FD, Copy, sys::fs::OF_None, sys::fs::owner_read |
                                                  sys::fs::owner_write)) {
    errorLine(Streams) << "Error attempting to create a temporary file in "
                          "directory '"
                       << Directory << "': " << EC.message() << "\n";
    return std::nullopt;
  }
  sys::RemoveFileOnSignal(Copy);
  faultPoint("verification-copy");
  int Failed = libzq_Rewrites_writeToFD(Results.rewrites.get(),
                                        File.str().c_str(), FD);
  // The descriptor is closed even after a failed write, and a failed close counts as a failed
  // write because some write errors are reported only then.
  if (::close(FD) != 0)
    Failed = 1;
  if (Failed) {
    errorLine(Streams) << "Error writing to output file " << Copy << "\n";
    // Deletion comes before deregistration, so a signal arriving between the two still finds the
    // path registered.
    sys::fs::remove(Copy);
    sys::DontRemoveFileOnSignal(Copy);
    return std::nullopt;
  }
  return Copy.str().str();
}

// A failed status query answers true: the attempt to create the copy then reports the actual
// error. Otherwise the owner write bit alone decides, so mode 0555 gives false and 0755 gives
// true.
bool isDirectoryWritable(StringRef Directory) {
  sys::fs::file_status Status;
  if (sys::fs::status(Directory, Status))
    return true;
  return (Status.permissions() & sys::fs::owner_write) != 0;
}

} // namespace

void removeTemporaryFile(StringRef Path, OutputStreams &Streams) {
  std::error_code EC = sys::fs::remove(Path, /*IgnoreNonExisting=*/true);
  sys::DontRemoveFileOnSignal(Path);
  if (EC)
    warningStream(Streams) << "error occurred when deleting temporary file '"
                           << Path << "': " << EC.message()
                           << ". Please remove it manually.\n";
}

// Works in two passes after the compiler check: first the rewritten files are copied, compiled and
// their reports collected, then the destinations are written. Returning nullopt during the first
// pass therefore leaves sources and output untouched.
std::optional<SimdVerification> verifySimdWithCompilerReport(
    RewriteResults<ParallelizationReport> &Results, SimdCompilerRunMap &Runs,
    Tool &TheTool, OutputStreams &Streams,
    const std::optional<std::string> &OutputFile) {
  // One target compiler for every file, or no verification.
  const SimdCompilerRun *Previous = nullptr;
  for (const auto &File : Results.visitedFiles) {
    auto It = Runs.find(makeAbsolutePath(File));
    if (It == Runs.end())
      return std::nullopt;
    for (const SimdCompilerRun &Run : It->second) {
      // Comparing each run with its predecessor is enough, since equality of kind and version
      // carries along the chain: with runs A, A, B the third differs from the second and is
      // reported.
      if (Previous && !isSameCompiler(*Previous->compiler, *Run.compiler)) {
        errorLine(Streams) << "vectorization report is not supported with "
                              "more than one target compiler: '"
                           << Previous->compiler->name << "' and '"
                           << Run.compiler->name << "'\n";
        return std::nullopt;
      }
      Previous = &Run;
    }
  }

  RewritingOptions Options(TheTool.arguments);
  bool InPlace = Options.isInPlace();
  SimdVerification Verification;
  std::vector<std::string> Verified;
  StringSet<> Done;
  // Static, so the warning appears once per process even when several directories or several calls
  // meet the condition.
  static bool PermissionWarningWritten = false;
  for (const auto &Visited : Results.visitedFiles) {
    std::string File = Visited.str().str();
    std::string Absolute = makeAbsolutePath(File);
    if (!Done.insert(Absolute).second)
      continue;
    if (libzq_Rewrites_size(Results.rewrites.get(), File.c_str()) == 0)
      continue;
    llvm::SmallVector<SimdCompilerRun, 1> &FileRuns = Runs[Absolute];
    SmallString<256> Directory(sys::path::parent_path(File));
    if (Directory.empty())
      Directory = ".";
    if (!isDirectoryWritable(Directory)) {
      if (!PermissionWarningWritten) {
        PermissionWarningWritten = true;
        warningStream(Streams)
            << "The source directory do not have the required write "
               "permissions needed to verify the results\n";
      }
      // The mark makes buildComparisonRows show NotVerified for this file's rewritten loops
      // instead of looking for a report that was never made.
      for (SimdCompilerRun &Run : FileRuns)
        Run.verificationSkipped = true;
      continue;
    }
    // The copy lies beside the source, so that the compile finds what the
    // source includes.
    std::optional<std::string> Copy =
        writeRewrittenCopy(Results, File, Directory, Streams);
    if (!Copy)
      return std::nullopt;
    Verified.push_back(File);
    std::string Compiled = *Copy;
    std::string CompiledAbsolute = makeAbsolutePath(Compiled);
    for (const SimdCompilerRun &Run : FileRuns) {
      // Works on a copy of the recorded arguments, so the run stays reusable. Whole arguments
      // equal to the input are swapped: for input loop.c, the list -O3, loop.c becomes -O3 and the
      // copy's absolute path, while an option that merely contains the name is left alone.
      std::vector<std::string> Args = Run.arguments;
      for (std::string &Arg : Args)
        if (llvm::is_contained(Run.inputs, Arg))
          Arg = CompiledAbsolute;
      StringRef SimdFlag = getOpenMPSimdFlag(Run.compiler->kind);
      // The rewrites may have added OpenMP SIMD directives, which have no effect while the option
      // is off. An unknown state adds nothing, and neither does a compiler for which
      // getOpenMPSimdFlag returns an empty flag.
      if (Run.openMpSimdState == OpenMpSimdOff && !SimdFlag.empty())
        Args.push_back(SimdFlag.str());
      VectorizationReportMaps Maps;
      compileWithVectorizationReport(*Run.compiler, Args, Run.directory, Maps,
                                     nulls());
      // The compiler reports under the temporary path; moving the entries to the source's path
      // lets them be found by source. Lines and columns remain those of the rewritten text.
      renameFile(Maps.statuses, CompiledAbsolute, Absolute);
      renameFile(Maps.messages, CompiledAbsolute, Absolute);
      for (auto &Entry : Maps.statuses.files)
        for (auto &Line : Entry.second)
          for (auto &Column : Line.second) {
            // Statuses are appended, not replaced: a source compiled by two runs keeps both lists,
            // and findCombinedStatus merges them later.
            auto &Into = Verification.statuses.at(Entry.first(), Line.first,
                                                  Column.first);
            Into.insert(Into.end(), Column.second.begin(),
                        Column.second.end());
          }
      for (auto &Entry : Maps.messages.files)
        for (auto &Line : Entry.second)
          for (auto &Column : Line.second)
            Verification.messages.at(Entry.first(), Line.first,
                                     Column.first) += Column.second;
    }
    removeTemporaryFile(Compiled, Streams);
  }
  // The verified rewrites are the result: written as a whole, and only
  // over sources that still hold what was analysed.
  for (const std::string &File : Verified) {
    auto Fingerprint = Results.fingerprints.find(makeAbsolutePath(File));
    AnalysedContent Analysed = Fingerprint == Results.fingerprints.end()
                                   ? nullptr
                                   : &Fingerprint->second;
    // In-place writing takes precedence over OutputFile; with neither set, the verification is
    // returned and nothing is written.
    if (InPlace)
      applyRewritesInPlace(Results.rewrites.get(), File, Analysed, Streams);
    else if (OutputFile)
      applyRewritesToOutput(Results.rewrites.get(), File, *OutputFile,
                            Analysed, TheTool.arguments.hasGodMode(), Streams);
  }
  return Verification;
}

// --- The filter

CVRSIMDScopeFilter::CVRSIMDScopeFilter(
    VisitorPtr Inner, VectorizationReportResults &Unchanged,
    TargetCompilerCache &Compilers, OutputStreams &Streams, Tool &TheTool,
    RewriteResults<ParallelizationReport> &Results, bool CompileInvocations)
    : CompilerVectorizationReportFilter(VisitorKind::CVRSIMDScopeFilter,
                                        std::move(Inner), Unchanged, Compilers,
                                        Streams),
      simdData(&Results.simd), tool(&TheTool), rewriteResults(&Results),
      compileInvocations(CompileInvocations) {}

VisitResult
CVRSIMDScopeFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  TargetCompilerLookup Lookup = getInvocationCompiler(*compilers, Invocation);
  if (Lookup.hasProblem || !Lookup.info)
    return VisitResult::Stop;
  std::optional<std::vector<std::string>> Args =
      buildVectorizationReportArgs(Invocation, *Lookup.info);
  if (!Args)
    return VisitResult::Stop;
  SimdCompilerRun Run;
  unsigned Inputs = libzq_Invocation_getNumberOfInputs(Invocation);
  for (unsigned I = 0; I < Inputs; ++I) {
    Run.inputs.push_back(
        takeEngineString(libzq_Invocation_getInput(Invocation, I))
            .value_or(""));
  }
  // Verification replaces one input by one copy and files the run under one key, so several inputs
  // are refused. An invocation with no input passes and is keyed from an empty name.
  if (Run.inputs.size() > 1) {
    errorLine(*streams)
        << "Unsupported compiler invocation with more than one input\n";
    return VisitResult::Stop;
  }
  std::string Directory = getInvocationDirectory(Invocation);
  Run.compiler = Lookup.info;
  Run.directory = Directory;
  Run.arguments = std::move(*Args);
  Run.openMpSimdState = getOpenMpSimdState(Invocation);
  // Relative inputs are resolved against the invocation's directory: loop.c compiled in /src is
  // filed under /src/loop.c. The key is computed before Run is moved from in the next statement.
  std::string Key = makeAbsolutePath(
      Run.inputs.empty() ? StringRef() : StringRef(Run.inputs.front()),
      Directory);
  simdData->simdCompilerRuns[Key].push_back(std::move(Run));
  // When an outer filter already fills the statuses, the call goes past the direct base class so
  // the file is not compiled a second time.
  if (compileInvocations)
    return CompilerVectorizationReportFilter::enterInvocation(Invocation);
  return ComposedVisitor::enterInvocation(Invocation);
}

VisitResult CVRSIMDScopeFilter::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  if (!libzq_Scope_isLoopScope(Scope.get()))
    return ComposedVisitor::enterScope(Scope);
  ++openLoops;
  std::string Function =
      getIdentifierName(libzq_Scope_getFunctionName(Scope.get()), "<unknown>");
  std::optional<EngineHandle<ZQOpaquePosition>> Begin;
  Begin.emplace(libzq_Scope_getBeginPosition(Scope.get()),
                libzq_Position_dispose);
  SimdScopeRecord Record;
  Record.loopLocation = makeFilePosition(Begin, Function);
  // The counter already includes this loop, so subtracting one gives a zero-based depth: 0 for an
  // outermost loop, 1 for a loop directly inside it.
  Record.loopDepth = openLoops - 1;
  if (Record.loopLocation) {
    std::optional<LoopVectorizationStatus> Status =
        findCombinedStatus(results->statuses, *Record.loopLocation);
    Record.vectorizedByCompiler =
        Status && Status->status == VectorizationStatus::Auto;
  }
  // Must be stored before the inner visitors run, because enterAnalysisConfig looks at the last
  // record to decide about this loop.
  simdData->simdScopes.push_back(std::move(Record));
  VisitResult Result = ComposedVisitor::enterScope(Scope);
  // Skipping the children takes the increment back here; otherwise exitScope does it.
  if (Result == VisitResult::SkipChildren)
    --openLoops;
  return Result;
}

VisitResult CVRSIMDScopeFilter::exitScope(EngineHandle<ZQOpaqueScope> &Scope) {
  if (libzq_Scope_isLoopScope(Scope.get()))
    --openLoops;
  return ComposedVisitor::exitScope(Scope);
}

VisitResult CVRSIMDScopeFilter::enterAnalysisConfig(
    EngineHandle<ZQOpaqueAnalysisConfig> &Config) {
  // Relies on enterScope having pushed the current loop last. An empty list means no loop was
  // recorded, and the analysis goes ahead.
  if (!simdData->simdScopes.empty() &&
      simdData->simdScopes.back().vectorizedByCompiler)
    return VisitResult::SkipChildren;
  return ComposedVisitor::enterAnalysisConfig(Config);
}

VisitResult CVRSIMDScopeFilter::endVisitation() {
  // Needs the complete run and scope records, hence its place at the end of the visit. Without a
  // verification no rows are built and simdComparisons keeps its previous value.
  std::optional<SimdVerification> Verification = verifySimdWithCompilerReport(
      *rewriteResults, simdData->simdCompilerRuns, *tool, *streams,
      RewritingOptions(tool->arguments).getOutputFile());
  if (Verification)
    buildComparisonRows(*Verification);
  return ComposedVisitor::endVisitation();
}

void CVRSIMDScopeFilter::buildComparisonRows(
    const SimdVerification &Verification) {
  std::vector<SimdComparisonRow> Rows;
  for (const SimdScopeRecord &Scope : simdData->simdScopes) {
    if (!Scope.loopLocation)
      continue;
    const FilePosition &Where = *Scope.loopLocation;
    SimdComparisonRow Row;
    Row.loopLocation = Where;
    Row.loopDepth = Scope.loopDepth;
    Row.verifiedLocation = Where;
    // A loop the compiler already vectorizes was not analysed, so there is no rewrite report to
    // look up and the row keeps its default outcome.
    if (!Scope.vectorizedByCompiler) {
      std::vector<ParallelizationReport> Reports =
          collectFileReports(*rewriteResults, Where.getPath());
      auto Found = llvm::find_if(Reports, [&](const ParallelizationReport &R) {
        return isSameLoopLocation(Scope, R);
      });
      if (Found == Reports.end()) {
        Row.simdOutcome = SimdOutcome::No;
        Row.simdNoReason = VectorizationStatus::NoOthr;
      } else {
        // Auto means rewrites were generated, Yes an opportunity without generated rewrites, and
        // No a loop that is no opportunity. Only Auto leads to verification below.
        Row.simdOutcome = !Found->isOpportunity ? SimdOutcome::No
                          : Found->codegenSuccess ? SimdOutcome::Auto
                                                  : SimdOutcome::Yes;
        Row.simdNoReason = getSimdScopeStatus(
            uint32_t(Found->simdAttributes), Found->isOpportunity, true);
      }
    }
    auto Runs = simdData->simdCompilerRuns.find(makeAbsolutePath(Where.getPath()));
    if (Runs != simdData->simdCompilerRuns.end() && !Runs->second.empty()) {
      Row.compiler = Runs->second.front().compiler;
      // The first run with a known state decides: the states unknown, on, off give on.
      for (const SimdCompilerRun &Run : Runs->second)
        if (Run.openMpSimdState != OpenMpSimdUnknown) {
          Row.openMpSimdState = Run.openMpSimdState;
          break;
        }
    }
    if (std::optional<LoopVectorizationStatus> Status =
            findCombinedStatus(results->statuses, Where))
      Row.compilerStatus = *Status;
    if (Row.simdOutcome == SimdOutcome::Auto) {
      bool Skipped = Runs != simdData->simdCompilerRuns.end() &&
                     llvm::any_of(Runs->second, [](const SimdCompilerRun &R) {
                       return R.verificationSkipped;
                     });
      if (Skipped) {
        Row.verificationOutcome = SimdVerificationOutcome::NotVerified;
      } else {
        unsigned Line = Where.getLine(), Column = Where.getColumn();
        libzq_Rewrites_adjustPositionAfterChanges(
            rewriteResults->rewrites.get(), Where.getPath().str().c_str(), &Line,
            &Column);
        std::optional<FilePosition> After =
            makeOptionalFilePosition(Where.getPath(), Line, Column, "");
        std::optional<LoopVectorizationStatus> Status =
            After ? findCombinedStatus(Verification.statuses, *After)
                  : std::nullopt;
        // A missing report is kept distinct from a refusal: NotReported says that no status was
        // found at the shifted position, NotVectorized that one was found and it was not Auto.
        Row.verificationOutcome =
            !Status ? SimdVerificationOutcome::NotReported
            : Status->status == VectorizationStatus::Auto
                ? SimdVerificationOutcome::Vectorized
                : SimdVerificationOutcome::NotVectorized;
      }
    }
    Rows.push_back(std::move(Row));
  }
  simdData->simdComparisons = std::move(Rows);
}

} // namespace talvo
