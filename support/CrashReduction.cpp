/*
 * On a crash, drives an external reducer over copies of the inputs, working from what CrashContext
 * recorded and from the environment. autoreduceCrash is the entry: it creates the directory,
 * copies the inputs and builds one command, which serves twice, for the rerun that fills stack.txt
 * and inside script.sh. The command names the files without a directory, so it works on the copies
 * that lie in the current directory. Failing to get the directory, command, trace or script ends
 * the reduction early.
 */
#include "support/CrashReduction.h"

#include "support/CrashContext.h"
#include "support/Environment.h"
#include "support/Subprocess.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Process.h"
#include "llvm/Support/Program.h"
#include "llvm/Support/raw_ostream.h"

extern char **environ;

using namespace llvm;

namespace talvo {

namespace {

constexpr StringLiteral Rule = "========================";
// Addresses can change between runs, so they are cut before traces are compared: "#3 0x55d0c8 run"
// becomes "#3  run". The -E option makes {1,16} a repeat count.
constexpr StringLiteral AddressFilter =
    "sed -E \"s#0x[0-9a-f]{1,16}##g\" | head -20";

bool isSet(const char *Name) {
  std::optional<std::string> Value = sys::Process::GetEnv(Name);
  return Value && !Value->empty();
}

bool isLanguageFortran() {
  return CrashContext::get().invocationLanguage == 1;
}

// One word for /bin/sh, always in single quotes: nothing in it is expanded.
std::string shellQuote(StringRef Word) {
  std::string Quoted = "'";
  for (char C : Word) {
    // A single quote cannot occur inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    if (C == '\'')
      Quoted += "'\\''";
    else
      Quoted += C;
  }
  Quoted += '\'';
  return Quoted;
}

// The name goes into the script unquoted, so only plain identifiers pass: A_1 does; 1A, A-B and
// the empty name do not.
bool isShellVariableName(StringRef Name) {
  if (Name.empty() || !(isAlpha(Name[0]) || Name[0] == '_'))
    return false;
  return llvm::all_of(Name, [](char C) { return isAlnum(C) || C == '_'; });
}

// The directory of the reduction, readable by its owner only.
std::error_code createReductionDirectory(SmallVectorImpl<char> &Result) {
  SmallString<128> Model;
  sys::path::system_temp_directory(/*ErasedOnReboot=*/true, Model);
  sys::path::append(Model, "crash-%%%%%%");
  // Each attempt replaces the percent signs with new random hexadecimal digits. A name already
  // taken leads to another attempt; any other error ends the search.
  for (int Attempt = 0; Attempt < 128; ++Attempt) {
    SmallString<128> Candidate;
    sys::fs::createUniquePath(Model, Candidate, /*MakeAbsolute=*/false);
    // Treating an existing directory as an error ensures that the one returned was created by this
    // call, with these permissions.
    std::error_code EC = sys::fs::create_directory(
        Candidate, /*IgnoreExisting=*/false, sys::fs::perms::owner_all);
    if (EC == std::errc::file_exists)
      continue;
    if (EC)
      return EC;
    // The resolved absolute path stays usable when the rerun and the reducer work in other
    // directories.
    return sys::fs::real_path(Candidate, Result);
  }
  return std::make_error_code(std::errc::file_exists);
}

// A bare file name has an empty parent, which becomes the current directory; src/a.c under /work
// gives /work/src.
std::string absoluteDirectoryOf(StringRef Path) {
  SmallString<128> Directory(sys::path::parent_path(Path));
  sys::fs::make_absolute(Directory);
  return std::string(Directory.str());
}

// Runs the tool again on the copied inputs; its standard error becomes the
// reference stack trace. False when the tool did not start.
bool captureStackTrace(ArrayRef<std::string> Command, StringRef Directory,
                       raw_ostream &StackFile) {
  Subprocess Run;
  Run.program = Command.front();
  for (const std::string &Word : Command.drop_front())
    Run.arguments.push_back(Word.c_str());
  // The command names the copies without a directory, so it must run where they lie.
  Run.workingDirectory = Directory.str();
  Run.englishOutput = true;
  std::string Message;
  std::error_code EC = Run.runCapturingOutput(nulls(), StackFile, &Message);
  // Only -1 together with a message means that the program did not start. Any other result counts
  // as success, because the rerun is expected to crash.
  if (EC.value() == -1 && !Message.empty()) {
    errs() << "Failed to re-execute talvo in order to get stack trace: "
           << Message << '\n';
    return false;
  }
  return true;
}

bool runReducer(ArrayRef<std::string> Arguments, StringRef Directory) {
  ErrorOr<std::string> Cvise = sys::findProgramByName("cvise");
  if (!Cvise) {
    errs() << "Cannot find cvise executable: " << Cvise.getError().message()
           << '\n';
    return false;
  }
  errs() << Rule << '\n'
         << "Executing cvise with files at directory '" << Directory
         << "'. Please note that due to limitations in the autoreduction "
            "algorithm, it will not be able to reduce crashes or breakpoints "
            "caused by input filtering in Talvo!\n"
         << Rule << '\n';
  Subprocess Run;
  Run.program = *Cvise;
  for (const std::string &Word : Arguments)
    Run.arguments.push_back(Word.c_str());
  Run.workingDirectory = Directory.str();
  Run.englishOutput = true;
  std::string Message;
  int Status = Run.run(&Message);
  if (!Message.empty()) {
    errs() << "Cvise invocation (";
    Run.print(errs());
    errs() << ") error: " << Message << '\n';
  }
  return Status == 0;
}

} // namespace

std::optional<std::vector<std::string>>
buildReexecutionCommand(ArrayRef<std::string> FileNames,
                        ArrayRef<std::string> IncludeDirectories) {
  const CrashContext &Context = CrashContext::get();
  std::vector<std::string> Command;
  if (Context.toolArguments)
    Command = *Context.toolArguments;
  // Our own executable, never a PATH look-up: another "talvo" found there
  // is not the program that crashed.
  static int AddressInThisProgram;
  std::string Self = sys::fs::getMainExecutable(
      Command.empty() ? nullptr : Command.front().c_str(),
      &AddressInThisProgram);
  if (Self.empty()) {
    errs() << "Cannot find talvo executable: "
           << std::make_error_code(std::errc::no_such_file_or_directory)
                  .message()
           << '\n';
    return std::nullopt;
  }
  // The executable found replaces the recorded program word and keeps the options after it;
  // without recorded words it becomes the first one.
  if (Command.empty())
    Command.push_back(Self);
  else
    Command.front() = Self;

  // With recorded words "talvo --x", language 0, argument -O2, directory /p and file a.c, the
  // result is Self followed by "--x -- clang -O2 -I /p a.c".
  Command.push_back("--");
  if (Context.invocationLanguage == 0)
    Command.push_back("clang");
  else if (Context.invocationLanguage == 1)
    Command.push_back("flang");
  if (Context.invocationArguments)
    llvm::append_range(Command, *Context.invocationArguments);
  // The copies sit in another directory, so headers found next to the originals are reached
  // through these options.
  for (const std::string &Directory : IncludeDirectories) {
    Command.push_back("-I");
    Command.push_back(Directory);
  }
  llvm::append_range(Command, FileNames);
  return Command;
}

std::optional<std::string>
writeInterestingnessScript(ArrayRef<std::string> Command,
                           StringRef StackTracePath, StringRef Directory) {
  SmallString<128> Path(Directory);
  sys::path::append(Path, "script.sh");
  int FD;
  std::error_code EC = sys::fs::openFileForWrite(
      Path, FD, sys::fs::CD_CreateAlways, sys::fs::OF_None,
      sys::fs::perms::owner_all);
  if (EC) {
    errs() << "Failed to create reducing script at " << Path << " : "
           << EC.message() << '\n';
    return std::nullopt;
  }
  // A file that existed already keeps its mode through the open.
  sys::fs::setPermissions(Path, sys::fs::perms::owner_all);

  raw_fd_ostream Script(FD, /*shouldClose=*/true);
  Script << "#!/bin/sh\n"
         << "set -e\n";
  for (char **Entry = environ; *Entry; ++Entry) {
    // Splits at the first equals sign, so the value may hold more of them. An entry without one
    // comes back whole as Name and is skipped.
    auto [Name, Value] = StringRef(*Entry).split('=');
    if (Name.size() == StringRef(*Entry).size())
      continue;
    if (!(Name.starts_with("TALVO_") || Name.starts_with("ZQ_")) ||
        !isShellVariableName(Name))
      continue;
    Script << "export " << Name << '=' << shellQuote(Value) << '\n';
  }
  // In a subshell, so that the shell's own report of a crashed command
  // ("Segmentation fault") stays out of errs.txt.
  Script << "( ";
  for (const std::string &Word : Command)
    Script << shellQuote(Word) << ' ';
  // The "|| true" keeps "set -e" from ending the script when the command crashes. diff runs last,
  // so its status becomes the script's: 0 for equal traces.
  Script << "1> outs.txt 2> errs.txt ) || true\n"
         << "cat errs.txt | " << AddressFilter << " > errs-stripped.txt\n"
         << "cat " << shellQuote(StackTracePath) << " | " << AddressFilter
         << " > stack-stripped.txt\n"
         << "diff errs-stripped.txt stack-stripped.txt\n";
  return std::string(Path.str());
}

void autoreduceCrash(void *) {
  // The opt-out wins over the request, which is what stops the rerun from starting a reduction of
  // its own.
  if (isSet("TALVO_NO_AUTOREDUCE") || !isSet("TALVO_AUTOREDUCE"))
    return;
  const CrashContext &Context = CrashContext::get();
  if (!Context.invocationLanguage || !Context.invocationArguments ||
      !Context.invocationInputs || !Context.toolArguments) {
    errs() << "Could not autoreduce: not enough information about the target "
              "invocation\n";
    return;
  }

  SmallString<128> Directory;
  if (std::error_code EC = createReductionDirectory(Directory)) {
    errs() << "Error creating reducing directory: " << EC.message() << '\n';
    return;
  }

  std::vector<std::string> FileNames, IncludeDirectories;
  for (const std::string &Input : *Context.invocationInputs) {
    StringRef Name = sys::path::filename(Input);
    FileNames.push_back(Name.str());
    IncludeDirectories.push_back(absoluteDirectoryOf(Input));
    SmallString<128> Copy(Directory);
    sys::path::append(Copy, Name);
    (void)sys::fs::copy_file(Input, Copy);
  }

  std::optional<std::vector<std::string>> Command =
      buildReexecutionCommand(FileNames, IncludeDirectories);
  if (!Command)
    return;

  // Must precede the rerun, which inherits the request to reduce. The script's export loop also
  // runs later and copies variables with this prefix.
  setEnv("TALVO_NO_AUTOREDUCE", "1");

  SmallString<128> StackTracePath(Directory);
  sys::path::append(StackTracePath, "stack.txt");
  {
    // This block closes stack.txt before the script that reads it is written and run.
    std::error_code EC;
    raw_fd_ostream StackFile(StackTracePath, EC);
    if (EC) {
      errs() << "Failed to create stack trace file at " << StackTracePath
             << " : " << EC.message() << '\n';
      return;
    }
    if (!captureStackTrace(*Command, Directory, StackFile))
      return;
  }

  std::optional<std::string> Script =
      writeInterestingnessScript(*Command, StackTracePath, Directory);
  if (!Script)
    return;

  std::vector<std::string> ReducerArguments;
  if (isLanguageFortran())
    ReducerArguments.push_back("--not-c");
  // C-Vise takes the test script first, then the files to shrink.
  ReducerArguments.push_back(*Script);
  llvm::append_range(ReducerArguments, FileNames);
  bool Reduced = runReducer(ReducerArguments, Directory);

  errs() << Rule << '\n';
  if (!Reduced)
    errs() << "Cvise error!\n\n";
  errs() << "ORIGINAL STACK TRACE BEGIN:\n" << Rule << '\n';
}

} // namespace talvo
