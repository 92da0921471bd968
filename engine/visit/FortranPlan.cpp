// Fortran module dependencies between invocations.
#include "visit/FortranPlan.h"

#include "model/FileText.h"
#include "model/MessageId.h"
#include "visit/InvocationCache.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <set>
#include <thread>

namespace zq {

namespace {

// Works out, before a visit, how the project's Fortran sources depend on each other. planFortran
// has scanAll fill Plan.Scans, then derives from those scans who provides each module and
// procedure, and which unselected invocations the selected ones need. The other methods answer
// from the finished plan by looking up scanKey, so an input must be asked for with the same path,
// directory and arguments it was scanned with. Worker threads exist only inside scanAll; all else
// runs on the calling thread.
bool isFortran(const ZQOpaqueModuleConfig *C) {
  return C && C->Invocation && C->Invocation->Lang == LangFortran;
}

// Scans every Fortran source of the project into Plan, Jobs at a time:
// each scan reads and preprocesses its source, and a visit waits for all
// of them before its first event. A scan that Earlier holds is taken from
// it instead.
void scanAll(const std::vector<ZQOpaqueModuleConfig *> &All, unsigned Jobs,
             const EarlierScans *Earlier, FortranPlan &Plan) {
  // Inputs, Keys and Found run in parallel: index K means the same input in all three, and later
  // in Failures.
  std::vector<std::pair<const ZQOpaqueInvocation *, unsigned>> Inputs;
  std::vector<std::string> Keys;
  std::vector<FortranModules> Found;
  std::vector<size_t> Missing; // the inputs to scan here
  std::set<std::string> Seen;
  for (const ZQOpaqueModuleConfig *C : All) {
    if (!isFortran(C))
      continue;
    for (unsigned I = 0; I < C->Invocation->Inputs.size(); ++I) {
      std::string Key = scanKey(*C->Invocation, I);
      // Two configurations may hold the same command; its input is scanned once, under the first
      // of them.
      if (!Seen.insert(Key).second)
        continue;
      Inputs.emplace_back(C->Invocation.get(), I);
      Keys.push_back(std::move(Key));
      auto Known = Earlier ? Earlier->find(earlierScanKey(*C->Invocation, I))
                           : EarlierScans::const_iterator();
      if (Earlier && Known != Earlier->end()) {
        Found.push_back(Known->second);
      } else {
        // An empty slot keeps Found aligned with Inputs. All slots exist before the threads start,
        // so Found never reallocates while they write to it.
        Found.emplace_back();
        Missing.push_back(Found.size() - 1);
      }
    }
  }
  std::vector<std::exception_ptr> Failures(Inputs.size());
  std::atomic<size_t> Next{0};
  auto Work = [&] {
    // The atomic counter hands each position to one thread only, so no two threads write the same
    // slot and no lock is needed.
    for (size_t M; (M = Next++) < Missing.size();) {
      size_t K = Missing[M];
      try {
        Found[K] = scanFortranModules(*Inputs[K].first, Inputs[K].second);
      } catch (...) {
        // An exception leaving a thread's function would end the process, so it is kept for the
        // calling thread.
        Failures[K] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> Threads;
  // Counting starts at 1 because the calling thread works too. With Jobs 8 and 6 missing scans the
  // limit is min(8, 3) = 3: two threads and the caller. Up to 3 missing scans start no thread.
  for (size_t T = 1; T < std::min<size_t>(Jobs, Missing.size() / 2); ++T)
    Threads.emplace_back(Work);
  Work();
  for (std::thread &T : Threads)
    T.join();
  // Merging after the joins, in input order, makes the outcome independent of thread timing: of
  // several failures, the first input's is thrown.
  for (size_t K = 0; K < Inputs.size(); ++K) {
    if (Failures[K])
      std::rethrow_exception(Failures[K]);
    if (!Found[K].Readable)
      Plan.Unreadable.insert(Inputs[K].first->inputPath(Inputs[K].second));
    Plan.Scans.emplace(std::move(Keys[K]), std::move(Found[K]));
  }
}

} // namespace

const FortranModules *FortranPlan::scanOf(const ZQOpaqueInvocation &Inv, unsigned Input) const {
  if (Inv.InputLanguages[Input] != LangFortran)
    return nullptr;
  // The pointer returned refers into Scans, so it is valid only as long as the plan keeps that
  // entry.
  auto It = Scans.find(scanKey(Inv, Input));
  return It == Scans.end() ? nullptr : &It->second;
}

std::string scanKey(const ZQOpaqueInvocation &Inv, unsigned Input) {
  // Input a.f90 in /p with arguments -c and -DX gives the lines /p/a.f90, /p, -c, -DX. Argument
  // order counts, and the executable is not part of the key.
  std::string Key = Inv.inputPath(Input) + '\n' + Inv.workingDirectory();
  for (const std::string &A : Inv.Args)
    Key += '\n' + A;
  return Key;
}

std::string earlierScanKey(const ZQOpaqueInvocation &Inv, unsigned Input) {
  return Inv.Executable + '\n' + scanKey(Inv, Input);
}

std::vector<std::string> FortranPlan::missingModules(const ZQOpaqueInvocation &Inv) const {
  std::vector<std::string> Out;
  for (unsigned I = 0; I < Inv.Inputs.size(); ++I) {
    auto It = Scans.find(scanKey(Inv, I));
    if (It == Scans.end())
      continue;
    // Modules come out once each, in order of first use.
    for (const std::string &M : It->second.Uses)
      if (!isIntrinsicModule(M) && !ProviderOf.count(M) &&
          std::find(Out.begin(), Out.end(), M) == Out.end())
        Out.push_back(M);
  }
  return Out;
}

std::string FortranPlan::dependencyText(const ZQOpaqueInvocation &Inv, unsigned Input) const {
  std::string Out;
  auto It = Scans.find(scanKey(Inv, Input));
  if (It == Scans.end())
    return Out;
  auto Hash = [this](const std::string &Path) { return Hashes->of(Path); };
  for (const std::string &M : It->second.Uses) {
    auto P = ProviderOf.find(M);
    // A module without a provider still gets a line, "m=?", so the text changes once a source
    // provides it.
    Out += M + "=" + (P == ProviderOf.end() ? std::string("?") : P->second + ":" + Hash(P->second)) + "\n";
  }
  for (const std::string &Name : It->second.Calls) {
    auto P = ProcedureProviderOf.find(Name);
    // Left out are calls nobody defines, those several sources define (empty path) and those to
    // the input's own source.
    if (P != ProcedureProviderOf.end() && !P->second.empty() && P->second != Inv.inputPath(Input))
      Out += "call " + Name + "=" + P->second + ":" + Hash(P->second) + "\n";
  }
  return Out;
}

FortranPlan planFortran(const std::vector<ZQOpaqueModuleConfig *> &All,
                        const std::vector<ZQOpaqueModuleConfig *> &Selected, unsigned Jobs,
                        const EarlierScans *Earlier, std::shared_ptr<FileHashes> Hashes) {
  FortranPlan Plan;
  // Without given hashes the plan keeps the empty set it was built with, so dependencyText can
  // rely on Hashes.
  if (Hashes)
    Plan.Hashes = std::move(Hashes);
  scanAll(All, Jobs, Earlier, Plan);
  auto Scan = [&](const ZQOpaqueInvocation &Inv, unsigned I) -> const FortranModules & {
    std::string Key = scanKey(Inv, I);
    auto It = Plan.Scans.find(Key);
    // Inputs of All are already there after scanAll; this covers a selected configuration that is
    // not in All. References to map elements survive later insertions.
    if (It == Plan.Scans.end()) {
      It = Plan.Scans.emplace(Key, scanFortranModules(Inv, I)).first;
      if (!It->second.Readable)
        Plan.Unreadable.insert(Inv.inputPath(I));
    }
    return It->second;
  };
  // Who provides what, over every configuration of the project.
  std::map<std::string, ZQOpaqueModuleConfig *> ConfigOf;
  for (ZQOpaqueModuleConfig *C : All) {
    if (!isFortran(C))
      continue;
    // Whether the invocation provides modules is answered from these scans
    // rather than by scanning its sources again.
    bool Provides = false;
    for (unsigned I = 0; I < C->Invocation->Inputs.size(); ++I) {
      std::string Path = C->Invocation->inputPath(I);
      const FortranModules &Found = Scan(*C->Invocation, I);
      Provides = Provides || !Found.Provides.empty();
      // The first provider in the order of All wins, and ConfigOf names the configuration of that
      // same source.
      for (const std::string &M : Found.Provides)
        if (Plan.ProviderOf.emplace(M, Path).second)
          ConfigOf.emplace(M, C);
      for (const std::string &P : Found.Procedures) {
        // If a.f90 and b.f90 both define solve, the second clears the path; a third differs from
        // the empty path and leaves it empty. The same source seen in another configuration
        // changes nothing.
        auto [It, New] = Plan.ProcedureProviderOf.emplace(P, Path);
        if (!New && It->second != Path)
          It->second.clear();
      }
    }
    if (!C->Invocation->ProvidesModules)
      C->Invocation->ProvidesModules = Provides;
  }
  std::set<ZQOpaqueModuleConfig *> Chosen(Selected.begin(), Selected.end());
  std::vector<ZQOpaqueModuleConfig *> Work;
  for (ZQOpaqueModuleConfig *C : Selected) {
    if (!isFortran(C))
      continue;
    Work.push_back(C);
    for (unsigned I = 0; I < C->Invocation->Inputs.size(); ++I)
      Plan.Targets.push_back(C->Invocation->inputPath(I));
  }
  // The providers of used modules that were not selected, transitively.
  std::set<ZQOpaqueModuleConfig *> Needed;
  while (!Work.empty()) {
    ZQOpaqueModuleConfig *C = Work.back();
    Work.pop_back();
    for (unsigned I = 0; I < C->Invocation->Inputs.size(); ++I)
      for (const std::string &M : Scan(*C->Invocation, I).Uses) {
        auto It = ConfigOf.find(M);
        if (It == ConfigOf.end() || Chosen.count(It->second) || Needed.count(It->second))
          continue;
        // Marked before it is queued, so modules that use each other in a circle cannot loop
        // forever.
        Needed.insert(It->second);
        Work.push_back(It->second);
      }
  }
  // Walking All gives the dependencies the project's order; Needed is ordered by pointer, which
  // varies between runs.
  for (ZQOpaqueModuleConfig *C : All)
    if (Needed.count(C)) {
      Plan.Dependencies.push_back(C);
      for (unsigned I = 0; I < C->Invocation->Inputs.size(); ++I)
        Plan.DependencyFiles.push_back(C->Invocation->inputPath(I));
    }
  for (const std::string &Path : Plan.Targets)
    if (!Plan.readable(Path)) {
      std::string Why = unreadableSourceMessage(Path);
      Plan.Messages.push_back(makeMessage(SeverityWarning, MessageFileNotFound,
                                          Why.empty() ? "cannot read '" + Path + "'" : Why,
                                          makePosition(Path, 0, 0, 0)));
    }
  return Plan;
}

} // namespace zq
