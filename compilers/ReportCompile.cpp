#include "compilers/ReportCompile.h"
#include "compilers/PrivateDirectory.h"

#include "compilers/TargetCompiler.h"
#include "compilers/VectorizationMerge.h"
#include "compilers/VectorizationReportParser.h"
#include "support/Environment.h"
#include "support/Subprocess.h"

#include "llvm/ADT/ScopeExit.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringSwitch.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"


using namespace llvm;

namespace talvo {

namespace {

using K = SupportedCompilerKind;

/// How an argument of the user's compile is treated in a report compile.
enum class ArgAction {
  Keep,
  Drop,         ///< the argument alone
  DropWithNext, ///< the argument and the value after it
  ModuleDirectory, ///< a Fortran module output directory: kept for reading
};

/// Options whose value comes as the next argument.
bool isSeparateOutputOption(StringRef Arg) {
  return StringSwitch<bool>(Arg)
      .Cases("-MF", "-MT", "-MQ", "-MJ", true)
      .Cases("-dumpdir", "-dumpbase", "-dumpbase-ext", "-aux-info", true)
      .Cases("--serialize-diagnostics", "-ftime-trace-file", true)
      .Default(false);
}

/// Options that write files of their own: dependency files, kept
/// temporaries, coverage notes, split debug information, traces.
bool isSideOutputOption(StringRef Arg) {
  if (StringSwitch<bool>(Arg)
          .Cases("-M", "-MM", "-MD", "-MMD", "-MP", "-MG", true)
          .Cases("--coverage", "-ftest-coverage", "-gsplit-dwarf", true)
          .Cases("-ftime-trace", "-save-temps", "-fsave-optimization-record",
                 true)
          .Default(false))
    return true;
  for (StringRef Prefix :
       {"-MF", "-MT", "-MQ", "-MJ", "-save-temps=",
        "-ftime-trace=", "-fsave-optimization-record=",
        "-foptimization-record-file=", "-gsplit-dwarf=", "-Wp,-MD,",
        "-Wp,-MMD,", "-dumpdir=", "--serialize-diagnostics="})
    if (Arg.starts_with(Prefix))
      return true;
  return false;
}

/// cl's output options: object, executable, PDB, listing, map, preprocessed
/// and browse files, and dependency reports.
bool isClOutputOption(StringRef Arg) {
  if (Arg.size() < 3 || (Arg[0] != '/' && Arg[0] != '-'))
    return false;
  StringRef Name = Arg.drop_front();
  for (StringRef Prefix : {"Fo", "Fe", "Fd", "Fa", "Fi", "Fm", "Fp", "FR", "Fr"})
    if (Name.starts_with(Prefix))
      return true;
  return false;
}

bool isClKind(SupportedCompilerKind Kind) {
  return Kind == K::Cl || Kind == K::ClangCl;
}

bool isIntelFortran(SupportedCompilerKind Kind) {
  return Kind == K::Ifort || Kind == K::Ifx;
}

ArgAction classifyArg(SupportedCompilerKind Kind, StringRef Arg) {
  if (Arg == "-o" || Arg == "--output")
    return ArgAction::DropWithNext;
  if (Arg.starts_with("--output="))
    return ArgAction::Drop;
  // cl's /MD and /MT choose a runtime library; only its own output options
  // name files.
  if (isClKind(Kind)) {
    if (Arg == "/sourceDependencies" || Arg == "-sourceDependencies")
      return ArgAction::DropWithNext;
    return isClOutputOption(Arg) ? ArgAction::Drop : ArgAction::Keep;
  }
  if (isSeparateOutputOption(Arg))
    return ArgAction::DropWithNext;
  if (isSideOutputOption(Arg))
    return ArgAction::Drop;
  if (Kind == K::Gfortran && Arg.starts_with("-J"))
    return ArgAction::ModuleDirectory;
  if (isIntelFortran(Kind) && Arg == "-module")
    return ArgAction::ModuleDirectory;
  return ArgAction::Keep;
}

/// Options that make the compiler write its Fortran modules into Directory.
void appendModuleOutput(std::vector<std::string> &Args,
                        SupportedCompilerKind Kind, StringRef Directory) {
  if (Kind == K::Gfortran) {
    Args.push_back("-J");
    Args.push_back(Directory.str());
  } else if (isIntelFortran(Kind)) {
    Args.push_back("-module");
    Args.push_back(Directory.str());
  }
}

void appendObjectOutput(std::vector<std::string> &Args,
                        SupportedCompilerKind Kind, StringRef OutputFile) {
  if (isClKind(Kind)) {
    Args.push_back(("/Fo" + OutputFile).str());
    return;
  }
  if (Kind == K::None || static_cast<int32_t>(Kind) >= 17)
    return;
  Args.push_back("-o");
  Args.push_back(OutputFile.str());
}

} // namespace

unsigned getReportCompileTimeLimit() {
  std::optional<std::string> Text = getEnv("TALVO_REPORT_TIMEOUT", "");
  unsigned Seconds;
  if (!Text || StringRef(*Text).getAsInteger(10, Seconds) || Seconds == 0)
    return DefaultReportCompileTimeLimit;
  return Seconds;
}

std::vector<std::string> makeReportCompileArgs(SupportedCompilerKind Kind,
                                               ArrayRef<std::string> Args,
                                               StringRef OutputDirectory,
                                               StringRef OutputFile) {
  std::vector<std::string> Result;
  for (size_t I = 0; I < Args.size(); ++I) {
    StringRef Arg = Args[I];
    switch (classifyArg(Kind, Arg)) {
    case ArgAction::Keep:
      Result.push_back(Arg.str());
      break;
    case ArgAction::Drop:
      break;
    case ArgAction::DropWithNext:
      ++I;
      break;
    case ArgAction::ModuleDirectory: {
      // The user's module directory is still searched for the modules
      // this file uses; new modules go to the private directory.
      StringRef Directory = Arg.size() > 2 && Arg.starts_with("-J")
                                ? Arg.drop_front(2)
                                : StringRef();
      if (Directory.empty() && I + 1 < Args.size())
        Directory = Args[++I];
      if (!Directory.empty())
        Result.push_back(("-I" + Directory).str());
      break;
    }
    }
  }
  if (!OutputDirectory.empty())
    appendModuleOutput(Result, Kind, OutputDirectory);
  appendObjectOutput(Result, Kind, OutputFile);
  return Result;
}

std::string summarizeCompileFailure(StringRef Output) {
  SmallVector<StringRef, 16> Lines;
  Output.split(Lines, '\n');
  for (StringRef Line : Lines) {
    StringRef Trimmed = Line.trim();
    std::string Lower = Trimmed.lower();
    StringRef L(Lower);
    if (L.starts_with("error") || L.starts_with("fatal error") ||
        L.contains(": error") || L.contains(": fatal error") ||
        L.contains(" error:"))
      return Trimmed.str();
  }
  for (StringRef Line : Lines)
    if (!Line.trim().empty())
      return Line.trim().str();
  return "";
}

bool compileWithVectorizationReport(const TargetCompilerInfo &Info,
                                    ArrayRef<std::string> Args,
                                    StringRef WorkingDirectory,
                                    VectorizationReportMaps &Maps,
                                    raw_ostream &ErrorStream,
                                    StringRef ModuleDirectory) {
  // Every file the compiler writes lands in a private directory that is
  // removed afterwards; without one the object goes to /dev/null. Fortran
  // modules go to the folder shared by the compiles when there is one.
  SmallString<128> OutputDirectory;
  std::string OutputFile = "/dev/null";
  if (!createPrivateDirectory(ReportCompileFolderPrefix, OutputDirectory)) {
    SmallString<128> Object(OutputDirectory);
    sys::path::append(Object, "talvo.tmp");
    OutputFile = std::string(Object);
  } else {
    OutputDirectory.clear();
  }
  auto RemoveOutputs = make_scope_exit([&] {
    if (!OutputDirectory.empty())
      sys::fs::remove_directories(OutputDirectory);
  });

  std::vector<std::string> RunArgs =
      makeReportCompileArgs(Info.kind, Args,
                            ModuleDirectory.empty() ? StringRef(OutputDirectory)
                                                    : ModuleDirectory,
                            OutputFile);
  Subprocess Run;
  Run.program = Info.path;
  for (const std::string &Arg : RunArgs)
    Run.arguments.push_back(Arg.c_str());
  Run.workingDirectory = WorkingDirectory.str();
  Run.englishOutput = true;
  Run.timeout = getReportCompileTimeLimit();

  std::string Out, Err, RunError;
  raw_string_ostream OutStream(Out), ErrStream(Err);
  std::error_code EC = Run.runCapturingOutput(OutStream, ErrStream, &RunError);
  StringRef Report = Info.kind == K::Cl ? Out : Err;

  if (EC) {
    if (!RunError.empty())
      ErrorStream << RunError << '\n';
    ErrorStream << Err;
  }

  VectorizationReportMaps Parsed =
      parseVectorizationReport(Info.kind, Report, WorkingDirectory);
  bool Result = !Parsed.statuses.empty() || !EC;
  mergeVectorizationStatuses(Maps.statuses, Parsed.statuses);
  mergeVectorizationMessages(Maps.messages, Parsed.messages);
  return Result;
}

} // namespace talvo
