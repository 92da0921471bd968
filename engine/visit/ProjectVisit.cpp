// The event sequence of a visit.
#include "visit/ProjectVisit.h"

#include "checks/CheckDetector.h"
#include "checks/CompilerFlagChecks.h"
#include "checks/Detectors.h"
#include "frontend/Frontend.h"
#include "model/Directive.h"
#include "model/Function.h"
#include "model/Invocation.h"
#include "model/MessageId.h"
#include "model/Module.h"
#include "model/ModuleReport.h"
#include "model/TranslationUnit.h"
#include "visit/FortranPlan.h"
#include "visit/InputPreparation.h"
#include "visit/InvocationCache.h"
#include "visit/LargeStack.h"
#include "visit/RecordWriter.h"
#include "visit/UnitFindings.h"
#include "visit/VisitLog.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace zq {

namespace {

/// Calls back the tool, and remembers a Stop: after it no event is sent.
class Dispatcher {
public:
  explicit Dispatcher(const VisitRequest &R) : R(R), Debug(debugging("visit")) {}

  bool stopped() const { return Stopped; }
  VisitStats Stats;

  /// Sends an event; true when the element's children are to be visited.
  bool enter(int Kind, void *Data) { return send(Kind, Data, ZQPhase_Enter) == ZQVisit_Continue; }
  void exit(int Kind, void *Data) { send(Kind, Data, ZQPhase_Exit); }
  /// A single event; its answer matters only for Stop (and InputFile).
  int single(int Kind, void *Data) { return send(Kind, Data, ZQPhase_Enter); }
  /// Whether the tool takes events of a kind.
  bool wants(int Kind) const {
    return Kind >= 0 && Kind < 64 && (R.EventKinds & (uint64_t(1) << Kind));
  }

  void messages(unsigned Kind, std::vector<ZQOpaqueMessage> Ms) {
    if (Stopped || Ms.empty() || !R.OnMessages)
      return;
    // The callee owns the list.
    if (R.OnMessages(Kind, newMessageList(std::move(Ms)), R.UserData) == ZQVisit_Stop)
      Stopped = true;
  }

private:
  int send(int Kind, void *Data, int Phase) {
    if (Stopped)
      return ZQVisit_Stop;
    if (Kind < 0 || Kind >= 64 || !(R.EventKinds & (uint64_t(1) << Kind)))
      return ZQVisit_Continue;
    ++Stats.Events;
    int Answer = R.OnEvent ? R.OnEvent(Kind, Data, R.UserData, Phase) : ZQVisit_Continue;
    if (Answer == ZQVisit_Stop)
      Stopped = true;
    if (Debug)
      debugLine("visit", std::string(eventName(Kind)) + (Phase == ZQPhase_Exit ? " exit" : "") +
                             (Answer == ZQVisit_SkipChildren ? " -> skip"
                              : Answer == ZQVisit_Stop       ? " -> stop"
                                                             : ""));
    return Answer == ZQVisit_SkipChildren || Answer == ZQVisit_Stop ? Answer : ZQVisit_Continue;
  }

  const VisitRequest &R;
  bool Stopped = false;
  bool Debug = false;
};

std::string commandText(const ZQOpaqueModuleConfig &C) {
  std::string Out;
  for (const std::string &W : C.Words) {
    if (!Out.empty())
      Out += ' ';
    Out += W;
  }
  return Out;
}

/// The diagnostics of a compilation as a compiler prints them:
/// "file:line:column: error: text", one per line.
std::string renderCompilerOutput(const std::vector<ZQOpaqueMessage> &Messages) {
  std::string Out;
  for (const ZQOpaqueMessage &M : Messages) {
    if (M.Severity < SeverityWarning || !M.Description)
      continue;
    if (!M.Locations.empty() && M.Locations.front().FilePath) {
      const ZQOpaquePosition &Where = M.Locations.front();
      Out += *Where.FilePath;
      if (Where.Line) {
        Out += ':' + std::to_string(Where.Line);
        if (Where.Column)
          Out += ':' + std::to_string(Where.Column);
      }
      Out += ": ";
    }
    Out += M.Severity == SeverityWarning ? "warning: " : "error: ";
    Out += *M.Description;
    Out += '\n';
  }
  return Out;
}

/// The check that reports a construct the Fortran model leaves out, or 0.
uint32_t checkReportingConstruct(int MessageId) {
  switch (unsupportedFeatureOf(MessageId)) {
  case UnsupportedFeature::CommonBlock:
    return CheckCommonBlock;
  case UnsupportedFeature::EquivalenceStatement:
  case UnsupportedFeature::ComputedGoto:
  case UnsupportedFeature::ArithmeticIf:
  case UnsupportedFeature::EntryStatement:
  case UnsupportedFeature::AssignedGoto:
  case UnsupportedFeature::StatementFunction:
    return CheckLegacyConstructs;
  default:
    return 0;
  }
}

std::string directoryOf(const ZQOpaqueModuleConfig &C) {
  if (C.Directory && !C.Directory->empty())
    return *C.Directory;
  std::error_code EC;
  return std::filesystem::current_path(EC).string();
}

class Visit {
public:
  Visit(ZQOpaqueProject &P, const VisitRequest &R)
      : Project(P), Request(R), D(R), Cache(R.Full ? &P.Database : nullptr),
        DebugChecks(debugging("checks")) {}

  bool run() {
    if (!Request.Full) {
      for (ZQOpaqueModuleConfig *C : Request.Selected) {
        if (D.stopped())
          break;
        prescanVisitConfig(*C);
      }
      return !D.stopped();
    }
    FortranPlan Plan = planFortran(Request.All, Request.Selected, Request.Jobs,
                                   Project.EarlierScans.get(), Project.EarlierHashes);
    Project.EarlierScans.reset();
    Project.EarlierHashes.reset();
    // The module sources point into this visit's configurations: they are
    // set for every visit and dropped when it ends.
    if (!Plan.ProviderOf.empty() || Project.FortranFrontend)
      frontendFor(LangFortran).setModuleSources(moduleSources(Plan));
    if (!Plan.ProcedureProviderOf.empty() || Project.FortranFrontend)
      frontendFor(LangFortran).setProcedureSources(sourcesOf(Plan.ProcedureProviderOf));
    startWorkers(Plan);
    prescan(Plan);
    dependencies(Plan);
    for (size_t K = 0; K < Request.Selected.size(); ++K) {
      if (D.stopped())
        break;
      config(*Request.Selected[K], Plan, K);
    }
    Writer.reset();
    Workers.reset();
    if (Project.FortranFrontend) {
      Project.FortranFrontend->setModuleSources({});
      Project.FortranFrontend->setProcedureSources({});
    }
    bool Recorded = Cache.enabled();
    if (std::optional<std::string> Error = Cache.finish())
      D.single(ZQEvent_SaveFailure, const_cast<char *>(Error->c_str()));
    else if (Recorded)
      // The tool reports while the execution reaches the file.
      Project.Database.checkpointInBackground();
    printStats(D.Stats);
    return !D.stopped();
  }

private:
  // The prescan visit: configurations and invocations only.
  void prescanVisitConfig(ZQOpaqueModuleConfig &C) {
    if (!D.enter(ZQEvent_ModuleConfig, &C))
      return;
    if (!C.Invocation)
      noInvocation(C);
    else if (C.Invocation->Inputs.empty())
      D.single(ZQEvent_SkippedInvocation, C.Invocation.get());
    else if (D.enter(ZQEvent_Invocation, C.Invocation.get()))
      D.exit(ZQEvent_Invocation, nullptr);
    D.exit(ZQEvent_ModuleConfig, nullptr);
  }

  void noInvocation(ZQOpaqueModuleConfig &C) {
    std::string Dir = directoryOf(C);
    D.messages(ZQMessages_Compilation,
               {makeMessage(SeverityError, MessageParseError,
                            C.Words.empty() ? "no compiler command"
                                            : "no compiler invocation in '" + commandText(C) + "'",
                            makePosition(Dir, 0, 0, 0))});
  }

  // The invocation and input that define each module of the plan.
  std::map<std::string, ModuleSource> moduleSources(const FortranPlan &Plan) const {
    return sourcesOf(Plan.ProviderOf);
  }

  // The invocation and input of each name's providing path.
  std::map<std::string, ModuleSource>
  sourcesOf(const std::map<std::string, std::string> &ProviderOf) const {
    std::map<std::string, ModuleSource> Out;
    std::map<std::string, ModuleSource> ByPath;
    for (ZQOpaqueModuleConfig *C : Request.All) {
      if (!C->Invocation)
        continue;
      const ZQOpaqueInvocation &Inv = *C->Invocation;
      for (unsigned I = 0; I < Inv.Inputs.size(); ++I)
        if (Inv.InputLanguages[I] == LangFortran)
          ByPath.try_emplace(Inv.inputPath(I), ModuleSource{&Inv, I});
    }
    for (const auto &[Module, Path] : ProviderOf) {
      auto It = ByPath.find(Path);
      if (It != ByPath.end())
        Out.emplace(Module, It->second);
    }
    return Out;
  }

  // What the plan tells of input I of an invocation.
  static InputContext contextOf(const ZQOpaqueInvocation &Inv, unsigned I,
                                const FortranPlan &Plan) {
    InputContext Context;
    if (Inv.InputLanguages[I] == LangFortran)
      Context.ModuleDeps = Plan.dependencyText(Inv, I);
    Context.Scan = Plan.scanOf(Inv, I);
    Context.Hashes = Plan.Hashes.get();
    return Context;
  }

  // With more than one job, the inputs of the selected invocations are
  // looked up, parsed, analysed and made ready for the database ahead on
  // worker threads while this thread sends the events in order.
  void startWorkers(const FortranPlan &Plan) {
    if (Request.Jobs <= 1)
      return;
    std::vector<InputTask> Tasks;
    FirstTask.assign(Request.Selected.size(), 0);
    for (size_t K = 0; K < Request.Selected.size(); ++K) {
      const ZQOpaqueModuleConfig &C = *Request.Selected[K];
      FirstTask[K] = Tasks.size();
      if (!C.Invocation)
        continue;
      const ZQOpaqueInvocation &Inv = *C.Invocation;
      for (unsigned I = 0; I < Inv.Inputs.size(); ++I)
        Tasks.push_back({&Inv, I, contextOf(Inv, I, Plan)});
    }
    if (Tasks.size() < 2)
      return;
    Workers = std::make_unique<InputPreparation>(
        std::move(Tasks), Request.Jobs, Cache.database(),
        InputPreparation::Sources{moduleSources(Plan), sourcesOf(Plan.ProcedureProviderOf)},
        reportsChecks());
    if (!Workers->running()) {
      Workers.reset();
      return;
    }
    // The workers prepare each input's record: they are written while the
    // events of their invocation are sent.
    if (Cache.enabled())
      Writer = RecordWriter::start(Cache);
  }

  // The module dependency prescan of the Fortran sources.
  void prescan(const FortranPlan &Plan) {
    if (Plan.Targets.empty())
      return;
    ZQOpaquePrescanInfo Info;
    Info.TargetsAndDeps = static_cast<int>(Plan.Targets.size() + Plan.DependencyFiles.size());
    Info.Messages = Plan.Messages;
    if (!D.enter(ZQEvent_Prescan, &Info))
      return;
    auto Parse = [&](const std::string &Path) {
      if (D.enter(ZQEvent_FileParse, const_cast<char *>(Path.c_str()))) {
        ZQPrescanParseResult Result{Plan.readable(Path) ? ZQParse_Parsed : ZQParse_Failed,
                                    CacheDone};
        D.exit(ZQEvent_FileParse, &Result);
      }
    };
    for (const std::string &Path : Plan.Targets) {
      D.single(ZQEvent_PrescanTargetStart, nullptr);
      Parse(Path);
      D.single(ZQEvent_PrescanTargetEnd, nullptr);
    }
    for (const std::string &Path : Plan.DependencyFiles)
      Parse(Path);
    D.exit(ZQEvent_Prescan, &Info);
  }

  // Invocations that provide modules the selected ones use. A dependency
  // whose sources do not compile provides no module: its result says so,
  // and the invocations that use its modules are not analysed.
  void dependencies(const FortranPlan &Plan) {
    for (ZQOpaqueModuleConfig *C : Plan.Dependencies) {
      if (D.stopped())
        return;
      ZQOpaqueInvocation &Inv = *C->Invocation;
      Inv.IsDependency = true;
      D.single(ZQEvent_Dependency, &Inv);
      std::vector<ZQOpaqueMessage> Errors;
      for (unsigned I = 0; I < Inv.Inputs.size(); ++I) {
        if (Inv.InputLanguages[I] != LangFortran)
          continue;
        TranslationUnit Unit;
        runWithLargeStack([&] { Unit = frontendFor(LangFortran).parse(Inv, I); });
        if (!Unit.hasErrors())
          continue;
        FailedProviders.insert(Inv.inputPath(I));
        for (const ZQOpaqueMessage &M : Unit.Diagnostics)
          if (M.Severity == SeverityError)
            Errors.push_back(M);
      }
      if (!Errors.empty()) {
        ZQOpaqueModuleReport Report;
        Report.ErrorKind = ModuleErrorCompilation;
        Report.Messages = std::move(Errors);
        D.single(ZQEvent_DependencyResult, &Report);
        continue;
      }
      ZQOpaqueModule Module;
      Module.InputSourceSupport.assign(Inv.Inputs.size(), 0);
      Module.InputIRSupport.assign(Inv.Inputs.size(), 0);
      D.single(ZQEvent_DependencyModule, &Module);
    }
  }

  // The modules of the project that the invocation uses and that a source
  // which failed to compile provides, with those sources.
  std::pair<std::vector<std::string>, std::vector<std::string>>
  failedInternalModules(const ZQOpaqueInvocation &Inv, const FortranPlan &Plan) const {
    std::pair<std::vector<std::string>, std::vector<std::string>> Out;
    if (FailedProviders.empty())
      return Out;
    for (unsigned I = 0; I < Inv.Inputs.size(); ++I) {
      auto Scan = Plan.Scans.find(scanKey(Inv, I));
      if (Scan == Plan.Scans.end())
        continue;
      for (const std::string &M : Scan->second.Uses) {
        auto Provider = Plan.ProviderOf.find(M);
        if (Provider == Plan.ProviderOf.end() || !FailedProviders.count(Provider->second) ||
            std::find(Out.first.begin(), Out.first.end(), M) != Out.first.end())
          continue;
        Out.first.push_back(M);
        Out.second.push_back(Provider->second);
      }
    }
    return Out;
  }

  Frontend &frontendFor(Language L) {
    if (L == LangFortran) {
      if (!Project.FortranFrontend)
        Project.FortranFrontend = makeFortranFrontend();
      return *Project.FortranFrontend;
    }
    if (!Project.CFrontend)
      Project.CFrontend = makeClangFrontend();
    return *Project.CFrontend;
  }

  void config(ZQOpaqueModuleConfig &C, const FortranPlan &Plan, size_t Index) {
    if (!D.enter(ZQEvent_ModuleConfig, &C))
      return;
    if (!C.Invocation)
      noInvocation(C);
    else if (C.Invocation->Inputs.empty())
      D.single(ZQEvent_SkippedInvocation, C.Invocation.get());
    else
      invocation(*C.Invocation, Plan, Index);
    D.exit(ZQEvent_ModuleConfig, nullptr);
  }

  void invocation(ZQOpaqueInvocation &Inv, const FortranPlan &Plan, size_t Index) {
    ++D.Stats.Invocations;
    if (!D.enter(ZQEvent_Invocation, &Inv))
      return;
    std::vector<bool> Wanted;
    for (const std::string &Input : Inv.Inputs)
      Wanted.push_back(D.single(ZQEvent_InputFile, const_cast<char *>(Input.c_str())) ==
                       ZQVisit_Continue);
    D.single(ZQEvent_FileAnalysisStart, nullptr);
    if (D.stopped())
      return;
    WrittenAhead = false;
    std::vector<Analysed> Units = analyse(Inv, Wanted, Plan, Index);
    std::optional<std::string> SaveError = WrittenAhead ? Writer->wait() : std::nullopt;
    if (D.stopped())
      return;
    if (!WrittenAhead)
      SaveError = record(Inv, Units);
    if (SaveError) {
      // The module's outcome first, so that the invocation ends with it;
      // then the failure, which ends the visit.
      ZQOpaqueModuleReport Report;
      Report.ErrorKind = ModuleErrorDatabase;
      Report.Messages.push_back(makeMessage(SeverityError, MessageDatabase, *SaveError,
                                            makePosition(Inv.inputPath(0), 0, 0, 0)));
      D.single(ZQEvent_ModuleResult, &Report);
    }
    D.exit(ZQEvent_Invocation, nullptr);
    if (SaveError)
      D.single(ZQEvent_SaveFailure, const_cast<char *>(SaveError->c_str()));
    // The models go back in the blocks the workers allocated them in: a
    // block of this thread's freed there would make both threads wait for
    // the allocator's lock of this one.
    if (Workers)
      for (Analysed &A : Units) {
        unsigned PreparedBy = A.Prepared->PreparedBy;
        Workers->discard(std::move(A.Prepared), PreparedBy);
      }
  }

  // One input's model, parsed or replayed from the database.
  struct Analysed {
    unsigned Input;
    InputContext Context;
    std::shared_ptr<PreparedInput> Prepared;
    const TranslationUnit &unit() const { return Prepared->Unit; }
  };

  // Stores the models of the invocation in the database; the first
  // failure's text, if any.
  std::optional<std::string> record(const ZQOpaqueInvocation &Inv,
                                    const std::vector<Analysed> &Units) {
    for (const Analysed &A : Units)
      if (std::optional<std::string> Error =
              A.Prepared->Record
                  ? Cache.record(*A.Prepared->Record, A.Prepared->Status)
                  : Cache.record(Inv, A.Input, A.unit(), A.Prepared->Status, A.Context))
        return Error;
    return std::nullopt;
  }

  // Whether a record only refers to what the database stores already (a
  // replayed unit's): then it is a few small rows.
  static bool refersToStoredPayloads(const InvocationCache::Record &R) {
    return R.Unit.PayloadId && R.Includes.PayloadId && (!R.Findings || R.Findings->PayloadId) &&
           (!R.Scan || R.Scan->PayloadId);
  }

  // Hands the records of the invocation's units to the writer, as record()
  // stores them, unless they are only small rows: written by record() on
  // this thread, they cost less than waking the writer for them.
  void writeRecords(const ZQOpaqueInvocation &Inv, std::vector<Analysed> &Units) {
    if (std::all_of(Units.begin(), Units.end(), [](const Analysed &A) {
          return A.Prepared->Record && refersToStoredPayloads(*A.Prepared->Record);
        }))
      return;
    WrittenAhead = true;
    std::vector<RecordWriter::Entry> Records;
    for (Analysed &A : Units) {
      PreparedInput &P = *A.Prepared;
      if (P.Record)
        Records.emplace_back(std::move(*P.Record), P.Status);
      else
        Records.emplace_back(
            InvocationCache::prepareRecord(Inv, A.Input, P.Unit, A.Context),
                             P.Status);
      P.Record.reset();
    }
    Writer->write(std::move(Records));
  }

  // Input I of the invocation of selected configuration Index: from the
  // workers, or looked up and parsed here.
  std::shared_ptr<PreparedInput> prepared(ZQOpaqueInvocation &Inv, unsigned I,
                                          const InputContext &Context, size_t Index) {
    if (Workers)
      return Workers->take(FirstTask[Index] + I);
    PreparationClock Clock;
    auto Prepared = std::make_shared<PreparedInput>();
    PreparedInput &Out = *Prepared;
    InvocationCache::Lookup Found = Cache.lookup(Inv, I, Context);
    Out.Status = Found.Status;
    Out.Replayed = Found.Unit.has_value();
    if (Found.Unit)
      Out.Unit = std::move(*Found.Unit);
    else
      runWithLargeStack([&] { Out.Unit = frontendFor(Inv.InputLanguages[I]).parse(Inv, I); });
    if (!Cache.enabled()) {
      Out.Nanoseconds = Clock.elapsed();
      return Prepared;
    }
    // With a database the findings are stored with the model: they are
    // found here, as the workers find them, and the events send them.
    if (!Out.Unit.hasErrors()) {
      if (Out.Replayed)
        Out.Findings = InvocationCache::storedFindings(Found, reportsChecks());
      if (!Out.Findings)
        Out.Findings = findUnit(Out.Unit, Inv, reportsChecks());
    }
    Out.Record = InvocationCache::recordFor(Inv, I, Found, Out.Unit, Context,
                                            Out.Findings ? &*Out.Findings : nullptr);
    Out.Nanoseconds = Clock.elapsed();
    return Prepared;
  }

  std::vector<Analysed> analyse(ZQOpaqueInvocation &Inv, const std::vector<bool> &Wanted,
                                const FortranPlan &Plan, size_t Index) {
    std::vector<Analysed> Analysed;
    std::vector<ZQOpaqueMessage> Diagnostics;
    ZQOpaqueModule Module;
    Module.InputSourceSupport.assign(Inv.Inputs.size(), 0);
    Module.InputIRSupport.assign(Inv.Inputs.size(), 0);
    int Status = Cache.enabled() ? CacheCached : CacheDone;
    for (unsigned I = 0; I < Inv.Inputs.size(); ++I) {
      if (!Wanted[I])
        continue;
      // The workers' task holds the context already.
      InputContext Context =
          Workers ? Workers->context(FirstTask[Index] + I) : contextOf(Inv, I, Plan);
      std::shared_ptr<PreparedInput> Prepared = prepared(Inv, I, Context, Index);
      const PreparedInput &Found = *Prepared;
      if (Cache.enabled() && debugging("db"))
        debugLine("db", Inv.inputPath(I) + ": cache status " + std::to_string(Found.Status));
      if (!Found.Replayed && debugging("parse"))
        debugLine("parse", Inv.inputPath(I));
      ++(Found.Replayed ? D.Stats.Replayed : D.Stats.Parsed);
      const TranslationUnit &Unit = Found.Unit;
      if (Status == CacheCached && Found.Status != CacheCached)
        Status = Found.Status;
      Diagnostics.insert(Diagnostics.end(), Unit.Diagnostics.begin(), Unit.Diagnostics.end());
      Module.PreparationNanoseconds += Found.Nanoseconds;
      Module.InputSourceSupport[I] = Unit.SourceSupport;
      // The model of a file is built from what its source gives: a file
      // with constructs left out is modelled in part, not not at all.
      Module.InputIRSupport[I] = Unit.SourceSupport;
      Analysed.push_back({I, std::move(Context), std::move(Prepared)});
    }
    Module.CacheStatus = Analysed.empty() ? CacheDone : Status;
    if (Writer)
      writeRecords(Inv, Analysed);
    D.messages(ZQMessages_Compilation, Diagnostics);
    if (D.stopped())
      return Analysed;
    std::vector<const TranslationUnit *> Units;
    for (const auto &A : Analysed)
      Units.push_back(&A.unit());

    // A module that could not be built: its outcome instead of its events.
    bool Failed = false;
    for (const TranslationUnit *U : Units)
      Failed = Failed || U->hasErrors();
    if (Failed) {
      for (const auto &A : Analysed)
        if (A.unit().hasErrors())
          FailedProviders.insert(Inv.inputPath(A.Input));
      ZQOpaqueModuleReport Report;
      Report.ErrorKind = ModuleErrorCompilation;
      Report.Messages = Diagnostics;
      Report.Output = renderCompilerOutput(Diagnostics);
      Report.PreparationNanoseconds = Module.PreparationNanoseconds;
      D.single(ZQEvent_ModuleResult, &Report);
      return Analysed;
    }
    if (Inv.Lang == LangFortran) {
      auto [Modules, Providers] = failedInternalModules(Inv, Plan);
      if (!Modules.empty()) {
        ZQOpaqueModuleReport Report;
        Report.ErrorKind = ModuleErrorMissingInternalModules;
        Report.ProblematicModules = std::move(Modules);
        Report.ModuleProviders = std::move(Providers);
        Report.PreparationNanoseconds = Module.PreparationNanoseconds;
        D.single(ZQEvent_ModuleResult, &Report);
        return Analysed;
      }
    }
    std::vector<std::string> Missing =
        Inv.Lang == LangFortran ? Plan.missingModules(Inv) : std::vector<std::string>();
    if (!Missing.empty()) {
      ZQOpaqueModuleReport Report;
      Report.ErrorKind = ModuleErrorMissingExternalModules;
      Report.ProblematicModules = Missing;
      Report.PreparationNanoseconds = Module.PreparationNanoseconds;
      D.single(ZQEvent_ModuleResult, &Report);
      return Analysed;
    }

    for (const TranslationUnit *U : Units)
      for (const ZQOpaqueMessage &M : U->Diagnostics)
        if (M.Severity == SeverityWarning)
          Module.Messages.push_back(M);
    if (D.enter(ZQEvent_Module, &Module)) {
      for (const auto &A : Analysed) {
        if (D.stopped())
          break;
        const std::optional<UnitFindings> &Findings = A.Prepared->Findings;
        unit(A.unit(), Inv, Findings ? &*Findings : nullptr);
      }
      D.exit(ZQEvent_Module, &Module);
    }
    if (D.stopped())
      return Analysed;
    ZQOpaqueModuleReport Report;
    Report.Messages = Module.Messages;
    Report.Output = renderCompilerOutput(Diagnostics);
    D.single(ZQEvent_ModuleReport, &Report);
    // Constructs the model leaves out make the module's analysis partial:
    // the result names the checks that report them.
    std::vector<uint32_t> Limiting = limitingChecks(Inv, Units);
    if (!Limiting.empty() && !D.stopped()) {
      ZQOpaqueModuleReport Partial;
      Partial.ErrorKind = ModuleErrorCheckErrors;
      Partial.ErrorCheckIDs = std::move(Limiting);
      D.single(ZQEvent_ModuleResult, &Partial);
    }
    return Analysed;
  }

  // The checks that report the Fortran constructs the model of the
  // invocation's procedures leaves out, in the order first met.
  static std::vector<uint32_t> limitingChecks(const ZQOpaqueInvocation &Inv,
                                              const std::vector<const TranslationUnit *> &Units) {
    std::vector<uint32_t> Out;
    if (Inv.Lang != LangFortran)
      return Out;
    for (const TranslationUnit *U : Units)
      for (const auto &F : U->Functions)
        for (const ZQOpaqueMessage &M : F->Body->allUnsupported()) {
          uint32_t Id = checkReportingConstruct(M.Id);
          if (Id && std::find(Out.begin(), Out.end(), Id) == Out.end())
            Out.push_back(Id);
        }
    return Out;
  }

  // Directives first (their suppressions apply to the checks after them),
  // then the file's checks, then each function with its checks. Ahead: what
  // a worker found for the unit, used where it answers the same question.
  void unit(const TranslationUnit &U, const ZQOpaqueInvocation &Inv, const UnitFindings *Found) {
    for (const DirectiveInfo &Dir : U.Directives) {
      ZQOpaqueDirective Handle{Dir};
      D.single(ZQEvent_Directive, &Handle);
    }
    // The list of checks may have changed since the workers started.
    bool WithChecks = reportsChecks();
    Ahead = Found && Found->WithChecks == WithChecks ? Found : nullptr;
    GnuFortran = compilesWithGnuFortran(Inv);
    Texts = std::make_shared<SourceTexts>();
    std::vector<UnitCheck> Checks;
    if (Ahead)
      Checks = Ahead->Checks;
    else if (WithChecks)
      Checks = checksOfUnit(U, Inv);
    auto Next = Checks.begin();
    auto ChecksOf = [&](int Function, bool Deliver) {
      for (; Next != Checks.end() && Next->Function == Function; ++Next)
        if (Deliver && !D.stopped())
          check(*Next->Check);
    };
    ChecksOf(UnitCheck::FileLevel, true);
    for (size_t I = 0; I < U.Functions.size(); ++I) {
      if (D.stopped())
        return;
      const auto &F = U.Functions[I];
      ++D.Stats.Functions;
      if (!D.enter(ZQEvent_Function, F.get())) {
        ChecksOf(static_cast<int>(I), false);
        continue;
      }
      scope(F->Body);
      ChecksOf(static_cast<int>(I), true);
      D.exit(ZQEvent_Function, F.get());
    }
    Ahead = nullptr;
    Texts = std::make_shared<SourceTexts>();
  }

  bool reportsChecks() const { return Request.Checks && !Request.Checks->ids().empty(); }

  // A check the tool asked for and no suppression covers.
  void check(ZQOpaqueCheck &C) {
    if (!Request.Checks || !Request.Checks->contains(C.Id) || C.Positions.empty())
      return;
    const ZQOpaquePosition &Where = C.Positions.front();
    if (Request.ChecksConfig &&
        Request.ChecksConfig->isSuppressed(
            C.Id, Where.FilePath ? std::string_view(*Where.FilePath) : std::string_view(),
            Where.Line))
      return;
    if (DebugChecks)
      debugLine("checks", describeCheck(C));
    D.single(ZQEvent_Check, &C);
  }

  void scope(const ScopeRef &Node) {
    // The events borrow the handle: it points at the node without counting
    // a reference, and a clone shares the model's own.
    ZQOpaqueScope Handle{ScopeRef(ScopeRef(), Node.get()), &Node};
    if (!D.enter(ZQEvent_Scope, &Handle))
      return;
    if (Node->IsLoop) {
      ++D.Stats.Loops;
      loopAnalysis(Node);
    }
    for (const ScopeRef &Child : Node->Children) {
      if (D.stopped())
        return;
      scope(Child);
    }
    D.exit(ZQEvent_Scope, &Handle);
  }

  void loopAnalysis(const ScopeRef &Loop) {
    ZQOpaqueAnalysisConfig Config;
    Config.Loop = Loop;
    Config.GnuFortran = GnuFortran;
    if (!D.enter(ZQEvent_AnalysisConfig, &Config))
      return;
    // The tool may have declared temporaries: then the loop is analysed
    // again for them.
    const LoopFindings *Known = nullptr;
    if (Ahead && Config.Temporaries.empty()) {
      auto It = Ahead->Loops.find(Loop.get());
      if (It != Ahead->Loops.end())
        Known = &It->second;
    }
    std::shared_ptr<ZQOpaqueAnalysis> Analysis =
        Known ? Known->Analysis : findLoop(Config, false, *Texts).Analysis;
    Analysis->Texts = Texts;
    // Not part of what the database keeps of a loop: a replayed analysis
    // learns it here.
    Analysis->GnuFortran = GnuFortran;
    // The sections only for a tool that takes their events: a replayed
    // analysis keeps them unread otherwise.
    bool Sections = D.wants(ZQEvent_AnalyzedSection) || D.wants(ZQEvent_UsedVariable);
    if (D.enter(ZQEvent_Analysis, Analysis.get())) {
      for (size_t K = 0; Sections && K < Analysis->sections().size(); ++K) {
        ZQOpaqueAnalyzedSection &Section = Analysis->sections()[K];
        if (!D.enter(ZQEvent_AnalyzedSection, &Section))
          continue;
        for (ZQOpaqueUsedVariable &UV : Section.Variables)
          D.single(ZQEvent_UsedVariable, &UV);
        D.exit(ZQEvent_AnalyzedSection, &Section);
      }
      D.exit(ZQEvent_Analysis, Analysis.get());
    }
    D.exit(ZQEvent_AnalysisConfig, &Config);
    if (!reportsChecks())
      return;
    const LoopChecks *Checks = Known && Ahead->WithChecks ? &Known->Checks : nullptr;
    LoopChecks Here;
    if (!Checks) {
      Here = checksOfLoop(*Loop, Analysis, *Texts);
      Checks = &Here;
    }
    for (const std::shared_ptr<ZQOpaqueCheck> &C : *Checks) {
      if (D.stopped())
        return;
      check(*C);
    }
  }

  ZQOpaqueProject &Project;
  const VisitRequest &Request;
  Dispatcher D;
  InvocationCache Cache;
  // Fortran sources of this visit that failed to compile: the modules they
  // provide do not exist.
  std::set<std::string> FailedProviders;
  std::unique_ptr<InputPreparation> Workers;
  std::unique_ptr<RecordWriter> Writer; // with Workers and a database
  bool WrittenAhead = false; // the current invocation's records went to Writer
  const UnitFindings *Ahead = nullptr; // of the unit whose events are sent
  bool GnuFortran = false;              // that unit's command compiles with GNU Fortran
  // The files that unit's checks and generated code read.
  std::shared_ptr<SourceTexts> Texts = std::make_shared<SourceTexts>();
  std::vector<size_t> FirstTask; // by selected configuration
  bool DebugChecks = false; // each check delivered is described
};

} // namespace

bool visitProject(ZQOpaqueProject &Project, const VisitRequest &Request) {
  return Visit(Project, Request).run();
}

} // namespace zq
