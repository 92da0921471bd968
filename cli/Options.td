// The one option table of talvo, shared by every subcommand and the Fortran
// formatter. llvm-tblgen turns it into Options.inc; cli/OptionTable.cpp
// builds the TalvoOptTable from that file.
//
// Records are sorted by llvm-tblgen in the Option library's name order; the
// OptionID of a record is its position in that order (EnumName gives the
// enumerator where the def name cannot).
include "llvm/Option/OptParser.td"

// Visibility bits. The values live in cli/OptionTable.h (enum VisibilityBit);
// bit 0 is the Option library's DefaultVis.
def VisDeveloper : OptionVisibility;            // 0x2: developer options
def VisRewriteAll : OptionVisibility;           // 0x4: --all
def VisRewritePrivatization : OptionVisibility; // 0x8: --explicit-privatization
def VisNoSubcommand : OptionVisibility;         // 0x80: only without a subcommand
def VisFormatter : OptionVisibility;            // 0x100: forwarded to the formatter
def VisCommon : OptionVisibility;               // 0x200: shared by the analyses
def VisChecks : OptionVisibility;               // 0x400 << Subcommand
def VisDev : OptionVisibility;
def VisDiagnose : OptionVisibility;
def VisFormat : OptionVisibility;
def VisReport : OptionVisibility;
def VisRewrite : OptionVisibility;
def VisRoi : OptionVisibility;
def VisScreening : OptionVisibility;
def VisTechnicalDebt : OptionVisibility;

defvar AllSubcommands = [VisCommon, VisChecks, VisDev, VisDiagnose, VisFormat,
                         VisReport, VisRewrite, VisRoi, VisScreening,
                         VisTechnicalDebt];
defvar AllButFormat = [VisCommon, VisChecks, VisDev, VisDiagnose, VisReport,
                       VisRewrite, VisRoi, VisScreening, VisTechnicalDebt];
// The subcommands that select checks by level, category and precision.
defvar CheckFilterSubcommands = [VisCommon, VisChecks, VisDiagnose, VisReport,
                                 VisRoi, VisScreening];

// The def names order the two groups first: general, then filtering.
def a_GeneralGroup : OptionGroup<"<general group>">, EnumName<"GeneralGroup">,
  HelpText<"General options">;
def b_FilteringGroup : OptionGroup<"<filtering group>">,
  EnumName<"FilteringGroup">, Group<a_GeneralGroup>,
  HelpText<"Filtering options">;
defvar GeneralGroup = a_GeneralGroup;
defvar FilteringGroup = b_FilteringGroup;

def All : Flag<["--"], "all">,
  Visibility<[VisRewriteAll]>,
  HelpText<"Apply the specified rewrite across the whole file">;
def AnalyzeIncludedFiles : Flag<["--"], "analyze-included-files">,
  Visibility<[VisNoSubcommand, VisCommon, VisChecks, VisDev, VisDiagnose, VisReport, VisRoi, VisScreening, VisTechnicalDebt]>,
  Group<FilteringGroup>,
  HelpText<"Analyze the files that are included by the input files">;
def AutocompleteEq : Joined<["--"], "autocomplete=">,
  Visibility<AllSubcommands>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>;
def Brief : Flag<["--"], "brief">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Minimize the verbosity of the output by omitting table legends, suggestions and others">;
def CFlags : Separate<["--"], "c-flags">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"\"<compilation flags>\"">,
  HelpText<"Add compiler flags to C invocations">;
def CheckId : Separate<["--"], "check-id">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<id>[,<id>]*">,
  HelpText<"Only enable the checks that match the specified ID(s). When used with the `rewrite` subcommand, it applies the autofixes specified by the given check ID(s)">;
def CheckerEffort : Separate<["--"], "checker-effort">,
  Visibility<[VisRoi]>,
  MetaVarName<"<effort>">,
  HelpText<"Set the working hours to apply a Talvo checker without AutoFix (defaults to 1.0)">;
def ColorsEq : Joined<["--"], "colors=">,
  Visibility<AllSubcommands>,
  Group<GeneralGroup>,
  MetaVarName<"<auto|always|never>">,
  Values<"auto,always,never">,
  HelpText<"Enable or disable color highlighting (defaults to `auto`)">;
def Colors : Flag<["--"], "colors">,
  Visibility<AllSubcommands>,
  Group<GeneralGroup>,
  Alias<ColorsEq>,
  AliasArgs<["always"]>;
def CompileCommands : Separate<["--"], "compile-commands">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<filepath>">,
  HelpText<"Load the analysis targets options from the specified path. The path can either be a JSON compilation database file (`compile_commands.json`) or a directory that contains a file named `compile_commands.json`">;
def CompilerDrivenMode : Flag<["--"], "compiler-driven-mode">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Use compiler information to enrich the report of Talvo. For instance, Talvo may be able to filter out vectorization checkers if the code is already vectorized by the compiler">;
def CompilerEfficiency : Flag<["--"], "compiler-efficiency">,
  Visibility<[VisDiagnose]>,
  HelpText<"Perform a comparison of the vectorization capabilities of your compiler">;
def Completions : Separate<["--"], "completions">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<bash|fish|zsh>">,
  Values<"bash,fish,zsh">,
  HelpText<"Show instructions on how to install Talvo's tab completion script for the selected shell">;
def Config : Separate<["--"], "config">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<file>">,
  HelpText<"Set the path to the configuration file. It defaults to a `.talvo-format` file in the directory of the input file or the current working directory if no input file is provided">;
def Csv : Flag<["--"], "csv">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Output results in CSV format">;
def CxxFlags : Separate<["--"], "cxx-flags">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"\"<compilation flags>\"">,
  HelpText<"Add compiler flags to C++ invocations">;
def Datascoping : Flag<["--"], "datascoping">,
  Visibility<[VisDiagnose]>,
  HelpText<"Perform a data scoping analysis">;
def Db : Separate<["--"], "db">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<file>">,
  HelpText<"Cache the analysis result in `file` so it can be reused in future runs with the same input">;
def DebugEq : CommaJoined<["--"], "debug=">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Pass a comma-separated list of console debug types to enable in `libzq`. Can be empty to turn on all debug types">;
def Debug : Flag<["--"], "debug">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  Alias<DebugEq>;
def DevCostPerYear : Separate<["--"], "dev-cost-per-year">,
  Visibility<[VisRoi]>,
  MetaVarName<"<cost>">,
  HelpText<"Set the average total company cost of a developer per year in € (defaults to €100,000)">;
def DevHoursPerYear : Separate<["--"], "dev-hours-per-year">,
  Visibility<[VisRoi]>,
  MetaVarName<"<hours>">,
  HelpText<"Set the working hours of a developer per year (defaults to 1800h)">;
def DisableComments : Flag<["--"], "disable-comments">,
  Visibility<[VisRewrite]>,
  HelpText<"Do not comment the modified code">;
def DotKernels : Flag<["--"], "dot-kernels">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  HelpText<"Create a temporary DOT file with the kernel graph definition">;
def DumpConfig : Flag<["--"], "dump-config">,
  Visibility<[VisFormatter, VisFormat]>,
  HelpText<"Dump the effective configuration options to stdout and exit. It considers configuration files and command-line options">;
def DumpDb : Flag<["--"], "dump-db">,
  Visibility<[VisDiagnose]>,
  HelpText<"Dump the Talvo database">;
def DumpPresetConfig : Separate<["--"], "dump-preset-config">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<default|preserve|talvo>">,
  Values<"default,preserve,talvo">,
  HelpText<"Dump the chosen preset configuration options to stdout and exit">;
def DumpVisitors : Flag<["--"], "dump-visitors">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Print the tree of Talvo visitors">;
def Dumpversion : Flag<["--"], "dumpversion">,
  Visibility<AllSubcommands>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Dump the version string only">;
def Everything : Flag<["--"], "everything">,
  Visibility<[VisNoSubcommand, VisRewrite]>,
  HelpText<"Apply the rewrites to all found checkers">;
def Exclude : Separate<["--"], "exclude">,
  Visibility<[VisNoSubcommand, VisCommon, VisChecks, VisDev, VisDiagnose, VisReport, VisRoi, VisScreening, VisTechnicalDebt]>,
  Group<FilteringGroup>,
  MetaVarName<"<file|directory>">,
  HelpText<"Skip the specified file or directory. `--exclude` may be set several times">;
def ExplicitPrivatization : Separate<["--"], "explicit-privatization">,
  Visibility<[VisRewritePrivatization]>,
  MetaVarName<"<var>[,<var>]*">,
  HelpText<"Generate OpenMP directives with explicit privatization for the specified variable(s)">;
def ExtensionsEq : Joined<["--"], "extensions=">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<ext>[,<ext>]*">,
  HelpText<"Set a comma-separated list of extensions to format. Defaults to `f,F,for,FOR,f77,F77,ftn,FTN,fpp,FPP,f90,F90,f95,F95,f03,F03,f08,F08,f18,F18`">;
def Extensions : Separate<["--"], "extensions">,
  Visibility<[VisFormatter, VisFormat]>,
  Alias<ExtensionsEq>;
def FixedForm : Flag<["--"], "fixed-form">,
  Visibility<[VisFormatter, VisFormat]>,
  HelpText<"Treat all inputs as fixed-form Fortran">;
def Flops : Flag<["--"], "flops">,
  Visibility<[VisDiagnose]>,
  HelpText<"Perform a floating point operations analysis">;
def ForceNormalize : Flag<["--"], "force-normalize">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  HelpText<"Force normalization of all target scopes">;
def FortranFlags : Separate<["--"], "fortran-flags">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"\"<compilation flags>\"">,
  HelpText<"Add compiler flags to Fortran invocations">;
def FpPrecision : Separate<["--"], "fp-precision">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  MetaVarName<"<strict|precise|fast|relaxed>">,
  Values<"strict,precise,fast,relaxed">,
  HelpText<"Filter the checks by floating point precision (defaults to `relaxed`)">;
def FreeForm : Flag<["--"], "free-form">,
  Visibility<[VisFormatter, VisFormat]>,
  HelpText<"Treat all inputs as free-form Fortran">;
def Godmode : Flag<["--"], "godmode">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Ignore user restrictions">;
def HelpHiddenOption : Flag<["--"], "help-hidden">, EnumName<"HelpHidden">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Print this help message, including hidden options">;
def Help : Flag<["--"], "help">,
  Visibility<!listconcat([VisFormatter], AllSubcommands)>,
  Group<GeneralGroup>,
  HelpText<"Print this help message">;
def Html : Separate<["--"], "html">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<directory>">,
  HelpText<"Output in HTML format to the directory specified by this option">;
def HttpServerEq : Joined<["--"], "http-server=">,
  Visibility<[VisReport]>,
  MetaVarName<"<enabled|disabled|auto>">,
  Values<"enabled,disabled,auto">,
  HelpText<"Enable or disable the HTTP server for the report (defaults to `auto` which only enables if `--html` is not specified)">;
def ShortH : Flag<["-"], "h">,
  Visibility<!listconcat([VisFormatter], AllSubcommands)>,
  Group<GeneralGroup>,
  Alias<Help>;
def InPlace : Flag<["--"], "in-place">,
  Visibility<[VisRewrite]>,
  HelpText<"Apply the modifications to the original file">;
def IncludeCategories : Separate<["--"], "include-categories">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  MetaVarName<"<category>[,<category>]*">,
  HelpText<"Enable the checks that match the specified categories, in addition to those enabled by default">;
def ShortI : Flag<["-"], "i">,
  Visibility<[VisRewrite]>,
  Alias<InPlace>;
def JobsEq : Joined<["--"], "jobs=">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<n>">,
  HelpText<"Set the number of threads to launch (defaults to hardware threads)">;
def Jobs : Separate<["--"], "jobs">,
  Visibility<[VisFormatter, VisFormat]>,
  Alias<JobsEq>;
def Json : Flag<["--"], "json">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Output results in JSON format">;
def ShortJ : JoinedOrSeparate<["-"], "j">,
  Visibility<[VisFormatter, VisFormat]>,
  Alias<JobsEq>;
def Lang : Separate<["--"], "lang">,
  Visibility<[VisCommon, VisChecks, VisDiagnose, VisReport, VisRoi, VisScreening, VisTechnicalDebt]>,
  Group<FilteringGroup>,
  MetaVarName<"<language>">,
  Values<"c,C,c++,C++,fortran,Fortran">,
  HelpText<"Filter the input files by language (C, C++, Fortran)">;
def Length : Separate<["--"], "length">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<uint>">,
  HelpText<"Format a range starting at `--offset` with this length (in bytes)">;
def Level : Separate<["--"], "level">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  MetaVarName<"<L1|1|high|L2|2|medium|L3|3|low>">,
  Values<"1,2,3">,
  HelpText<"Filter the checks by priority level">;
def LinesEq : Joined<["--"], "lines=">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<start_line>:<end_line>">,
  HelpText<"Format a range of lines (1-based)">;
def Lines : Separate<["--"], "lines">,
  Visibility<[VisFormatter, VisFormat]>,
  Alias<LinesEq>;
def ListAvailableCheckers : Flag<["--"], "list-available-checkers">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"List all available defects, recommendations and remarks">;
def ListOptimizingCompilers : Flag<["--"], "list-optimizing-compilers">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"List of supported compilers with optimization report">;
def MemoryAccesses : Flag<["--"], "memory-accesses">,
  Visibility<[VisDiagnose]>,
  HelpText<"Perform an array memory access analysis">;
def MemoryFootprint : Flag<["--"], "memory-footprint">,
  Visibility<[VisDiagnose]>,
  HelpText<"Perform an array memory footprint analysis">;
def MemorySampleReport : Separate<["--"], "memory-sample-report">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Output a JSON report that contains timestamped and labeled samples with the memory consumption of Talvo at different points in its analysis pipeline">;
def NoCheckId : Separate<["--"], "no-check-id">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<id>[,<id>]*">,
  HelpText<"Exclude the checks that match the specified ID(s). When used with the `rewrite` subcommand, it disables the autofixes specified by the given check ID(s). Takes precedence over all other check filters">;
def NoEllipsis : Flag<["--"], "no-ellipsis">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Disable ellipsis of long names">;
def NoWarnings : Flag<["--"], "no-warnings">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Disable warning messages">;
def Offset : Separate<["--"], "offset">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<uint>">,
  HelpText<"Format a range starting at this byte offset. If no `--length` is specified, Talvo will format until the end of the file. Multiple ranges can be formatted by specifying several `--offset` and `--length` pairs">;
def OnError : Separate<["--"], "on-error">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<skip|force>">,
  Values<"skip,force">,
  HelpText<"Set the behaviour when encountering syntax errors. With `skip`, Talvo will not format anything. With `force` Talvo will enable all rules and ignore parsing errors (defaults to `skip`). Note that using `force` may break the code and result in compilation errors">;
def OnlyCategories : Separate<["--"], "only-categories">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  MetaVarName<"<category>[,<category>]*">,
  HelpText<"Enable the checks that match the specified categories only">;
def OnlyOptim : Flag<["--"], "only-optim">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  Alias<OnlyCategories>,
  AliasArgs<["scalar,control,memory,vector,multi,offload,other"]>,
  HelpText<"Enable only optimization checks">;
def OnlyQuality : Flag<["--"], "only-quality">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  Alias<OnlyCategories>,
  AliasArgs<["modern,correctness,security"]>,
  HelpText<"Enable only quality checks">;
def Openmp : Separate<["--"], "openmp">,
  Visibility<[VisDiagnose]>,
  MetaVarName<"<multi|offload>">,
  Values<"multi,offload">,
  HelpText<"Show the OpenMP scope of the variables in the input(s). `multi` is for CPU multithreading and `offload` is for GPU offloading (defaults to `multi`)">;
def OutDir : Separate<["--"], "out-dir">,
  Visibility<[VisReport]>,
  Flags<[HelpHidden]>,
  MetaVarName<"<dir>">,
  HelpText<"Write the HTML report to this directory. The directory must not already exist. When not specified, uses a temporary directory that is deleted after finishing if the HTTP server is enabled">;
def OutFile : Separate<["--"], "out-file">,
  Visibility<[VisFormatter, VisFormat, VisRewrite]>,
  MetaVarName<"<file>">,
  HelpText<"Apply the modifications in a new output file">;
def ShortO : Separate<["-"], "o">,
  Visibility<[VisFormatter, VisFormat, VisRewrite]>,
  Alias<OutFile>;
def PruneDb : Separate<["--"], "prune-db">,
  Visibility<[VisDiagnose]>,
  MetaVarName<"keepN">,
  HelpText<"Prune the database, keeping only the results from the last `keepN` executions">;
def ShortP : Separate<["-"], "p">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  Alias<CompileCommands>;
def Sarif : Flag<["--"], "sarif">,
  Visibility<[VisChecks]>,
  HelpText<"Output results in SARIF format">;
def SastEq : Joined<["--"], "sast=">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  MetaVarName<"cwe">,
  HelpText<"Report security issues, recommendations and other actionable items relevant to the specified security catalog">;
def Sast : Flag<["--"], "sast">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  Alias<SastEq>,
  AliasArgs<["cwe"]>;
def ShowCompilerOutput : Flag<["--"], "show-compiler-output">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Show the messages the compiler emitted during analysis">;
def ShowFailuresEq : Joined<["--"], "show-failures=">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<none|all>">,
  Values<"all,none">,
  HelpText<"Enable or disable error messages (defaults to `none`). `--show-failures=` is particularly useful to investigate files that could not be analyzed (e.g., compilation errors)">;
def ShowFailures : Flag<["--"], "show-failures">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  Alias<ShowFailuresEq>,
  AliasArgs<["all"]>;
def ShowMessages : Flag<["--"], "show-messages">,
  Visibility<[VisDiagnose]>,
  HelpText<"Print the vectorization messages reported by the compilers">;
def ShowProgressEq : CommaJoined<["--"], "show-progress=">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<none|files|functions|dependencies|module-parsing|all>[,...]">,
  Values<"none,files,functions,dependencies,module-parsing,all">,
  HelpText<"Show how the analysis progresses by printing a message for each input file, function or external dependencies. It is enabled by default to `dependencies`. Use `none` to disable it. Add `module-parsing` to see files parsed to build the Fortran module dependency graph. In case of multiple options, the last one takes precedence">;
def ShowProgress : Flag<["--"], "show-progress">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  Alias<ShowProgressEq>,
  AliasArgs<["dependencies"]>;
def SingleLoop : Flag<["--"], "single-loop">,
  Visibility<[VisCommon, VisChecks, VisDiagnose, VisReport, VisRoi, VisScreening, VisTechnicalDebt]>,
  Group<FilteringGroup>,
  HelpText<"Report the results on the specific input loop(s) and not on any of its inner loops">;
def Stats : Flag<["--"], "stats">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  HelpText<"Enable LLVM statistics">;
def StopOnError : Flag<["--"], "stop-on-error">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  HelpText<"Stop after the first compilation error is found">;
def StyleEq : Joined<["--"], "style=">,
  Visibility<[VisFormatter, VisFormat]>,
  MetaVarName<"<string>">,
  HelpText<"Set coding style. `string` is a JSON-like string `\"{key: value, ...}\"` that overrides specific parameters of the configuration file">;
def Style : Separate<["--"], "style">,
  Visibility<[VisFormatter, VisFormat]>,
  Alias<StyleEq>;
def Summary : Flag<["--"], "summary">,
  Visibility<[VisDiagnose]>,
  HelpText<"Perform a high-level pattern and opportunity analysis over the loops of the given input(s)">;
def Support : Flag<["--"], "support">,
  Visibility<[VisDiagnose]>,
  HelpText<"Report support for the target Code at different levels of Talvo's pipeline">;
def TargetArch : Separate<["--"], "target-arch">,
  Visibility<CheckFilterSubcommands>,
  Group<FilteringGroup>,
  MetaVarName<"<arch>">,
  Values<"cpu,gpu,mcu">,
  HelpText<"Filter the checks by target architecture">;
def Temporary : Separate<["--"], "temporary">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  MetaVarName<"<path>[:<function>]:<line>[:<column>]:<var>">,
  HelpText<"Set a variable that will be considered a temporary">;
def TestEq : CommaJoined<["--"], "test=">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  Alias<DebugEq>,
  HelpText<"Enable specific debug and dump it to stdout">;
def Testable : Flag<["--"], "testable">,
  Visibility<[VisDeveloper, VisFormatter]>,
  Group<GeneralGroup>,
  Flags<[HelpHidden]>,
  HelpText<"Make the Talvo output more test-friendly (e.g., by removing non-deterministic elements like timers)">;
def Variant : Separate<["--"], "variant">,
  Visibility<[VisRewrite]>,
  MetaVarName<"<variant1>[,<variant2>]*">,
  Values<"omp-for,omp-for+simd,omp-taskloop,omp-tasking,omp-taskwait,native,omp,gnu,intel,llvm,acc,omp-teams,omp-teams+simd,omp-no-teams,explicit-save,split">,
  HelpText<"Pick the variant of an AutoFix rewrite: for multithreading `omp-for` (the default), `omp-for+simd`, `omp-taskloop`, `omp-tasking` and `native`; for offloading `omp-teams` (the default), `omp-teams+simd`, `omp-no-teams`, `acc` and `native`; for vectorization `omp` (the default), `gnu`, `intel` and `llvm`; for a variable initialised in its declaration `split` (the default) and `explicit-save`. `omp-taskwait` is a deprecated name of `omp-tasking`">;
def Verbose : Flag<["--"], "verbose">,
  Visibility<[VisFormatter, VisCommon, VisChecks, VisDiagnose, VisFormat, VisReport, VisRoi, VisScreening, VisTechnicalDebt]>,
  Group<GeneralGroup>,
  HelpText<"Enable the verbose mode">;
def VerifyEq : CommaJoined<["--"], "verify=">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  HelpText<"Verify the specified Zenquill modules">;
def Verify : Flag<["--"], "verify">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  Alias<VerifyEq>;
def Version : Flag<["--"], "version">,
  Visibility<!listconcat([VisFormatter], AllSubcommands)>,
  Group<GeneralGroup>,
  HelpText<"Print the version string">;
def ViewKernels : Flag<["--"], "view-kernels">,
  Visibility<[VisDev]>,
  Flags<[HelpHidden]>,
  HelpText<"Visualize the kernel graph">;
def ShortV : Flag<["-"], "v">,
  Visibility<!listconcat([VisFormatter], AllSubcommands)>,
  Group<GeneralGroup>,
  Alias<Version>;
def WithDocs : Flag<["--"], "with-docs">,
  Visibility<[VisFormatter, VisFormat]>,
  HelpText<"Add documentation comments for each option when dumping the configuration">;
def ShortW : Flag<["-"], "w">,
  Visibility<AllButFormat>,
  Group<GeneralGroup>,
  Alias<NoWarnings>;
