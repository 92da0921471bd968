/*
 * Turns one check into the text lines of its AutoFix menu. The check's identifier selects a list
 * of variants, and each variant yields a heading followed by either a rewrite command or an
 * unavailable line; the result tells whether at least one command was written. A variant's
 * comma-separated words serve twice: parsed into kinds they ask the library whether the rewrite
 * applies to an input file, and as text they become the Variant option of the command. Commands
 * are printed from the run's own arguments, so the availability test, which fails when the context
 * has no tool, has to come before the tool is dereferenced.
 */
#include "results/AutoFixLines.h"

#include "cli/Tool.h"
#include "compilers/TargetCompilerCache.h"
#include "results/CheckRecord.h"
#include "support/DisplayNames.h"
#include "support/EngineEnums.h"
#include "support/EngineStrings.h"

#include "zq/zq.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringExtras.h"

using namespace llvm;

namespace talvo {

namespace {

// A family is attached to each vectorization variant and computed for each target compiler; the
// two are compared to decide whether the variant is shown. No compiler kind maps to OpenMP, which
// is handled separately because it is offered for every compiler.
enum class PragmaFamily { Other = 0, OpenMP = 1, LLVM = 3, GNU = 4, Intel = 5 };

// The heading is printed as it stands. The words must come from the table in parseAutoFixKinds,
// since a word missing there is skipped and would no longer be tested for availability.
struct AutoFixVariant {
  std::string heading;
  std::string variantWords;
};

using Variants = SmallVector<AutoFixVariant, 5>;

constexpr StringLiteral Unavailable = "<< AutoFix unavailable >>";

// Works on the numeric value of the kind, so renumbering SupportedCompilerKind means changing
// these cases too. A value outside the listed ranges, such as 6 or 16, gives Other.
PragmaFamily getPragmaFamily(SupportedCompilerKind Kind) {
  switch (static_cast<int>(Kind)) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
    return PragmaFamily::LLVM;
  case 7:
  case 8:
  case 9:
    return PragmaFamily::GNU;
  case 10:
  case 11:
  case 12:
  case 13:
  case 14:
  case 15:
    return PragmaFamily::Intel;
  default:
    return PragmaFamily::Other;
  }
}

// Splits at commas and looks each part up by exact, case-sensitive match, so "gnu,intel" gives
// GnuIvdep and then IntelIvdep, while a space after the comma would lose the second word. Unknown
// parts are dropped without notice. The order is kept and repeats are not removed.
SmallVector<AutoFixKind, 2> parseAutoFixKinds(StringRef Text) {
  // Two words may share a kind, as "omp-tasking" and "omp-taskwait" do.
  static const std::pair<StringRef, AutoFixKind> Words[] = {
      {"omp-for", AutoFixKind::OmpParallelLoop},
      {"omp-for-priv", AutoFixKind::OmpPrivatizedParallelLoop},
      {"omp-tasking", AutoFixKind::OmpParallelTasking},
      {"omp-taskwait", AutoFixKind::OmpParallelTasking},
      {"omp-taskloop", AutoFixKind::OmpParallelTaskloop},
      {"omp-teams", AutoFixKind::OmpTargetParallelLoop},
      {"omp", AutoFixKind::OmpSimd},
      {"acc", AutoFixKind::AccParallelLoop},
      {"native", AutoFixKind::NativeParallel},
      {"llvm", AutoFixKind::ClangLoopVectorize},
      {"gnu", AutoFixKind::GnuIvdep},
      {"intel", AutoFixKind::IntelIvdep},
      {"explicit-save", AutoFixKind::AddExplicitSave},
      {"split", AutoFixKind::SplitVariableInitialization}};
  SmallVector<AutoFixKind, 2> Kinds;
  if (Text.empty())
    return Kinds;
  SmallVector<StringRef, 2> Parts;
  Text.split(Parts, ',');
  for (StringRef Part : Parts)
    for (const auto &[Word, Kind] : Words)
      if (Part == Word) {
        Kinds.push_back(Kind);
        break;
      }
  return Kinds;
}

// One input file that accepts the rewrite is enough. With no input files the answer is false.
bool isFixableInSomeInput(ZQOpaqueCheck *Check,
                          const CheckRecordContext &Context, AutoFixKind Kind) {
  // Without the run's command line there is no command to offer.
  if (!Context.tool)
    return false;
  return any_of(Context.inputFiles, [&](const std::string &Path) {
    return libzq_Check_isAutoFixable(Check, Path.c_str(),
                                     static_cast<int>(Kind)) != 0;
  });
}

// Every kind of the variant has to be fixable, but not necessarily in the same file: for
// "omp-teams,acc" one input may accept the first kind and another input the second.
bool isVariantAvailable(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                        StringRef VariantWords) {
  // Words that name no kind would pass all_of, which is true for an empty list; this test stops
  // them when there is no input file.
  if (Context.inputFiles.empty())
    return false;
  return all_of(parseAutoFixKinds(VariantWords), [&](AutoFixKind Kind) {
    return isFixableInSomeInput(Check, Context, Kind);
  });
}

// Gives nothing when the check has no position list or an empty one. Both the list and the
// position taken from it are owned here and disposed on return, after the FilePosition has been
// made.
std::optional<FilePosition> firstPosition(ZQOpaqueCheck *Check) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  if (!List || libzq_PositionList_size(List.get()) == 0)
    return std::nullopt;
  EngineHandle<ZQOpaquePosition> First(libzq_PositionList_get(List.get(), 0),
                                       libzq_Position_dispose);
  return makeFilePositionFromPointer(&First, "");
}

// Takes ownership of Position: the handle disposes it on return, so a caller must pass a position
// it owns and not use it again.
std::optional<FilePosition> positionOf(ZQOpaquePosition *Position,
                                       StringRef FunctionName) {
  std::optional<EngineHandle<ZQOpaquePosition>> Handle;
  Handle.emplace(Position, libzq_Position_dispose);
  return makeFilePosition(Handle, FunctionName);
}

std::string lowerCaseTextId(ZQOpaqueCheck *Check) {
  return getCheckTextId(libzq_Check_getID(Check)).lower();
}

// Filter over the options of the current run when its command line is repeated. The run's inputs
// and its check selection are left out, since the rewrite command brings its own CheckId among the
// extra options and is given the position of one check.
bool keepsUserOption(void *, OptionID ID) {
  return ID != OptionID::Input && !optionMatches(ID, OptionID::CheckId);
}

// Starts the line with Indentation spaces and prints the command after them. The tool must have
// been tested by the caller, as a reference cannot express that it is absent.
void appendAutoFixVariant(const Tool &TheTool, ArrayRef<ExtraOption> Extras,
                          const std::optional<FilePosition> &Position,
                          SmallVectorImpl<std::string> &Lines,
                          unsigned Indentation, int PositionForm) {
  std::string Line(Indentation, ' ');
  raw_string_ostream OS(Line);
  TheTool.arguments.printCommandLine(OS, Subcommand::Rewrite, Extras, Position,
                                     keepsUserOption, nullptr, PositionForm);
  Lines.push_back(std::move(Line));
}

/// The menu's unavailable line, followed by what the library said of the
/// kinds of the variant that have no rewrite.
void appendAutoFixUnavailable(SmallVectorImpl<std::string> &Lines,
                              ZQOpaqueCheck *Check = nullptr,
                              StringRef VariantWords = "") {
  Lines.push_back(("    " + Unavailable).str());
  // A variant with several kinds can be refused for the same reason more than once. Each distinct
  // text is kept once, so "omp-teams,acc" refused twice with equal words shows a single reason
  // line.
  SmallVector<std::string, 2> Reasons;
  // With the default arguments there are no words, hence no kinds, and only the unavailable line
  // is added.
  for (AutoFixKind Kind : parseAutoFixKinds(VariantWords)) {
    std::optional<std::string> Why =
        Check ? takeEngineString(libzq_Check_getAutoFixRefusal(Check, static_cast<int>(Kind)))
              : std::nullopt;
    if (Why && !Why->empty() && !is_contained(Reasons, *Why))
      Reasons.push_back(*Why);
  }
  for (const std::string &Why : Reasons)
    Lines.push_back("      Reason: " + Why);
}

// Joins the names with commas and no spaces, the form in which they go into the command's option.
// An empty result means that there is no context or no variable; a variable without a name still
// contributes, so two variables of which the second is nameless give "a,<unknown>".
std::string explicitPrivatizationNames(ZQOpaqueCheckAutoFixContext *Context) {
  EngineHandle<ZQOpaqueVariableList> List(
      Context ? libzq_CheckAutoFixContext_getExplicitPrivatizationVars(Context)
              : nullptr,
      libzq_VariableList_dispose);
  SmallVector<std::string, 4> Names;
  unsigned Size = List ? libzq_VariableList_size(List.get()) : 0;
  for (unsigned I = 0; I < Size; ++I) {
    EngineHandle<ZQOpaqueVariable> Variable(
        libzq_VariableList_get(List.get(), I), libzq_Variable_dispose);
    EngineHandle<ZQOpaqueIdentifer> Name(
        Variable ? libzq_Variable_getName(Variable.get()) : nullptr,
        libzq_Identifier_dispose);
    std::optional<std::string> Text;
    if (Name)
      Text = takeEngineString(libzq_Identifier_getName(Name.get()));
    Names.push_back(Text.value_or("<unknown>"));
  }
  return join(Names, ",");
}

// Adds the heading in every case, then a command or the unavailable line with its reasons, and
// returns true only for a command. FixContext is read only for "omp-for-priv" and may be null.
bool addVariantLines(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                     const AutoFixVariant &Variant,
                     const std::optional<FilePosition> &Position,
                     SmallVectorImpl<std::string> &Lines,
                     ZQOpaqueCheckAutoFixContext *FixContext) {
  Lines.push_back(Variant.heading);
  bool Privatized = Variant.variantWords == "omp-for-priv";
  // Explicit privatization needs the variables to privatize: without them
  // the command would be the plain OpenMP 'for' one.
  std::string PrivatizedNames =
      Privatized ? explicitPrivatizationNames(FixContext) : std::string();
  // Tested before the privatized names, so that a refusal by the library is reported in its own
  // words rather than with the fixed reason below.
  if (!isVariantAvailable(Check, Context, Variant.variantWords)) {
    appendAutoFixUnavailable(Lines, Check, Variant.variantWords);
    return false;
  }
  if (Privatized && PrivatizedNames.empty()) {
    // Called without the check because the library accepted this variant; the reason comes from
    // the line added next.
    appendAutoFixUnavailable(Lines);
    Lines.push_back("      Reason: the loop reduces no scalar variable that a private copy "
                    "per thread could take");
    return false;
  }
  // "omp-for-priv" is a word of this menu only. Its command says "omp-for" and is told apart by
  // the ExplicitPrivatization option, which carries the variable names.
  SmallVector<ExtraOption, 4> Extras = {
      {OptionID::CheckId, lowerCaseTextId(Check)},
      {OptionID::Variant, Privatized ? "omp-for" : Variant.variantWords},
      {OptionID::InPlace, std::nullopt}};
  if (Privatized)
    Extras.push_back({OptionID::ExplicitPrivatization, PrivatizedNames});
  // The tool is set here: each variant in the lists below names at least one known kind, and such
  // a kind is not available without a tool.
  appendAutoFixVariant(*Context.tool, Extras, Position, Lines, 4, 1);
  return true;
}

// Inserts at index 1, right after the recommended variant, so List must hold at least one entry.
// For a language that is unset or not Fortran the list stays as it is.
void insertNativeVariant(Variants &List, const CheckRecordContext &Context) {
  if (Context.language == SourceLanguage::Fortran)
    List.insert(List.begin() + 1,
                {"* Using Fortran native 'do concurrent':", "native"});
}

// Writes the variants in list order, all with the check's first position. Multithreading changes
// nothing but the wording of the note on 'pure'.
bool addParallelizationVariants(ZQOpaqueCheck *Check,
                                const CheckRecordContext &Context,
                                const Variants &List,
                                std::optional<std::string> &Suggestion,
                                SmallVectorImpl<std::string> &Lines,
                                bool Multithreading) {
  ZQOpaqueCheckAutoFixContext *FixContext =
      libzq_Check_getAutoFixContext(Check);
  std::optional<FilePosition> Position = firstPosition(Check);
  bool Available = false;
  // The compound assignment evaluates its right side each time, so later variants still get their
  // lines after one was available. A short-circuiting "or" would cut the menu off at the first
  // command.
  for (const AutoFixVariant &Variant : List)
    Available |=
        addVariantLines(Check, Context, Variant, Position, Lines, FixContext);
  // The note depends on the check alone and is added even when no variant was available. When
  // readCheckRecord is the caller, the identifiers that lead here already have a suggestion, which
  // the text continues after its semicolon.
  if (FixContext &&
      libzq_CheckAutoFixContext_onlyPureDirectivesAllowed(FixContext)) {
    std::string &Text = Suggestion ? *Suggestion : Suggestion.emplace();
    Text += Multithreading
                ? "; note that 'pure' can restrict OpenMP AutoFixes for "
                  "multithreading, see the documentation for more details"
                : "; note that 'pure' can restrict OpenMP/OpenACC AutoFixes "
                  "for offloading, see the documentation for more details";
  }
  return Available;
}

// Shows only the variants that suit the target compilers, and returns true when one of those shown
// has a command. A variant that is filtered out leaves no heading either.
bool addVectorizationVariants(ZQOpaqueCheck *Check,
                              const CheckRecordContext &Context,
                              SmallVectorImpl<std::string> &Lines) {
  static const std::pair<AutoFixVariant, PragmaFamily> List[] = {
      {{"* Using OpenMP pragmas (recommended):", "omp"}, PragmaFamily::OpenMP},
      {{"* Using GNU pragmas:", "gnu"}, PragmaFamily::GNU},
      {{"* Using Intel pragmas:", "intel"}, PragmaFamily::Intel},
      {{"* Using LLVM compiler pragmas:", "llvm"}, PragmaFamily::LLVM},
      {{"* Using combined pragmas, for example (for GNU and Intel pragmas):",
        "gnu,intel"},
       PragmaFamily::Other}};
  std::optional<FilePosition> Position = firstPosition(Check);
  const TargetCompilerCache *Compilers = Context.compilers;
  // With no known compilers everything is offered, since nothing can be ruled out. Otherwise one
  // compiler of the family suffices: kinds 1 and 7 bring in the LLVM and GNU variants next to
  // OpenMP, but not the Intel one.
  auto IsOffered = [&](PragmaFamily Family) {
    if (!Compilers || Compilers->compilers.empty() ||
        Family == PragmaFamily::OpenMP)
      return true;
    return any_of(Compilers->compilers, [&](const TargetCompilerInfo &Info) {
      return getPragmaFamily(Info.kind) == Family;
    });
  };
  bool Available = false;
  // No AutoFix context is needed, as none of these variants is "omp-for-priv".
  for (const auto &[Variant, Family] : List)
    if (IsOffered(Family))
      Available |=
          addVariantLines(Check, Context, Variant, Position, Lines, nullptr);
  return Available;
}

// Points the commands at the variable's own position from the AutoFix context instead of the
// check's first position. Without a context the commands are printed with no position.
bool addVariableInitializationVariants(ZQOpaqueCheck *Check,
                                       const CheckRecordContext &Context,
                                       SmallVectorImpl<std::string> &Lines) {
  ZQOpaqueCheckAutoFixContext *FixContext =
      libzq_Check_getAutoFixContext(Check);
  std::optional<FilePosition> Position =
      FixContext
          ? positionOf(
                libzq_CheckAutoFixContext_getVariablePosition(FixContext), "")
          : std::nullopt;
  const AutoFixVariant List[] = {
      {"* Split initialization from the declaration:", "split"},
      {"* Add the explicit 'save' attribute:", "explicit-save"}};
  bool Available = false;
  for (const AutoFixVariant &Variant : List) {
    Lines.push_back(Variant.heading);
    SmallVector<AutoFixKind, 2> Kinds = parseAutoFixKinds(Variant.variantWords);
    // Testing the first kind is enough because each of the two variants is a single word with a
    // single kind.
    if (Kinds.empty() || !isFixableInSomeInput(Check, Context, Kinds.front())) {
      appendAutoFixUnavailable(Lines);
      continue;
    }
    ExtraOption Extras[] = {{OptionID::CheckId, lowerCaseTextId(Check)},
                            {OptionID::Variant, Variant.variantWords},
                            {OptionID::InPlace, std::nullopt}};
    appendAutoFixVariant(*Context.tool, Extras, Position, Lines, 4, 1);
    Available = true;
  }
  return Available;
}

// Adds exactly one line, without heading or indentation, for checks that have a single rewrite.
// PerProcedure takes the position and name of the procedure from the AutoFix context and prints it
// in form 0; otherwise the check's first position is used in form 1.
bool addProcedureAutoFixVariant(ZQOpaqueCheck *Check,
                                const CheckRecordContext &Context,
                                SmallVectorImpl<std::string> &Lines,
                                bool PerProcedure) {
  std::optional<FilePosition> Position;
  if (PerProcedure) {
    ZQOpaqueCheckAutoFixContext *FixContext =
        libzq_Check_getAutoFixContext(Check);
    std::string Name =
        FixContext ? takeEngineString(
                         libzq_CheckAutoFixContext_getProcedureName(FixContext))
                         .value_or("<unknown>")
                   : "<unknown>";
    if (FixContext)
      Position = positionOf(
          libzq_CheckAutoFixContext_getProcedurePosition(FixContext), Name);
  } else {
    Position = firstPosition(Check);
  }
  // There is no variant to choose, so the library is asked with the Unknown kind and the command
  // has no Variant option.
  if (!isFixableInSomeInput(Check, Context, AutoFixKind::Unknown)) {
    Lines.push_back(Unavailable.str());
    return false;
  }
  ExtraOption Extras[] = {{OptionID::CheckId, lowerCaseTextId(Check)},
                          {OptionID::InPlace, std::nullopt}};
  appendAutoFixVariant(*Context.tool, Extras, Position, Lines, 0,
                       PerProcedure ? 0 : 1);
  return true;
}

} // namespace

namespace {

/// The variants of the reduction checks, after their recommended one.
Variants reductionVariants(std::string RecommendedHeading) {
  return {{std::move(RecommendedHeading), "omp-for"},
          {"* Using OpenMP 'for' with explicit privatization:", "omp-for-priv"},
          {"* Using OpenMP 'tasking':", "omp-tasking"},
          {"* Using OpenMP 'taskloop':", "omp-taskloop"}};
}

} // namespace

// Selects the menu by the numeric check identifier. An identifier without a case adds no lines,
// leaves Suggestion alone and returns false.
bool addAutoFixLines(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                     std::optional<std::string> &Suggestion,
                     SmallVectorImpl<std::string> &Lines) {
  switch (libzq_Check_getID(Check)) {
  case 7:
  case 8:
  case 55:
    return addProcedureAutoFixVariant(Check, Context, Lines, true);
  case 35:
    return addProcedureAutoFixVariant(Check, Context, Lines, false);
  case 44: {
    Variants List = {{"* Using OpenMP 'for' (recommended):", "omp-for"},
                     {"* Using OpenMP 'tasking':", "omp-tasking"},
                     {"* Using OpenMP 'taskloop':", "omp-taskloop"}};
    // For Fortran the order becomes 'for', 'do concurrent', 'tasking', 'taskloop'.
    insertNativeVariant(List, Context);
    return addParallelizationVariants(Check, Context, List, Suggestion, Lines,
                                      true);
  }
  case 45:
    return addParallelizationVariants(
        Check, Context,
        reductionVariants(
            "* Using OpenMP 'for' with built-in reduction (recommended):"),
        Suggestion, Lines, true);
  case 46: {
    ZQOpaqueCheckAutoFixContext *FixContext =
        libzq_Check_getAutoFixContext(Check);
    // Changes only the heading, not the variants. A missing context counts as no scalar reduction
    // and gives "* Using OpenMP 'for' with atomic protection (recommended):".
    bool ScalarReduction =
        FixContext &&
        libzq_CheckAutoFixContext_containsScalarReduction(FixContext);
    std::string Heading =
        std::string("* Using OpenMP 'for' with atomic protection") +
        (ScalarReduction ? ". Scalar reduction variables are implemented "
                           "with built-in reduction"
                         : "") +
        " (recommended):";
    return addParallelizationVariants(
        Check, Context, reductionVariants(Heading), Suggestion, Lines, true);
  }
  case 47:
  case 48:
    return addVectorizationVariants(Check, Context, Lines);
  case 49:
  case 50:
  case 51: {
    Variants List = {{"* Using OpenMP (recommended):", "omp-teams"},
                     {"* Using OpenACC:", "acc"}};
    // C keeps the two apart with preprocessor guards; Fortran cannot.
    if (Context.language != SourceLanguage::Fortran)
      List.push_back({"* Using OpenMP and OpenACC combined:", "omp-teams,acc"});
    // Runs after the combined variant was decided, so Fortran gets OpenMP, 'do concurrent' and
    // OpenACC. An unset language counts as not Fortran and gets the combined variant instead.
    insertNativeVariant(List, Context);
    return addParallelizationVariants(Check, Context, List, Suggestion, Lines,
                                      false);
  }
  case 58:
    return addVariableInitializationVariants(Check, Context, Lines);
  default:
    return false;
  }
}

} // namespace talvo
