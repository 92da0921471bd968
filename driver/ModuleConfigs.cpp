/*
 * Turns the compiler command lines of a run into module configurations and picks those to be
 * visited. They come from the compilation database, or from the command line if there is none.
 * Each command is first parsed alone as a probe, because its language decides which extra flags
 * apply, and is parsed again if words were added or dev mode is on. Probing may be shared among
 * threads; completing and selecting stay on the calling thread. The other functions drop repeated
 * selections and find the distinct compilers of a database.
 */
#include "driver/ModuleConfigs.h"

#include "cli/ArgumentVector.h"
#include "cli/Tool.h"
#include "compilers/TargetCompilerCache.h"
#include "driver/VisitConfiguration.h"
#include "support/ArgumentFlag.h"
#include "support/EngineStrings.h"
#include "support/Environment.h"
#include "support/InvocationIdentity.h"
#include "support/NamedTimer.h"
#include "visitors/FilterChain.h"
#include "visitors/MakeVisitor.h"

#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/ScopeExit.h"

#include <algorithm>
#include <set>
#include <system_error>
#include <thread>

using namespace llvm;

namespace talvo {

namespace {

struct DatabaseEntry {
  std::vector<std::string> words;
  std::optional<std::string> directory;
};

DatabaseEntry readEntry(ZQOpaqueCompilationDB *Database, unsigned Index) {
  ZQOpaqueCompilationDBEntry *Entry = libzq_CompilationDB_get(Database, Index);
  DatabaseEntry Result;
  // A missing entry gives no words and no directory instead of an error, so the indices of the
  // results still match those of the database.
  if (!Entry)
    return Result;
  Result.directory =
      takeEngineString(libzq_CompilationDBEntry_getDirectory(Entry));
  Result.words =
      takeEngineStringList(libzq_CompilationDBEntry_getCommand(Entry))
          .value_or(std::vector<std::string>());
  return Result;
}

struct ExtraFlagSource {
  const char *environment;
  // A pointer to member function, so that one piece of code can read the right option for any of
  // the three languages.
  std::optional<std::string> (ParsedArguments::*option)();
};

std::optional<ExtraFlagSource> getExtraFlagSource(SourceLanguage Language) {
  switch (Language) {
  case SourceLanguage::C:
    return ExtraFlagSource{"TALVO_C_FLAGS", &ParsedArguments::getCFlags};
  case SourceLanguage::Cxx:
    return ExtraFlagSource{"TALVO_CXX_FLAGS", &ParsedArguments::getCxxFlags};
  case SourceLanguage::Fortran:
    return ExtraFlagSource{"TALVO_FORTRAN_FLAGS",
                           &ParsedArguments::getFortranFlags};
  default:
    return std::nullopt;
  }
}

void appendWords(std::vector<std::string> &Words, StringRef Text) {
  for (std::string &Word : tokenizeCommandLine(Text))
    Words.push_back(std::move(Word));
}

} // namespace

ModuleConfigHandle
createModuleConfig(ArrayRef<std::string> Words,
                   const std::optional<std::string> &Directory, bool DevMode) {
  std::vector<const char *> Raw;
  Raw.reserve(Words.size());
  // The pointers refer to the strings in Words, so Words must not change until the library call
  // has returned.
  for (const std::string &Word : Words)
    Raw.push_back(Word.c_str());
  return ModuleConfigHandle(
      libzq_ModuleConfig_create(Raw.data(), static_cast<unsigned>(Raw.size()),
                                Directory ? Directory->c_str() : nullptr,
                                DevMode ? 1 : 0, nullptr),
      libzq_ModuleConfig_dispose);
}

namespace {

/// makeModuleConfig from the configuration of the words alone, Probe.
ModuleConfigHandle completeModuleConfig(ModuleConfigHandle Probe,
                                        std::vector<std::string> &Words,
                                        ParsedArguments &Arguments,
                                        const std::optional<std::string> &Directory,
                                        bool DevMode) {
  // Without an invocation the language is unknown and no flags can be chosen, so the probe is
  // returned as it is, possibly null.
  ZQOpaqueInvocation *Invocation =
      Probe ? libzq_ModuleConfig_getInvocation(Probe.get()) : nullptr;
  if (!Invocation)
    return Probe;
  std::optional<ExtraFlagSource> Source = getExtraFlagSource(
      static_cast<SourceLanguage>(libzq_Invocation_getLanguage(Invocation)));
  size_t Given = Words.size();
  if (Source) {
    // The environment's words go in before the option's, so the option comes later on the command
    // line. Both are appended to the caller's Words, which stays extended after the call.
    if (std::optional<std::string> Value = getEnv(Source->environment))
      appendWords(Words, *Value);
    if (std::optional<std::string> Value = (Arguments.*(Source->option))())
      appendWords(Words, *Value);
  }
  // Without extra words the probe is the configuration already.
  if (Words.size() == Given && !DevMode)
    return Probe;
  return createModuleConfig(Words, Directory, DevMode);
}

/// An entry of the compilation database and the configuration of its words
/// alone.
struct ProbedEntry {
  DatabaseEntry entry;
  ModuleConfigHandle probe;
};

/// Every entry of the database, probed. The entries are read and parsed
/// apart from each other: a large database is shared out among a few
/// threads, each filling its own entries.
std::vector<ProbedEntry> probeEntries(ZQOpaqueCompilationDB *Database,
                                      unsigned Count) {
  // Sized in advance, so the vector never reallocates and each thread writes to elements of its
  // own; no lock is needed.
  std::vector<ProbedEntry> Probed(Count);
  auto ProbeRange = [&](size_t Begin, size_t End) {
    for (size_t I = Begin; I < End; ++I) {
      ProbedEntry &P = Probed[I];
      P.entry = readEntry(Database, static_cast<unsigned>(I));
      P.probe = createModuleConfig(P.entry.words, P.entry.directory, false);
    }
  };
  constexpr size_t EntriesPerThread = 256, MaxThreads = 4;
  // The smallest limit wins. With 1000 entries and 8 hardware threads, 1000 / 256 gives 3 threads
  // and the rounded-up share is 334: the helpers take 334 to 668 and 668 to 1000, this thread 0 to
  // 334. With 300 entries the quotient is 1 and no helper starts. hardware_concurrency() may
  // return 0, hence the lower bound of 1.
  size_t Threads = std::min<size_t>(
      {MaxThreads, Count / EntriesPerThread,
       std::max(1u, std::thread::hardware_concurrency())});
  std::vector<std::thread> Helpers;
  size_t Share = Threads > 1 ? (Count + Threads - 1) / Threads : Count;
  // The helpers take the shares after the first, this thread the first.
  for (size_t Begin = Share; Begin < Count; Begin += Share) {
    size_t End = std::min<size_t>(Count, Begin + Share);
    try {
      Helpers.emplace_back(ProbeRange, Begin, End);
    } catch (const std::system_error &) {
      // If the system refuses another thread, its share is done here, so no entry is left
      // unprobed.
      ProbeRange(Begin, End);
    }
  }
  ProbeRange(0, std::min<size_t>(Count, Share));
  // The helpers use Probed and ProbeRange by reference, so they must be finished before this
  // function returns.
  for (std::thread &Helper : Helpers)
    Helper.join();
  return Probed;
}

} // namespace

ModuleConfigHandle makeModuleConfig(std::vector<std::string> &Words,
                                    ParsedArguments &Arguments,
                                    const std::optional<std::string> &Directory,
                                    bool DevMode) {
  return completeModuleConfig(createModuleConfig(Words, Directory, false),
                              Words, Arguments, Directory, DevMode);
}

void buildModuleConfigs(VisitAction &Action) {
  // Also when left by an exception.
  auto RecordSample = make_scope_exit(
      [] { getGlobalTimer().addSample("Build ModuleConfig and Invocations"); });
  ParsedArguments &Arguments = Action.tool.arguments;
  bool Dev = (Arguments.getFlags() & ArgumentFlag::DevMode) != 0;
  Action.selectedModuleConfigs.clear();
  Action.allModuleConfigs.clear();
  Action.moduleConfigsBuilt = true;

  CompilationDatabaseHandle *Database = Arguments.getCompilationDatabase();
  // Both a missing handle and an empty one mean that there is no database. The command line then
  // yields a single configuration, which is selected without consulting the filters.
  if (!Database || !*Database) {
    std::vector<std::string> Words;
    for (const char *Word : Arguments.getCompilerArguments())
      Words.push_back(Word ? Word : "");
    Action.allModuleConfigs.push_back(
        makeModuleConfig(Words, Arguments, std::nullopt, Dev));
    Action.selectedModuleConfigs.push_back(Action.allModuleConfigs.back());
    return;
  }

  unsigned Count = libzq_CompilationDB_getNumEntries(Database->get());
  Action.allModuleConfigs.reserve(Count);
  for (ProbedEntry &P : probeEntries(Database->get(), Count))
    Action.allModuleConfigs.push_back(
        completeModuleConfig(std::move(P.probe), P.entry.words, Arguments,
                             P.entry.directory, Dev));
  // The filter chain ends in a visitor that does nothing and writes to silent streams; it is used
  // only for its verdict on each invocation.
  VisitorPtr Selection =
      buildFilterChain(Action.tool, makeVisitor<DummyVisitor>(),
                       &getSilentOutputStreams(), false);
  for (ModuleConfigHandle &Config : Action.allModuleConfigs) {
    ZQOpaqueInvocation *Invocation =
        Config ? libzq_ModuleConfig_getInvocation(Config.get()) : nullptr;
    if (!Invocation)
      continue;
    // SkipChildren is how the chain rejects an invocation. An accepted configuration is copied as
    // a handle, so both lists refer to the same object.
    if (Selection->enterInvocation(Invocation) != VisitResult::SkipChildren)
      Action.selectedModuleConfigs.push_back(Config);
  }
  // Asked after the loop, when the chain has seen every invocation there is.
  Action.excludeFiltersMatched = matchedExcludeFilters(Selection);
}

void dropRepeatedSelections(VisitAction &Action) {
  llvm::DenseSet<llvm::hash_code> Seen;
  llvm::erase_if(Action.selectedModuleConfigs, [&](ModuleConfigHandle &Config) {
    ZQOpaqueInvocation *Invocation =
        Config ? libzq_ModuleConfig_getInvocation(Config.get()) : nullptr;
    // The first configuration with a given hash stays and later ones go. One without an invocation
    // cannot be compared and is kept.
    return Invocation && !Seen.insert(hashInvocation(Invocation)).second;
  });
}

std::vector<TargetCompilerInfo *>
collectDatabaseCompilers(ZQOpaqueCompilationDB *Database,
                         TargetCompilerCache &Compilers) {
  // Keys compare as pairs: ("gcc", "/x/y") and ("gcc/x", "/y") differ.
  std::set<std::pair<std::string, std::string>> Keys;
  unsigned Count = libzq_CompilationDB_getNumEntries(Database);
  for (unsigned I = 0; I < Count; ++I) {
    DatabaseEntry Entry = readEntry(Database, I);
    // Gathering the pairs first means one lookup per distinct pair, however many entries share it.
    // An entry without words counts as an empty executable.
    Keys.emplace(Entry.words.empty() ? "" : Entry.words.front(),
                 Entry.directory.value_or(""));
  }
  std::vector<TargetCompilerInfo *> Found;
  for (const auto &[Executable, Directory] : Keys) {
    TargetCompilerLookup Lookup =
        Compilers.getCompiler(Executable, Directory, SourceLanguage::Other);
    // Different pairs can lead to the same compiler, so the result is checked for repeats once
    // more; lookups with a problem are left out.
    if (!Lookup.hasProblem && Lookup.info && !is_contained(Found, Lookup.info))
      Found.push_back(Lookup.info);
  }
  return Found;
}

unsigned countDatabaseCompilers(ZQOpaqueCompilationDB *Database,
                                TargetCompilerCache &Compilers) {
  // Without a database there is one command line and so one compiler.
  if (!Database)
    return 1;
  return static_cast<unsigned>(
      collectDatabaseCompilers(Database, Compilers).size());
}

} // namespace talvo
