// C and C++ through libclang: one translation unit per input, parsed with
// the invocation's own arguments in its working directory.
#include "frontend/Frontend.h"
#include "frontend/NestingLimit.h"
#include "model/FileText.h"
#include "checks/CExpressionChecks.h"
#include "checks/CInitializationChecks.h"
#include "checks/CLoopConditionChecks.h"
#include "checks/CLoopFormChecks.h"
#include "checks/CLoopNestChecks.h"
#include "checks/CPurityChecks.h"
#include "checks/CRecursionChecks.h"
#include "frontend/c/ClangSource.h"
#include "frontend/c/DirectiveScanner.h"
#include "frontend/c/PragmaOperators.h"
#include "frontend/c/FunctionBuilder.h"
#include "frontend/c/IncludedFileCheck.h"
#include "model/MessageId.h"

#include "frontend/c/LibClang.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string_view>

namespace zq {

namespace {

// The macros that the OpenMP and OpenACC options define, which the parse
// leaves out: code under "#ifdef _OPENMP" must be read as the compiler reads
// it. The value of _OPENMP is the version the compiler implements.
std::vector<std::string> parallelModelDefines(const ZQOpaqueInvocation &Inv) {
  // The compiler is told apart by its file name alone. The directory is cut off first, so a folder
  // called "clang" in the path of a gcc does not count.
  std::string_view Exe = Inv.Executable;
  Exe = Exe.substr(Exe.find_last_of('/') == std::string_view::npos ? 0 : Exe.find_last_of('/') + 1);
  // A match anywhere in the name takes in prefixed and versioned drivers:
  // "/usr/bin/x86_64-linux-gnu-clang-17" is Clang. The Intel names must stand at the start.
  bool Clang = Exe.find("clang") != std::string_view::npos;
  bool Intel = Exe.starts_with("icx") || Exe.starts_with("icpx") || Exe.starts_with("icc") ||
               Exe.starts_with("icpc");
  // An empty optional means the model is off and its macro stays undefined. The options are read
  // left to right, so the last one that switches a model on or off decides.
  std::optional<std::string> OpenMP, OpenACC;
  // The default when no version option is given. Clang is tested first and wins for a name that
  // would match both.
  std::string Version = Clang ? "202011" : Intel ? "201811" : "201511";
  for (const std::string &A : Inv.Args) {
    std::string_view W = A;
    if (W == "-fopenmp" || W == "-qopenmp" || W == "-fiopenmp" || W.starts_with("-fopenmp="))
      OpenMP = Version;
    else if (W == "-fno-openmp" || W == "-qno-openmp")
      OpenMP.reset();
    else if (W.starts_with("-fopenmp-version=")) {
      // Version is kept apart from OpenMP so that the two options work in either order. With
      // clang, "-fopenmp -fopenmp-version=45" first stores 202011 and then replaces it by 201511;
      // the other way round, Version is already 201511 when "-fopenmp" copies it.
      static const std::pair<std::string_view, std::string_view> Versions[] = {
          {"31", "201107"}, {"40", "201307"}, {"45", "201511"},
          {"50", "201811"}, {"51", "202011"}, {"52", "202111"}};
      // 17 is the length of "-fopenmp-version=". A number that is not in the table leaves Version
      // as it was.
      for (auto [Number, Date] : Versions)
        if (W.substr(17) == Number)
          Version = Date;
      // A version option alone does not turn OpenMP on; it only changes the value of a model that
      // is already on.
      if (OpenMP)
        OpenMP = Version;
    } else if (W == "-fopenacc")
      OpenACC = "201711";
    else if (W == "-fno-openacc")
      OpenACC.reset();
  }
  std::vector<std::string> Out;
  // For example, a gcc command with "-fopenmp" yields "-D_OPENMP=201511".
  if (OpenMP)
    Out.push_back("-D_OPENMP=" + *OpenMP);
  if (OpenACC)
    Out.push_back("-D_OPENACC=" + *OpenACC);
  return Out;
}

// The arguments for libclang: the command without the compiler, the inputs,
// the output and anything that would write files beside the analysis.
std::vector<std::string> parserArguments(const ZQOpaqueInvocation &Inv) {
  std::vector<std::string> Out;
  // Inputs are marked by position rather than dropped by name. The single pass relies on Inputs
  // having the order of the command line: for the arguments "-c a.c -DX b.c" and the inputs "a.c",
  // "b.c" it marks indexes 1 and 3.
  std::vector<bool> IsInput(Inv.Args.size(), false);
  {
    size_t Next = 0;
    for (size_t I = 0; I < Inv.Args.size() && Next < Inv.Inputs.size(); ++I)
      if (Inv.Args[I] == Inv.Inputs[Next]) {
        IsInput[I] = true;
        ++Next;
      }
  }
  for (size_t I = 0; I < Inv.Args.size(); ++I) {
    std::string_view A = Inv.Args[I];
    if (IsInput[I])
      continue;
    // These options have their value in the next argument, which must go with them; left behind,
    // an output or dependency name would reach the parser as an argument of its own.
    if (A == "-o" || A == "-MF" || A == "-MT" || A == "-MQ") {
      ++I;
      continue;
    }
    if (A == "-c" || A == "-S" || A == "-E" || A == "-M" || A == "-MM" || A == "-MD" ||
        A == "-MMD" || A == "-MP" || A == "-MG" || A.starts_with("-o") || A.starts_with("-MF") ||
        A.starts_with("-Wl,") || A == "-pipe" || A.starts_with("-save-temps") ||
        A.starts_with("-fprofile-generate") || A.starts_with("-fprofile-use") ||
        A.starts_with("-fdiagnostics-color") || A == "-fcolor-diagnostics")
      continue;
    // With OpenMP or OpenACC on, libclang hides the loops of directives
    // inside captured statements; the directives are read from the source.
    if (A.starts_with("-fopenmp") || A.starts_with("-fopenacc") || A.starts_with("-qopenmp") ||
        A.starts_with("-fiopenmp"))
      continue;
    Out.emplace_back(A);
  }
  for (std::string &D : parallelModelDefines(Inv))
    Out.push_back(std::move(D));
  // Relative include folders and file names are resolved against the invocation's directory
  // through this option, so the process never has to change its own working directory, which all
  // its threads share.
  Out.emplace_back("-working-directory");
  Out.push_back(Inv.workingDirectory());
  return Out;
}

// The files that the command line makes the compiler read besides the input
// (-include, -imacros, -include-pch): the message of the first one that is
// there but not a regular file of bounded size, which the parser would wait
// on or read without end.
std::string unreadableForcedInclude(const ZQOpaqueInvocation &Inv) {
  // Returns the message for one forced include, or an empty string when there is nothing to object
  // to.
  auto Check = [&](std::string_view Name) -> std::string {
    if (Name.empty())
      return {};
    std::filesystem::path P(Name);
    if (P.is_relative())
      P = std::filesystem::path(Inv.workingDirectory()) / P;
    std::error_code EC;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // present and goes on to the check below. A failing query reports through EC and counts as
    // absent instead of throwing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(P, EC)))
      return {}; // the parser reports a missing file itself
    return unreadableSourceMessage(P.string());
  };
  // The longer name has to come first, because "-include-pch" also begins with "-include" and the
  // first match ends the search.
  static constexpr std::string_view Options[] = {"-include-pch", "-include", "-imacros"};
  for (size_t I = 0; I < Inv.Args.size(); ++I) {
    std::string_view A = Inv.Args[I];
    // The long spelling "--include" is brought to the single-dash form, so one table serves both.
    if (A.starts_with("--"))
      A.remove_prefix(1);
    for (std::string_view O : Options) {
      if (!A.starts_with(O))
        continue;
      std::string_view Rest = A.substr(O.size());
      if (O == "-include" && Rest.starts_with("-pch"))
        break;
      // Covers the "--include=x.h" form, which leaves "=x.h" after the option name.
      if (!Rest.empty() && Rest.front() == '=')
        Rest.remove_prefix(1);
      // With nothing left after the option, the name is the next argument ("-include x.h");
      // otherwise it is joined to the option ("-includex.h"). An option that ends the command has
      // no name and gives no message.
      std::string Why = Rest.empty() ? (I + 1 < Inv.Args.size() ? Check(Inv.Args[I + 1]) : "")
                                     : Check(Rest);
      if (!Why.empty())
        return Why;
      break;
    }
  }
  return {};
}

// Notes and ignored diagnostics would fall to the information level, but collectDiagnostics
// filters them out before it calls this.
int severityOf(CXDiagnosticSeverity S) {
  switch (S) {
  case CXDiagnostic_Warning:
    return SeverityWarning;
  case CXDiagnostic_Error:
    return SeverityError;
  case CXDiagnostic_Fatal:
    return SeverityFatal;
  default:
    return SeverityInfo;
  }
}

// Owns one libclang index for its whole life. Each call of parse makes a translation unit in that
// index and disposes of it before returning, so no syntax tree carries over from one input to the
// next.
class ClangFrontend final : public Frontend {
public:
  // loadLibClang returns an empty string on success and the reason on failure. The library must be
  // loaded before any clang_ function is called; on failure Index stays null, and parse reports
  // the reason.
  ClangFrontend()
      : Index(loadLibClang().empty() ? clang_createIndex(/*excludeDeclarationsFromPCH=*/0,
                                                         /*displayDiagnostics=*/0)
                                     : nullptr) {}
  ~ClangFrontend() override {
    if (Index)
      clang_disposeIndex(Index);
  }

  bool analysesSources() const override { return true; }

  // Failures found here are returned as a fatal diagnostic with SourceSupport 0. The checks of the
  // source, the forced includes and the included files come before the libclang parse, because the
  // parser itself could block on or endlessly read a file that is not a regular one.
  TranslationUnit parse(const ZQOpaqueInvocation &Inv, unsigned Input) override {
    TranslationUnit Out;
    Out.Path = Inv.inputPath(Input);
    if (std::string Why = unreadableSourceMessage(Out.Path); !Why.empty()) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageFileNotFound, Why,
                                            makePosition(Out.Path, 0, 0, 0)));
      Out.SourceSupport = 0;
      return Out;
    }
    if (!Index) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageInternal, loadLibClang(),
                                            makePosition(Out.Path, 0, 0, 0)));
      Out.SourceSupport = 0;
      return Out;
    }
    if (std::string Why = unreadableForcedInclude(Inv); !Why.empty()) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageFileNotFound, Why,
                                            makePosition(Out.Path, 0, 0, 0)));
      Out.SourceSupport = 0;
      return Out;
    }
    // This message is placed at the include directive in the including file, not at the input,
    // since that is where the name is written.
    if (UnreadableInclude Bad = findUnreadableInclude(Inv, Out.Path); !Bad.Message.empty()) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageFileNotFound, Bad.Message,
                                            makePosition(Bad.IncludingFile, Bad.Line, 1, 0)));
      Out.SourceSupport = 0;
      return Out;
    }
    std::vector<std::string> Args = parserArguments(Inv);
    // Argv only points into the strings of Args, so Args must stay unchanged until the parse has
    // returned.
    std::vector<const char *> Argv;
    for (const std::string &A : Args)
      Argv.push_back(A.c_str());
    CXTranslationUnit TU = nullptr;
    // KeepGoing makes the parser continue after a fatal error such as a missing header, so later
    // errors are reported too. The other option drops warnings that come from included files.
    unsigned Options = CXTranslationUnit_KeepGoing | CXTranslationUnit_IgnoreNonErrorsFromIncludedFiles;
    // The input is named here, which is why parserArguments leaves it out of the arguments. No
    // unsaved buffers are passed, so the text comes from disk.
    CXErrorCode Err = clang_parseTranslationUnit2(Index, Out.Path.c_str(), Argv.data(),
                                                  static_cast<int>(Argv.size()), nullptr, 0,
                                                  Options, &TU);
    // Reached when libclang yields no tree at all. Ordinary compile errors still give a tree and
    // arrive through collectDiagnostics.
    if (Err != CXError_Success || !TU) {
      Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageParseError,
                                            "could not parse '" + Out.Path + "'",
                                            makePosition(Out.Path, 0, 0, 0)));
      Out.SourceSupport = 0;
      return Out;
    }
    ClangSource Src(TU, Inv.workingDirectory(), Inv.InputLanguages.at(Input));
    collectDiagnostics(TU, Src, Out);
    if (!Out.hasErrors()) {
      try {
        analyse(TU, Src, Out);
      } catch (const NestingTooDeep &Deep) {
        // A walk ran out of stack: the file fails, with nothing half built.
        Out.Functions.clear();
        Out.Checks.clear();
        Out.Directives.clear();
        Out.Parsed = false;
        Out.SourceSupport = 0;
        Out.Diagnostics.push_back(makeMessage(SeverityFatal, MessageParseError, Deep.what(),
                                              makePosition(Out.Path, 0, 0, 0)));
      }
    } else {
      Out.SourceSupport = 0;
    }
    // The exception of a too deep walk is caught above, so the tree is released on that path as
    // well.
    clang_disposeTranslationUnit(TU);
    return Out;
  }

private:
  // The model and the checks of a translation unit that parsed.
  void analyse(CXTranslationUnit TU, ClangSource &Src, TranslationUnit &Out) {
    // The order matters: functions and directives are stored in Out before the loops are marked,
    // and the checks run last on the filled unit. If a walk throws midway, parse resets this flag.
    Out.Parsed = true;
    collectFunctions(clang_getTranslationUnitCursor(TU), Src, Out);
    CXFile Main = clang_getFile(TU, Out.Path.c_str());
    std::set<unsigned> Conditionals;
    if (Main) {
      Out.Directives = scanDirectives(Src.fileText(Main), Out.Path);
      for (DirectiveInfo &D :
           scanPragmaOperators(Src.fileText(Main), Out.Path, projectHeaderTexts(TU, Src)))
        Out.Directives.push_back(std::move(D));
      // The two scans were appended one after the other; sorting by offset restores source order.
      // The sort is stable, so at equal offsets a directive of the first scan stays ahead.
      std::stable_sort(Out.Directives.begin(), Out.Directives.end(),
                       [](const DirectiveInfo &A, const DirectiveInfo &B) {
                         return A.Where.FileOffset < B.Where.FileOffset;
                       });
      Conditionals = transparentLines(Src.fileText(Main));
    }
    markParallelizedLoops(Out, {}, Conditionals);
    collectIncludes(TU, Src, Out);
    if (Src.language() == LangC)
      Out.Checks = detectCInitializationChecks(clang_getTranslationUnitCursor(TU), Src, Out);
    // The detectors are called through one pointer type, so one added to this list must have the
    // same signature.
    for (auto *Detect : {detectCExpressionChecks, detectCLoopFormChecks,
                         detectCPointerAssignmentChecks, detectCIncrementChecks,
                         detectCLoopConditionChecks})
      for (UnitCheck &C : Detect(clang_getTranslationUnitCursor(TU), Src, Out))
        Out.Checks.push_back(std::move(C));
    // The purity and recursion checks read the same calls.
    CXCursor Root = clang_getTranslationUnitCursor(TU);
    std::vector<CallSite> Calls = callSites(Src.definitionsIn(Out.Path));
    if (Src.language() == LangC)
      for (UnitCheck &C : detectCPurityChecks(Root, Src, Out, Calls))
        Out.Checks.push_back(std::move(C));
    for (UnitCheck &C : detectCRecursionChecks(Root, Src, Out, Calls))
      Out.Checks.push_back(std::move(C));
    // Constructs the analysis does not model make the support partial.
    for (const auto &F : Out.Functions)
      if (!F->Body->allUnsupported().empty())
        Out.SourceSupport = 1;
  }

  void collectDiagnostics(CXTranslationUnit TU, ClangSource &Src, TranslationUnit &Out) {
    unsigned N = clang_getNumDiagnostics(TU);
    for (unsigned I = 0; I < N; ++I) {
      CXDiagnostic D = clang_getDiagnostic(TU, I);
      CXDiagnosticSeverity S = clang_getDiagnosticSeverity(D);
      if (S >= CXDiagnostic_Warning) {
        CXString Text = clang_getDiagnosticSpelling(D);
        ZQOpaquePosition Where = Src.position(clang_getDiagnosticLocation(D));
        // A diagnostic without a place in a source, such as one about the command line, is
        // attached to the input as a whole.
        if (!Where.Valid)
          Where = makePosition(Out.Path, 0, 0, 0);
        int Severity = severityOf(S);
        Out.Diagnostics.push_back(makeMessage(
            Severity, Severity >= SeverityError ? MessageParseError : MessageParseWarning,
            clang_getCString(Text), std::move(Where)));
        clang_disposeString(Text);
      }
      clang_disposeDiagnostic(D);
    }
  }

  // The project's own headers of the unit, for the incremental database.
  // The texts of the headers outside the system folders that the unit
  // includes, for the macros they define.
  static std::vector<std::string_view> projectHeaderTexts(CXTranslationUnit TU, ClangSource &Src) {
    // The visitor is handed to a C interface as a plain function pointer and cannot capture, so
    // its state travels through the client data pointer.
    struct Context {
      CXTranslationUnit TU;
      ClangSource *Src;
      std::vector<std::string_view> Texts;
    } C{TU, &Src, {}};
    clang_getInclusions(
        TU,
        [](CXFile Included, CXSourceLocation *Stack, unsigned Depth, CXClientData Data) {
          auto *C = static_cast<Context *>(Data);
          // Depth is the length of the include stack: 0 for the main file, 1 for a header it
          // includes, 2 for a header included by that one. System status belongs to a location, so
          // the first character of the file is asked.
          if (Depth == 0 ||
              clang_Location_isInSystemHeader(clang_getLocation(C->TU, Included, 1, 1)))
            return;
          C->Texts.push_back(C->Src->fileText(Included));
        },
        &C);
    return C.Texts;
  }

  void collectIncludes(CXTranslationUnit TU, ClangSource &Src, TranslationUnit &Out) {
    struct Context {
      CXTranslationUnit TU;
      ClangSource *Src;
      // A set, because a header can be entered many times; Includes ends up without duplicates and
      // sorted by path, not by order of inclusion.
      std::set<std::string> Paths;
    } C{TU, &Src, {}};
    clang_getInclusions(
        TU,
        [](CXFile Included, CXSourceLocation *Stack, unsigned Depth, CXClientData Data) {
          auto *C = static_cast<Context *>(Data);
          if (Depth == 0)
            return; // the main file
          if (clang_Location_isInSystemHeader(clang_getLocation(C->TU, Included, 1, 1)))
            return;
          C->Paths.insert(*C->Src->pathOf(Included));
        },
        &C);
    Out.Includes.assign(C.Paths.begin(), C.Paths.end());
  }

  // Function definitions of the main file and of the project's own headers,
  // in source order; declarations nested in namespaces, classes and
  // extern "C" blocks included.
  void collectFunctions(CXCursor Parent, ClangSource &Src, TranslationUnit &Out) {
    // Skipping a system header's declaration here also skips everything nested in it.
    for (CXCursor C : childrenOf(Parent)) {
      CXSourceLocation L = clang_getCursorLocation(C);
      if (clang_Location_isInSystemHeader(L))
        continue;
      switch (clang_getCursorKind(C)) {
      case CXCursor_Namespace:
      case CXCursor_LinkageSpec:
      case CXCursor_ClassDecl:
      case CXCursor_StructDecl:
      case CXCursor_UnionDecl:
        collectFunctions(C, Src, Out);
        break;
      case CXCursor_FunctionDecl:
      case CXCursor_CXXMethod:
      case CXCursor_Constructor:
      case CXCursor_Destructor:
      case CXCursor_ConversionFunction: {
        // A mere declaration has no body to model.
        if (!clang_isCursorDefinition(C))
          break;
        CXCursor Body = clang_getNullCursor();
        // The children also include parameters, so the body is picked out by its kind.
        for (CXCursor K : childrenOf(C))
          if (clang_getCursorKind(K) == CXCursor_CompoundStmt)
            Body = K;
        if (clang_Cursor_isNull(Body))
          break;
        // A new builder for each function keeps state of one from reaching the next.
        FunctionBuilder B(Src);
        Out.Functions.push_back(B.build(C, Body));
        break;
      }
      default:
        break;
      }
    }
  }

  CXIndex Index;
};

} // namespace

// Construction does not fail for want of libclang; that shows up as a diagnostic from parse.
std::unique_ptr<Frontend> makeClangFrontend() { return std::make_unique<ClangFrontend>(); }

} // namespace zq
