// zq-trace: prints the events of a visit over a compilation database, one
// per line and indented by nesting, with the data each event carries.
//
//   zq-trace [options] compile_commands.json
//     --prescan-visit        run the prescan visit instead of the full one
//     --select=I,J,...       analyse only these entries (0-based); all are
//                            still offered as module providers
//     --answer=EVENT:N:WHAT  answer the Nth enter of EVENT with skip or stop
//     --uses                 print every use of every used variable
//     --root=DIR             print paths under DIR relative to it
//     --db=FILE              use the incremental analysis database FILE
//     --quiet                print only the number of events
//     --autofix=KIND         generate the AutoFix of that kind for every
//                            outermost loop
//     --autofix-out=DIR      write the rewritten files into DIR
//     --no-comments          generate no explanatory comments
//     --debug=TYPE           the library's debug output of TYPE, on stdout
//     --stats                the library's visit statistics
//     --temporary=NAME       declare NAME temporary in every loop
//     --checks               report every check, with its details
//     --checks-only          report every check and print only the checks
//                            (and the messages)
//
// Paths under the database's directory (or --root) print relative to it.
#include "zq/zq.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include <map>
#include <string>
#include <vector>

using llvm::StringRef;

namespace {

// Indexed by event number, so the order must follow the ZQEvent_ values. eventKind also searches
// it, which makes these strings the event names that --answer accepts.
const char *EventNames[] = {"None", "Scope", "Function", "AnalysisConfig", "Analysis",
                            "AnalyzedSection", "UsedVariable", "Check", "Directive",
                            "Invocation", "InputFile", "FileAnalysisStart", "ModuleConfig",
                            "SkippedInvocation", "ModuleReport", "Module", "ModuleResult",
                            "Dependency", "DependencyModule", "DependencyResult", "SaveFailure",
                            "Prescan", "PrescanTargetEnd", "PrescanTargetStart", "FileParse"};
// This table and the ones below are indexed by the number a library getter returns; inserting or
// reordering an entry shifts the printed text of the others.
const char *ComputeNames[] = {"none", "sequential", "forall", "reduction", "sparse",
                              "recurrence", "carried", "n/a"};
const char *MemoryNames[] = {"n/a", "none", "linear", "row-major", "col-major", "other"};
const char *AccessNames[] = {"sequential", "strided", "invariant", "indirect", "non-sequential", "n/a"};
// Values 3, 5 and 6 share one text, so the trace does not tell them apart.
const char *UsageNames[] = {"n/a", "none", "read", "readwrite", "write", "readwrite", "readwrite"};
const char *KindNames[] = {"scalar", "array", "dynarray", "pointer", "derived", "other"};
const char *LanguageNames[] = {"C", "C++", "Fortran", "Other"};
const char *SeverityNames[] = {"none", "verbose", "info", "warning", "error", "fatal"};

// Looks a value up in a table whose size N is deduced from the array. The sign is tested before
// the cast, since a negative number would turn into a huge size_t. With the six SeverityNames, 5
// gives "fatal" and 6 gives "?".
template <size_t N> const char *nameOf(const char *(&Table)[N], int Value) {
  return Value >= 0 && static_cast<size_t>(Value) < N ? Table[Value] : "?";
}

// Tells which events come as an enter and an exit. The numbers are positions in EventNames: 1 to 5
// run from Scope to AnalyzedSection, then come Invocation, ModuleConfig, Module, Prescan and
// FileParse. A paired kind left out here would have its exit printed and counted like an enter.
bool isTwoPhase(int Kind) {
  return (Kind >= 1 && Kind <= 5) || Kind == 9 || Kind == 12 || Kind == 15 || Kind == 21 ||
         Kind == 24;
}

// One --answer option: the Nth occurrence of event Kind, counted from 1, is answered with Result.
struct Answer {
  int Kind;
  unsigned Nth;
  int Result;
};

// Holds the options and the running state of one trace. main sets the options before the visit;
// event and messages print during it, using Depth for the nesting and Count for the answers;
// afterwards main reads Events, RewrittenFiles and Rewrites.
class Tracer {
public:
  std::string Root;
  bool Uses = false;
  std::vector<Answer> Answers;

  bool Quiet = false;
  bool ChecksOnly = false;
  std::string Temporary;
  // Has a meaning only while Rewrites is set; --autofix sets the two together.
  int AutoFixKind = 0;
  bool NoComments = false;
  // Null unless --autofix was given, and so also the switch that event tests before calling
  // autoFix. main creates and disposes it.
  ZQOpaqueRewrites *Rewrites = nullptr;
  // Source paths with at least one rewrite, each once, in the order they were first met; main
  // writes one output file for each.
  std::vector<std::string> RewrittenFiles;
  // Counts every callback, enters and exits alike, including events that are not printed.
  unsigned long Events = 0;

  // Prints one event and returns the answer that steers the visit. The line is put together in
  // order: indentation and name, phase, data from describe, then the answer if it is not Continue.
  int event(int Kind, void *Data, int Phase) {
    ++Events;
    // Under --quiet nothing below runs, so no answer is given and no AutoFix generated. Under
    // --checks-only just Check events pass; they are not paired, so Depth stays 0.
    if (Quiet || (ChecksOnly && Kind != ZQEvent_Check))
      return ZQVisit_Continue;
    bool Exit = isTwoPhase(Kind) && Phase == ZQPhase_Exit;
    // Runs on the exit, before Depth is lowered, so the AutoFix line is indented as a child of the
    // analysis it belongs to.
    if (Exit && Kind == ZQEvent_Analysis && Rewrites)
      autoFix(static_cast<ZQOpaqueAnalysis *>(Data));
    // The exit lines up with its enter, hence the decrement before printing. Depth is unsigned,
    // and the test keeps it from wrapping below zero.
    if (Exit && Depth > 0)
      --Depth;
    llvm::outs().indent(Depth * 2) << nameOf(EventNames, Kind);
    if (isTwoPhase(Kind))
      llvm::outs() << (Exit ? " exit" : " enter");
    describe(Kind, Data, Exit);
    int Result = ZQVisit_Continue;
    if (!Exit) {
      // Occurrences are counted per kind and exits are left out; unpaired events count too. With
      // --answer=Function:2:skip the second Function enter finds Seen equal to 2 and is skipped.
      // If several answers match, the last one given wins.
      unsigned Seen = ++Count[Kind];
      for (const Answer &A : Answers)
        if (A.Kind == Kind && A.Nth == Seen)
          Result = A.Result;
    }
    if (Result == ZQVisit_SkipChildren)
      llvm::outs() << " -> skip";
    else if (Result == ZQVisit_Stop)
      llvm::outs() << " -> stop";
    llvm::outs() << "\n";
    // Only an enter answered with Continue opens a level of indentation; a skipped or stopped
    // event has no children to print.
    if (isTwoPhase(Kind) && !Exit && Result == ZQVisit_Continue)
      ++Depth;
    return Result;
  }

  // Takes over the list and releases it on both paths, also when --quiet prints nothing.
  int messages(unsigned Kind, ZQOpaqueMessageList *List) {
    if (Quiet) {
      libzq_MessageList_dispose(List);
      return ZQVisit_Continue;
    }
    for (unsigned I = 0, N = libzq_MessageList_size(List); I < N; ++I) {
      // M is an element of the list and is not released by itself, so it must not be used after
      // the list is disposed.
      ZQOpaqueMessage *M = libzq_MessageList_get(List, I);
      llvm::outs().indent(Depth * 2) << "Messages(" << Kind << "): "
                                     << nameOf(SeverityNames, libzq_Message_getSeverity(M)) << " ";
      // A message may have several locations or none; the first one is shown, without a
      // placeholder when there is none.
      if (libzq_Message_Locations_count(M)) {
        ZQOpaquePosition *P = libzq_Message_Locations_get(M, 0);
        llvm::outs() << position(P) << " ";
        libzq_Position_dispose(P);
      }
      llvm::outs() << take(libzq_Message_getDefaultDescription(M)) << "\n";
    }
    libzq_MessageList_dispose(List);
    return ZQVisit_Continue;
  }

private:
  // Generates the AutoFix of the analysed loop and keeps its rewrites.
  void autoFix(ZQOpaqueAnalysis *A) {
    // Outermost loops only: a directive inside another would nest regions.
    ZQOpaqueScope *Loop = libzq_ScopeInsight_getScope(libzq_Analysis_getScopeInsight(A));
    // The depth is read before the scope is released. Outermost loops have depth 1; deeper ones
    // return here without output.
    int LoopDepth = libzq_LoopScope_getLoopDepth(Loop);
    libzq_Scope_dispose(Loop);
    if (LoopDepth != 1)
      return;
    ZQOpaqueCodeGenConfig *C = libzq_CodeGenConfig_create(A, AutoFixKind);
    // Without a configuration there is nothing to generate, and the loop is passed over silently.
    if (!C)
      return;
    if (NoComments)
      libzq_CodeGenConfig_disableComments(C);
    ZQOpaqueCodeGenerator *G = libzq_CodeGenerator_create(C);
    unsigned N = G ? libzq_CodeGenerator_getNumberOfRewrites(G) : 0;
    // The scope is fetched again because the one above has been released; its begin position later
    // names the file to rewrite.
    ZQOpaqueScope *S = libzq_ScopeInsight_getScope(libzq_Analysis_getScopeInsight(A));
    ZQOpaquePosition *P = libzq_Scope_getBeginPosition(S);
    if (!Quiet) {
      llvm::outs().indent(Depth * 2) << "AutoFix: rewrites=" << N << " version="
                                     << libzq_CodeGenerator_getMiniumSoftwareVersionRequired(G)
                                     << " incomplete=" << libzq_CodeGenerator_getIncompleteActions(G);
      ZQOpaqueMessageList *L = libzq_CodeGenerator_getMessages(G);
      for (unsigned I = 0, M = libzq_MessageList_size(L); I < M; ++I)
        llvm::outs() << " [" << take(libzq_Message_getDefaultDescription(libzq_MessageList_get(L, I)))
                     << "]";
      libzq_MessageList_dispose(L);
      llvm::outs() << "\n";
    }
    if (N) {
      // Adds the edits to the set shared by the whole visit, so the output file of a source holds
      // the AutoFixes of all its outermost loops together.
      libzq_CodeGenerator_dump(G, Rewrites);
      std::string Path = libzq_Position_getFilePath(P);
      // Two loops of one file must not list it twice, or main would write and report it twice.
      if (std::find(RewrittenFiles.begin(), RewrittenFiles.end(), Path) == RewrittenFiles.end())
        RewrittenFiles.push_back(Path);
    }
    libzq_Position_dispose(P);
    libzq_Scope_dispose(S);
    libzq_CodeGenerator_dispose(G);
    libzq_CodeGenConfig_dispose(C);
  }

  // Shortens a path under Root and returns others unchanged. The slash in the comparison matters:
  // with Root /src/app, /src/app/x.c becomes x.c, while /src/application/x.c is left alone.
  std::string relative(StringRef Path) {
    if (!Root.empty() && Path.starts_with(Root + "/"))
      return Path.drop_front(Root.size() + 1).str();
    return Path.str();
  }

  // Copies the text and releases the string, so the argument must not be used afterwards. A null
  // string is printed as <null>.
  std::string take(ZQOpaqueString *S) {
    if (!S)
      return "<null>";
    std::string Out = libzq_String_getData(S);
    libzq_String_dispose(S);
    return Out;
  }

  // Releases the identifier as well as the string read from it.
  std::string name(ZQOpaqueIdentifer *Id) {
    if (!Id)
      return "<unknown>";
    std::string Out = take(libzq_Identifier_getName(Id));
    libzq_Identifier_dispose(Id);
    return Out;
  }

  // Only reads the position; releasing it stays with the caller. ownedPosition is the variant for
  // a position fetched just to be printed.
  std::string position(ZQOpaquePosition *P) {
    if (!P || !libzq_Position_isValid(P))
      return "<invalid>";
    const char *Path = libzq_Position_getFilePath(P);
    return llvm::formatv("{0}:{1}:{2}", relative(Path ? Path : ""), libzq_Position_getLine(P),
                         libzq_Position_getColumn(P));
  }

  // The text is built before the position is released, because position still reads from it.
  std::string ownedPosition(ZQOpaquePosition *P) {
    std::string Out = position(P);
    libzq_Position_dispose(P);
    return Out;
  }

  // Joins the list with spaces and releases it. Each word goes through relative, which looks at
  // its start only: with Root /src, /src/a.c becomes a.c but -I/src/inc stays as it is.
  std::string joined(ZQOpaqueStringList *L) {
    std::string Out;
    for (unsigned I = 0, N = libzq_StringList_size(L); I < N; ++I) {
      if (I)
        Out += " ";
      const char *S = libzq_StringList_get(L, I);
      Out += relative(S ? S : "");
    }
    libzq_StringList_dispose(L);
    return Out;
  }

  // Appends the data of an event to its line, without a final newline, which event writes. Kind
  // decides what Data points to, so each case casts to the type of its own event. Most of the
  // paired kinds carry details on the enter alone.
  void describe(int Kind, void *Data, bool Exit) {
    llvm::raw_ostream &OS = llvm::outs();
    switch (Kind) {
    case ZQEvent_ModuleConfig:
      if (!Exit)
        OS << ": " << joined(libzq_ModuleConfig_getArguments(static_cast<ZQOpaqueModuleConfig *>(Data)));
      break;
    case ZQEvent_Invocation:
    case ZQEvent_SkippedInvocation:
    case ZQEvent_Dependency:
      // These events may come without data; then only the name is printed.
      if (!Exit && Data) {
        auto *Inv = static_cast<ZQOpaqueInvocation *>(Data);
        OS << ": " << take(libzq_Invocation_getExecutable(Inv)) << " ["
           << nameOf(LanguageNames, libzq_Invocation_getLanguage(Inv))
           << "] inputs=" << libzq_Invocation_getNumberOfInputs(Inv)
           << " dependency=" << libzq_Invocation_isDependency(Inv)
           << " modules=" << libzq_Invocation_providesAnyModule(Inv);
      }
      break;
    case ZQEvent_InputFile:
    case ZQEvent_SaveFailure:
      OS << ": " << relative(Data ? static_cast<const char *>(Data) : "");
      break;
    // Data changes its type with the phase: a path on enter, a parse result on exit. The test on
    // Exit has to come before the cast.
    case ZQEvent_FileParse:
      if (!Exit)
        OS << ": " << relative(static_cast<const char *>(Data));
      else {
        auto *R = static_cast<ZQPrescanParseResult *>(Data);
        OS << ": status=" << R->status << " detail=" << R->detail;
      }
      break;
    case ZQEvent_Prescan: {
      auto *P = static_cast<ZQOpaquePrescanInfo *>(Data);
      OS << ": count=" << libzq_PrescanInfo_numTargetsAndDeps(P);
      // The messages are asked for on the exit, while the count is printed in both phases.
      if (Exit) {
        ZQOpaqueMessageList *L = libzq_PrescanInfo_getMessages(P);
        OS << " messages=" << libzq_MessageList_size(L);
        libzq_MessageList_dispose(L);
      }
      break;
    }
    case ZQEvent_Module:
    case ZQEvent_DependencyModule: {
      auto *M = static_cast<ZQOpaqueModule *>(Data);
      ZQOpaqueMessageList *L = libzq_Module_getMessages(M);
      OS << ": status=" << libzq_Module_getCacheStatus(M)
         << " messages=" << libzq_MessageList_size(L);
      libzq_MessageList_dispose(L);
      break;
    }
    case ZQEvent_ModuleReport:
    case ZQEvent_ModuleResult:
    case ZQEvent_DependencyResult: {
      auto *R = static_cast<ZQOpaqueModuleReport *>(Data);
      ZQOpaqueMessageList *L = libzq_ModuleReport_getMessages(R);
      OS << ": kind=" << libzq_ModuleReport_getErrorKind(R)
         << " messages=" << libzq_MessageList_size(L);
      libzq_MessageList_dispose(L);
      // A null list leaves the field out altogether. Otherwise joined prints the names and
      // releases the list.
      if (ZQOpaqueStringList *Missing = libzq_ModuleReport_getProblematicFortranModules(R))
        OS << " missing=" << joined(Missing);
      if (ZQOpaqueCheckIDList *Ids = libzq_ModuleReport_getErrorCheckIDs(R)) {
        // The first identifier brings the label and later ones a comma, as in checks=3,7; an empty
        // list prints nothing.
        for (unsigned I = 0, N = libzq_CheckIDList_size(Ids); I < N; ++I)
          OS << (I ? "," : " checks=") << libzq_CheckIDList_get(Ids, I);
        libzq_CheckIDList_dispose(Ids);
      }
      break;
    }
    case ZQEvent_Function:
      if (!Exit) {
        auto *F = static_cast<ZQOpaqueFunction *>(Data);
        OS << ": " << name(libzq_Function_getName(F)) << " @ "
           << ownedPosition(libzq_Function_getPosition(F));
      }
      break;
    case ZQEvent_Scope:
      if (!Exit)
        scope(static_cast<ZQOpaqueScope *>(Data));
      break;
    case ZQEvent_Analysis:
      if (!Exit)
        analysis(static_cast<ZQOpaqueAnalysis *>(Data));
      break;
    case ZQEvent_AnalyzedSection:
      if (!Exit) {
        auto *S = static_cast<ZQOpaqueAnalyzedSection *>(Data);
        OS << ": flops=" << libzq_AnalyzedSection_getFLOPS(S)
           << " mem=" << libzq_AnalyzedSection_getMemFLOPS(S)
           << " other=" << libzq_AnalyzedSection_getOtherOps(S)
           << " exact=" << libzq_AnalyzedSection_isOpsCountComputationExact(S)
           << " unresolved=" << libzq_AnalyzedSection_containsUnresolvedDependencies(S);
      }
      break;
    case ZQEvent_UsedVariable:
      usedVariable(static_cast<ZQOpaqueUsedVariable *>(Data));
      break;
    case ZQEvent_Directive:
      directive(static_cast<ZQOpaqueDirective *>(Data));
      break;
    case ZQEvent_Check:
      check(static_cast<ZQOpaqueCheck *>(Data));
      break;
    case ZQEvent_AnalysisConfig:
      // More than printing: this call declares the variable temporary for the loop, and its return
      // value goes into the trace.
      if (!Exit && !Temporary.empty())
        OS << ": temporary " << Temporary << "="
           << libzq_AnalysisConfig_addTemporaryVar(static_cast<ZQOpaqueAnalysisConfig *>(Data),
                                                   Temporary.c_str());
      break;
    default:
      break;
    }
  }

  // The check's identifier, positions and suggestion; then, one per line,
  // its AutoFix context, related code and legacy constructs.
  void check(ZQOpaqueCheck *C) {
    llvm::raw_ostream &OS = llvm::outs();
    OS << ": " << libzq_CheckID_getTextID(libzq_Check_getID(C));
    ZQOpaquePositionList *Ps = libzq_Check_getPositions(C);
    for (unsigned I = 0, N = libzq_PositionList_size(Ps); I < N; ++I)
      OS << " " << ownedPosition(libzq_PositionList_get(Ps, I));
    libzq_PositionList_dispose(Ps);
    OS << " \"" << take(libzq_Check_getSuggestion(C)) << "\"";
    // Detail lines sit one level below the event's own line: at Depth 3 the event has 6 spaces and
    // its details 8.
    std::string Indent(Depth * 2 + 2, ' ');
    ZQOpaqueCheckAutoFixContext *X = libzq_Check_getAutoFixContext(C);
    // A null name means the check names no procedure, and then its position is not asked for
    // either.
    if (ZQOpaqueString *Name = libzq_CheckAutoFixContext_getProcedureName(X))
      OS << "\n" << Indent << "procedure: " << take(Name) << " @ "
         << ownedPosition(libzq_CheckAutoFixContext_getProcedurePosition(X));
    // The position is tested before it is printed, so it is released by hand instead of through
    // ownedPosition.
    ZQOpaquePosition *V = libzq_CheckAutoFixContext_getVariablePosition(X);
    if (libzq_Position_isValid(V))
      OS << "\n" << Indent << "variable: " << position(V);
    libzq_Position_dispose(V);
    for (unsigned I = 0, N = libzq_Check_getNumRelatedCodes(C); I < N; ++I) {
      ZQOpaqueCheckRelatedCode *B = libzq_Check_getIthRelatedCode(C, I);
      OS << "\n" << Indent << "related \"" << take(libzq_CheckRelatedCode_getSubtitle(B)) << "\":";
      for (unsigned J = 0, M = libzq_CheckRelatedCode_getNumCodeLines(B); J < M; ++J) {
        ZQOpaqueCheckRelatedCodeItem *It = libzq_CheckRelatedCode_getIthCodeLine(B, J);
        // The title is optional. Testing it here leaves it out, where take alone would print
        // <null>.
        ZQOpaqueString *Title = libzq_CheckRelatedCodeItem_getTitle(It);
        OS << (J ? ", " : " ") << (Title ? take(Title) + " " : "") << "@ "
           << ownedPosition(libzq_CheckRelatedCodeItem_getPosition(It));
      }
    }
    // The label appears only if there is at least one construct.
    if (unsigned N = libzq_Check_getNumLegacyConstructs(C)) {
      OS << "\n" << Indent << "legacy:";
      for (unsigned I = 0; I < N; ++I) {
        ZQOpaqueCheckLegacyConstruct *L = libzq_Check_getIthLegacyConstruct(C, I);
        const char *Name = libzq_LegacyFortranConstruct_getName(libzq_CheckLegacyConstruct_getOffense(L));
        OS << (I ? ", " : " ") << (Name ? Name : "?") << " @ "
           << ownedPosition(libzq_CheckLegacyConstruct_getPosition(L));
      }
    }
  }

  void directive(ZQOpaqueDirective *D) {
    // A null result means a directive of some other kind, which is printed as other.
    ZQOpaqueTalvoDirective *T = libzq_Directive_getAsTalvoDirective(D);
    if (!T) {
      llvm::outs() << ": other";
      return;
    }
    // Selector 0 asks for the suppressed checks and 1 for the unsuppressed ones. Both lists are
    // printed even when empty, so the line keeps its shape: suppress=[...] unsuppress=[...].
    for (int Selector : {0, 1}) {
      ZQOpaqueCheckIDList *L = libzq_TalvoDirective_getSuppressChecks(T, Selector);
      llvm::outs() << (Selector ? " unsuppress=[" : ": suppress=[");
      for (unsigned I = 0, N = libzq_CheckIDList_size(L); I < N; ++I)
        llvm::outs() << (I ? "," : "") << libzq_CheckID_getTextID(libzq_CheckIDList_get(L, I));
      llvm::outs() << "]";
      libzq_CheckIDList_dispose(L);
    }
    libzq_TalvoDirective_dispose(T);
  }

  void scope(ZQOpaqueScope *S) {
    llvm::raw_ostream &OS = llvm::outs();
    // Everything is read from a clone, which is released at the end; S itself belongs to the event
    // and is not released here.
    ZQOpaqueScope *Clone = libzq_Scope_clone(S);
    bool Loop = libzq_Scope_isLoopScope(Clone);
    OS << ": " << (Loop ? "loop" : "body") << " of " << name(libzq_Scope_getFunctionName(Clone))
       << " " << ownedPosition(libzq_Scope_getBeginPosition(Clone)) << " to "
       << ownedPosition(libzq_Scope_getEndPosition(Clone));
    // Depth and parallelization are asked of loops only, not of function bodies.
    if (Loop)
      OS << " depth=" << libzq_LoopScope_getLoopDepth(Clone)
         << " parallelized=" << libzq_Scope_isParallelized(Clone);
    // An out parameter: it stays null unless the call stores a list, which then has to be released
    // here.
    ZQOpaqueMessageList *Unsupported = nullptr;
    OS << " support=" << libzq_Scope_getSupportLevel(Clone, &Unsupported);
    if (Unsupported) {
      for (unsigned I = 0, N = libzq_MessageList_size(Unsupported); I < N; ++I)
        OS << " [" << take(libzq_Message_getDefaultDescription(libzq_MessageList_get(Unsupported, I)))
           << "]";
      libzq_MessageList_dispose(Unsupported);
    }
    libzq_Scope_dispose(Clone);
  }

  void analysis(ZQOpaqueAnalysis *A) {
    ZQOpaqueScopeInsight *I = libzq_Analysis_getScopeInsight(A);
    std::string Candidates;
    // Tries the three candidate codes in a fixed order and joins the names that apply with commas,
    // for example simd,offload; with no match the line says none.
    for (auto [Code, Name] : {std::pair{ZQCandidate_Simd, "simd"},
                              std::pair{ZQCandidate_Multithreading, "multi"},
                              std::pair{ZQCandidate_Offloading, "offload"}})
      if (libzq_ScopeInsight_isCandidateToAutoParallelize(I, Code))
        Candidates += Candidates.empty() ? Name : std::string(",") + Name;
    llvm::outs() << ": autopar=" << libzq_ScopeInsight_isAutoParallelizable(I, 12)
                 << " candidates=" << (Candidates.empty() ? "none" : Candidates)
                 << llvm::formatv(" simd={0:x}", libzq_ScopeInsight_getSIMDAttributes(I));
  }

  // Prints name, kind of data, usage, compute pattern and memory pattern in that order, then the
  // optional parts, and with --uses one further line for each use.
  void usedVariable(ZQOpaqueUsedVariable *U) {
    llvm::raw_ostream &OS = llvm::outs();
    ZQOpaqueVariable *V = libzq_UsedVariable_getVariable(U);
    ZQOpaqueType *T = libzq_Variable_getType(V);
    OS << ": " << name(libzq_Variable_getName(V)) << " "
       << nameOf(KindNames, libzq_Type_getDatalayoutKind(T)) << " "
       << nameOf(UsageNames, libzq_UsedVariable_getUsageKind(U)) << " "
       << nameOf(ComputeNames, libzq_UsedVariable_getParallelPatternKind(U)) << " "
       << nameOf(MemoryNames, libzq_UsedVariable_getAccessPatternKind(U));
    // Released only now, since the type and the name above were both read from the variable.
    libzq_Type_dispose(T);
    libzq_Variable_dispose(V);
    if (ZQOpaqueMemoryFootprint *F = libzq_UsedVariable_getMemoryFootprint(U))
      OS << " footprint=" << take(libzq_MemoryFootprint_getAsStr(F));
    if (libzq_UsedVariable_isTemporary(U) == 1)
      OS << " temporary";
    // The three clauses are always shown, separated by bars; a missing one appears as <null> so
    // that the positions stay fixed.
    OS << " clauses=[" << take(libzq_UsedVariable_getClause(U, 0)) << " | "
       << take(libzq_UsedVariable_getClause(U, 1)) << " | "
       << take(libzq_UsedVariable_getClause(U, 2)) << "]";
    if (!Uses)
      return;
    ZQOpaqueUsedVariableUseList *L = libzq_UsedVariable_getUses(U);
    for (unsigned I = 0, N = libzq_UsedVariableUseList_size(L); I < N; ++I) {
      ZQOpaqueUsedVariableUse *Use = libzq_UsedVariableUseList_get(L, I);
      // The newline comes before each use, not after it, because event ends the last line itself.
      OS << "\n";
      OS.indent(Depth * 2 + 2) << "use " << ownedPosition(libzq_UsedVariableUse_getPosition(Use))
                               << " " << nameOf(UsageNames, libzq_UsedVariableUse_getUsageKind(Use));
      // A use without a memory access ends after its usage kind.
      if (ZQOpaqueMemoryAccess *M = libzq_UsedVariableUse_getMemoryAccess(Use)) {
        OS << " " << nameOf(AccessNames, libzq_MemoryAccess_getAccessType(M)) << " ("
           << take(libzq_MemoryAccess_getAccessDetails(M)) << ")";
        libzq_MemoryAccess_dispose(M);
      }
    }
    libzq_UsedVariableUseList_dispose(L);
  }

  // Number of enclosing paired events still open in the output; each adds two spaces of
  // indentation.
  unsigned Depth = 0;
  // Occurrences so far for each event kind, exits excluded. A kind not seen yet starts at 0, so
  // its first occurrence gets number 1.
  std::map<int, unsigned> Count;
};

// Bridges the C callback to the Tracer passed as user pointer; the result goes back to the library
// as the answer to the event.
int onEvent(int Kind, void *Data, void *User, int Phase) {
  return static_cast<Tracer *>(User)->event(Kind, Data, Phase);
}

int onMessages(unsigned Kind, ZQOpaqueMessageList *List, void *User) {
  return static_cast<Tracer *>(User)->messages(Kind, List);
}

// Turns an event name into its number by exact, case-sensitive comparison. The search starts at 1,
// so "None" is refused like an unknown name, and 0 can stand for no match.
int eventKind(StringRef Name) {
  for (int K = 1; K < static_cast<int>(std::size(EventNames)); ++K)
    if (Name == EventNames[K])
      return K;
  return 0;
}

} // namespace

// Parses the options, loads the database, runs one visit and then writes the rewritten files.
// Exits with 2 for a refused command line, 1 when loading or the visit fails, and 0 otherwise.
int main(int argc, char **argv) {
  Tracer T;
  bool Full = true;
  std::string DatabasePath, DbPath, AutoFixOut;
  std::vector<std::string> DebugTypes;
  std::vector<unsigned> Select;
  bool HaveSelect = false;
  bool AllChecks = false;
  for (int I = 1; I < argc; ++I) {
    StringRef A = argv[I];
    if (A == "--prescan-visit") {
      Full = false;
    } else if (A.consume_front("--root=")) {
      // relative adds its own slash, so trailing ones are removed: /src/ becomes /src. A root of
      // just / becomes empty and falls back to the database's directory.
      T.Root = A.rtrim('/').str();
    } else if (A.consume_front("--db=")) {
      DbPath = A.str();
    } else if (A.consume_front("--autofix=")) {
      // getAsInteger returns true on failure and otherwise stores the number straight into the
      // tracer.
      if (A.getAsInteger(10, T.AutoFixKind)) {
        llvm::errs() << "zq-trace: bad AutoFix kind '" << A << "'\n";
        return 2;
      }
      T.Rewrites = libzq_Rewrites_create();
    } else if (A.consume_front("--autofix-out=")) {
      AutoFixOut = A.str();
    } else if (A == "--no-comments") {
      T.NoComments = true;
    } else if (A.consume_front("--debug=")) {
      DebugTypes.push_back(A.str());
    } else if (A == "--stats") {
      libzq_debug_EnableStats();
    } else if (A.consume_front("--temporary=")) {
      T.Temporary = A.str();
    } else if (A == "--quiet") {
      T.Quiet = true;
    } else if (A == "--checks") {
      AllChecks = true;
    } else if (A == "--checks-only") {
      // Also requests the checks, since without them there would be none to print.
      AllChecks = T.ChecksOnly = true;
    } else if (A == "--uses") {
      T.Uses = true;
    } else if (A.consume_front("--select=")) {
      HaveSelect = true;
      llvm::SmallVector<StringRef, 8> Parts;
      // Empty parts are dropped, so 0,,2 selects entries 0 and 2. HaveSelect records that the
      // option was given, so an empty list selects nothing rather than everything.
      A.split(Parts, ',', -1, false);
      for (StringRef P : Parts)
        Select.push_back(static_cast<unsigned>(std::stoul(P.str())));
    } else if (A.consume_front("--answer=")) {
      llvm::SmallVector<StringRef, 3> Parts;
      A.split(Parts, ':');
      unsigned Nth = 0;
      // Needs exactly three parts, such as Function:2:skip. eventKind gives 0 for an unknown name,
      // and getAsInteger gives true for a bad number.
      if (Parts.size() != 3 || !eventKind(Parts[0]) || Parts[1].getAsInteger(10, Nth) ||
          (Parts[2] != "skip" && Parts[2] != "stop")) {
        llvm::errs() << "zq-trace: bad answer '" << A << "'\n";
        return 2;
      }
      T.Answers.push_back({eventKind(Parts[0]), Nth,
                           Parts[2] == "skip" ? ZQVisit_SkipChildren : ZQVisit_Stop});
    } else if (A.starts_with("-")) {
      llvm::errs() << "zq-trace: unknown option '" << A << "'\n";
      return 2;
    } else {
      // A later plain argument replaces an earlier one.
      DatabasePath = A.str();
    }
  }
  if (!DebugTypes.empty()) {
    // The pointers refer to the strings in DebugTypes, which live until main returns; a null
    // pointer ends the array. The loop variable T hides the tracer.
    std::vector<const char *> Types;
    for (const std::string &T : DebugTypes)
      Types.push_back(T.c_str());
    Types.push_back(nullptr);
    libzq_debug_EnableDebug(Types.data(), /*test=*/1);
  }
  if (DatabasePath.empty()) {
    llvm::errs() << "usage: zq-trace [options] compile_commands.json\n";
    return 2;
  }
  ZQOpaqueString *Error = nullptr;
  ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(DatabasePath.c_str(), &Error);
  if (!DB) {
    llvm::errs() << "zq-trace: " << (Error ? libzq_String_getData(Error) : "cannot load") << "\n";
    libzq_String_dispose(Error);
    return 1;
  }
  // Without --root, paths are shown relative to the database's directory. It is made absolute
  // first, because relative compares plain text and would not match a relative root against
  // absolute paths.
  if (T.Root.empty())
    if (ZQOpaqueString *Path = libzq_CompilationDB_getDBFilepath(DB)) {
      llvm::SmallString<256> Abs(libzq_String_getData(Path));
      llvm::sys::fs::make_absolute(Abs);
      T.Root = llvm::sys::path::parent_path(Abs).str();
      libzq_String_dispose(Path);
    }
  // Selected repeats some of the pointers in All. Only All is released at the end; releasing both
  // would dispose a configuration twice.
  std::vector<ZQOpaqueModuleConfig *> All, Selected;
  for (unsigned I = 0, N = libzq_CompilationDB_getNumEntries(DB); I < N; ++I) {
    ZQOpaqueCompilationDBEntry *E = libzq_CompilationDB_get(DB, I);
    ZQOpaqueStringList *Words = libzq_CompilationDBEntry_getCommand(E);
    ZQOpaqueString *Dir = libzq_CompilationDBEntry_getDirectory(E);
    // The pointers belong to Words, which therefore has to outlive the creation of the
    // configuration below.
    std::vector<const char *> Argv;
    for (unsigned W = 0, M = libzq_StringList_size(Words); W < M; ++W)
      Argv.push_back(libzq_StringList_get(Words, W));
    All.push_back(libzq_ModuleConfig_create(Argv.data(), static_cast<unsigned>(Argv.size()),
                                            Dir ? libzq_String_getData(Dir) : nullptr, 0, nullptr));
    libzq_StringList_dispose(Words);
    libzq_String_dispose(Dir);
  }
  // Compares positions in the database, counted from 0. This must run before the terminators are
  // added, or the null pointer of All would count as an entry.
  for (unsigned I = 0; I < All.size(); ++I)
    if (!HaveSelect || std::find(Select.begin(), Select.end(), I) != Select.end())
      Selected.push_back(All[I]);
  // Both arrays are passed without a length, so each needs its own null terminator.
  All.push_back(nullptr);
  Selected.push_back(nullptr);

  ZQOpaqueProject *P = libzq_Project_create();
  // Must come before the visit, which uses the database opened on this project.
  if (!DbPath.empty()) {
    ZQOpaqueString *Message = nullptr;
    int Status = libzq_Project_openOrCreateDb(P, DbPath.c_str(), 0, &Message, 1);
    if (Status != 0) {
      llvm::errs() << "zq-trace: database: " << (Message ? libzq_String_getData(Message) : "?")
                   << "\n";
      libzq_String_dispose(Message);
      libzq_Project_dispose(P);
      return 1;
    }
  }
  std::vector<ZQCheckID> CheckIds;
  // Check identifiers are numbered from 1, and the first one without a text ends the list. Without
  // --checks or --checks-only the condition fails at once and the list stays empty.
  for (ZQCheckID Id = 1; AllChecks && libzq_CheckID_getTextID(Id); ++Id)
    CheckIds.push_back(Id);
  ZQOpaqueCheckIDList *Checks =
      libzq_CheckIDList_create(CheckIds.data(), static_cast<unsigned>(CheckIds.size()));
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  int Ok = libzq_Project_visit(P, All.data(), Full ? Selected.data() : Selected.data(),
                               Full ? 1 : 0, Checks, CVC, AllChecks ? 1 : 0, onEvent,
                               onMessages, &T);
  if (T.Quiet)
    llvm::outs() << "events: " << T.Events << "\n";
  // The rewritten files, under their own names, in the output directory.
  for (const std::string &File : T.RewrittenFiles) {
    // Without --autofix-out the files go to the current directory. Only the file name is kept:
    // a/x.c is written as DIR/x.c.
    llvm::SmallString<256> Out(AutoFixOut.empty() ? "." : AutoFixOut);
    llvm::sys::path::append(Out, llvm::sys::path::filename(File));
    // A failed write is shown on the file's own line; the exit status depends on the visit alone.
    int Failed = libzq_Rewrites_write(T.Rewrites, File.c_str(), Out.c_str());
    llvm::outs() << "rewritten: " << llvm::sys::path::filename(File) << " edits="
                 << libzq_Rewrites_size(T.Rewrites, File.c_str()) << (Failed ? " failed" : "")
                 << "\n";
  }
  libzq_Rewrites_dispose(T.Rewrites);
  llvm::outs() << "visit: " << (Ok ? "success" : "failure") << "\n";
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  // The configurations are released after the project that visited them.
  for (ZQOpaqueModuleConfig *C : All)
    libzq_ModuleConfig_dispose(C);
  libzq_CompilationDB_dispose(DB);
  return Ok ? 0 : 1;
}
