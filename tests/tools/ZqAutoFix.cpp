// zq-autofix: runs a visit over a compilation database and, for every loop
// the engine calls parallel, writes one copy of its source with only that
// loop's AutoFix applied. Prints one line per analysed loop:
//
//   FILE:LINE depth=D verdict=parallel|sequential [VARIANT...] [message...]
//
//   zq-autofix [--kind=NAME:K ...] compile_commands.json OUTDIR
//     --kind=NAME:K   the AutoFix kinds to generate, each written as
//                     OUTDIR/<stem>.<line>.<NAME><ext> (default omp:1 and
//                     target:5, multithreading and offloading)
//
// The differential test builds and runs every variant.
#include "zq/zq.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include <string>
#include <utility>
#include <vector>

using llvm::StringRef;

namespace {

// One AutoFix to generate: Name ends up in the output file name and in the printed messages, Code
// goes to libzq_CodeGenConfig_create.
struct Kind {
  std::string Name;
  int Code;
};

// Carries the settings and the outcome through the C callbacks. main fills OutDir and Kinds before
// the visit, whose user pointer is this object, and reads Failed after it.
class Driver {
public:
  std::string OutDir;
  std::vector<Kind> Kinds;
  // Once set by variant it stays set, so one unwritable copy makes the exit status 1 while the
  // remaining variants are still generated.
  bool Failed = false;

  // Acts on the exit of an Analysis event and answers Continue in every case, so no loop is cut
  // off by an earlier one.
  int event(int EventKind, void *Data, int Phase) {
    if (EventKind == ZQEvent_Analysis && Phase == ZQPhase_Exit)
      loop(static_cast<ZQOpaqueAnalysis *>(Data));
    return ZQVisit_Continue;
  }

private:
  // Builds one output line in pieces: position and verdict first, then whatever variant appends
  // for each kind, then the newline. variant must therefore print no newline to stdout.
  void loop(ZQOpaqueAnalysis *A) {
    ZQOpaqueScopeInsight *I = libzq_Analysis_getScopeInsight(A);
    ZQOpaqueScope *S = libzq_ScopeInsight_getScope(I);
    ZQOpaquePosition *P = libzq_Scope_getBeginPosition(S);
    std::string Path = libzq_Position_getFilePath(P);
    unsigned Line = libzq_Position_getLine(P);
    // The verdict on the loop's iterations, whatever their number: a loop
    // too short to be worth threads is no candidate, but its iterations
    // are still independent, and its rewrites must still keep the result.
    bool Parallel = libzq_ScopeInsight_isAutoParallelizable(I, ZQCandidate_Multithreading);
    llvm::outs() << llvm::sys::path::filename(Path) << ":" << Line
                 << " depth=" << libzq_LoopScope_getLoopDepth(S)
                 << " verdict=" << (Parallel ? "parallel" : "sequential");
    if (Parallel)
      for (const Kind &K : Kinds)
        variant(A, Path, Line, K);
    llvm::outs() << "\n";
    libzq_Position_dispose(P);
    libzq_Scope_dispose(S);
  }

  // One rewritten copy of the file with the AutoFix of this loop only.
  void variant(ZQOpaqueAnalysis *A, const std::string &Path, unsigned Line, const Kind &K) {
    ZQOpaqueCodeGenConfig *C = libzq_CodeGenConfig_create(A, K.Code);
    libzq_CodeGenConfig_disableComments(C);
    ZQOpaqueCodeGenerator *G = libzq_CodeGenerator_create(C);
    // Messages are printed before the rewrites are counted, so a kind that yields no rewrite still
    // shows what the generator had to say.
    ZQOpaqueMessageList *L = libzq_CodeGenerator_getMessages(G);
    for (unsigned M = 0, N = libzq_MessageList_size(L); M < N; ++M) {
      ZQOpaqueString *Text = libzq_Message_getDefaultDescription(libzq_MessageList_get(L, M));
      llvm::outs() << " [" << K.Name << ": " << libzq_String_getData(Text) << "]";
      libzq_String_dispose(Text);
    }
    libzq_MessageList_dispose(L);
    if (libzq_CodeGenerator_getNumberOfRewrites(G)) {
      // A fresh rewrite set for each loop and kind keeps the edits of other loops out of this
      // copy.
      ZQOpaqueRewrites *R = libzq_Rewrites_create();
      libzq_CodeGenerator_dump(G, R);
      StringRef Name = llvm::sys::path::filename(Path);
      llvm::SmallString<256> Out(OutDir);
      llvm::sys::path::append(Out, llvm::sys::path::stem(Name) + "." + std::to_string(Line) + "." +
                                       K.Name + llvm::sys::path::extension(Name));
      // A non-zero result means the write failed.
      if (libzq_Rewrites_write(R, Path.c_str(), Out.c_str())) {
        llvm::errs() << "zq-autofix: cannot write " << Out << "\n";
        Failed = true;
      } else {
        llvm::outs() << " " << llvm::sys::path::filename(Out);
      }
      libzq_Rewrites_dispose(R);
    }
    libzq_CodeGenerator_dispose(G);
    libzq_CodeGenConfig_dispose(C);
  }
};

// Bridges the C callback to the Driver given as user pointer to libzq_Project_visit. The parameter
// Kind hides the struct of that name here.
int onEvent(int Kind, void *Data, void *User, int Phase) {
  return static_cast<Driver *>(User)->event(Kind, Data, Phase);
}

// The callback has to release the list it receives, even though nothing of it is printed.
int onMessages(unsigned, ZQOpaqueMessageList *List, void *) {
  libzq_MessageList_dispose(List);
  return ZQVisit_Continue;
}

} // namespace

// Exits with 2 for a bad command line, 1 when loading, the visit or a write fails, and 0
// otherwise.
int main(int argc, char **argv) {
  Driver D;
  std::vector<std::string> Positional;
  for (int I = 1; I < argc; ++I) {
    StringRef A = argv[I];
    // consume_front removes the prefix from A when it matches: --kind=omp:1 leaves omp:1, which
    // splits into omp and 1.
    if (A.consume_front("--kind=")) {
      auto [Name, Code] = A.split(':');
      int K = 0;
      // getAsInteger returns true on failure. Without a colon Code is empty, which fails as well.
      if (Name.empty() || Code.getAsInteger(10, K)) {
        llvm::errs() << "zq-autofix: bad kind '" << A << "'\n";
        return 2;
      }
      D.Kinds.push_back({Name.str(), K});
    } else if (A.starts_with("-")) {
      llvm::errs() << "zq-autofix: unknown option '" << A << "'\n";
      return 2;
    } else {
      Positional.push_back(A.str());
    }
  }
  if (Positional.size() != 2) {
    llvm::errs() << "usage: zq-autofix [--kind=NAME:K ...] compile_commands.json OUTDIR\n";
    return 2;
  }
  // The defaults stand in only when no --kind was given; a single explicit kind replaces both.
  if (D.Kinds.empty())
    D.Kinds = {{"omp", ZQAutoFix_OmpParallelLoop}, {"target", ZQAutoFix_OmpTargetParallelLoop}};
  D.OutDir = Positional[1];
  // The error code tests true on failure; a directory that already exists is not an error.
  if (std::error_code EC = llvm::sys::fs::create_directories(D.OutDir)) {
    llvm::errs() << "zq-autofix: " << D.OutDir << ": " << EC.message() << "\n";
    return 1;
  }
  ZQOpaqueString *Error = nullptr;
  ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(Positional[0].c_str(), &Error);
  if (!DB) {
    llvm::errs() << "zq-autofix: " << (Error ? libzq_String_getData(Error) : "cannot load") << "\n";
    libzq_String_dispose(Error);
    return 1;
  }
  std::vector<ZQOpaqueModuleConfig *> All;
  for (unsigned I = 0, N = libzq_CompilationDB_getNumEntries(DB); I < N; ++I) {
    ZQOpaqueCompilationDBEntry *E = libzq_CompilationDB_get(DB, I);
    ZQOpaqueStringList *Words = libzq_CompilationDBEntry_getCommand(E);
    ZQOpaqueString *Dir = libzq_CompilationDBEntry_getDirectory(E);
    // Argv borrows its pointers from Words, so Words and Dir may be released only after the module
    // configuration has been created.
    std::vector<const char *> Argv;
    for (unsigned W = 0, M = libzq_StringList_size(Words); W < M; ++W)
      Argv.push_back(libzq_StringList_get(Words, W));
    All.push_back(libzq_ModuleConfig_create(Argv.data(), static_cast<unsigned>(Argv.size()),
                                            Dir ? libzq_String_getData(Dir) : nullptr, 0, nullptr));
    libzq_StringList_dispose(Words);
    libzq_String_dispose(Dir);
  }
  // The visit gets the array without a length, so a null pointer has to end it.
  All.push_back(nullptr);
  ZQOpaqueProject *P = libzq_Project_create();
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(nullptr, 0);
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  // The same array serves as both module lists, so every entry is analysed. The check list is
  // empty because only the loop analyses matter here.
  int Ok = libzq_Project_visit(P, All.data(), All.data(), 1, Checks, CVC, 0, onEvent, onMessages, &D);
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  for (ZQOpaqueModuleConfig *C : All)
    libzq_ModuleConfig_dispose(C);
  libzq_CompilationDB_dispose(DB);
  return Ok && !D.Failed ? 0 : 1;
}
