/*
 * Turns one check into at most one fix attempt. generateAutoFixReport asks the library for the
 * check's fix, refuses positions already tried and procedures where a clashing fix was tried, then
 * puts the generated rewrites into the caller's set and returns a report. The two position maps in
 * the attempt carry the memory between calls, so the caller must keep them and pass them again for
 * the next check.
 */
#include "autofix/CheckAutoFix.h"

#include "support/DisplayNames.h"
#include "support/StackTraceEntry.h"

namespace talvo {

namespace {

using PositionHandle = EngineHandle<ZQOpaquePosition>;

// Takes over P, which the temporary handle disposes of at the end of the statement; callers must
// not dispose of it themselves.
std::optional<FilePosition> positionOf(ZQOpaquePosition *P) {
  return makeFilePosition(std::optional<PositionHandle>(PositionHandle(P, libzq_Position_dispose)),
                          "");
}

bool isRecorded(const FixedPositions &Fixed, ZQCheckID Id, const FilePosition &Where) {
  auto It = Fixed.find(Id);
  return It != Fixed.end() &&
         llvm::any_of(It->second, [&](const FilePosition &P) { return P.equals(Where); });
}

/// The checks whose fixes edit the same part of a procedure.
llvm::ArrayRef<ZQCheckID> conflictRow(ZQCheckID Check) {
  static const ZQCheckID WithImplicitNone[] = {55};
  static const ZQCheckID WithUseOnly[] = {7};
  // The relation is symmetric: 7 excludes 55 and 55 excludes 7, so whichever comes first blocks
  // the other. Other identifiers get an empty row and never conflict.
  if (Check == 7)
    return WithImplicitNone;
  if (Check == 55)
    return WithUseOnly;
  return {};
}

/// The report's place: the procedure of the fix, or its variable.
template <typename Report> void setLocation(Report &R, ZQOpaqueCheck *Check, ZQCheckID Id) {
  ZQOpaqueCheckAutoFixContext *X = libzq_Check_getAutoFixContext(Check);
  R.location = positionOf(Id == 58 ? libzq_CheckAutoFixContext_getVariablePosition(X)
                                   : libzq_CheckAutoFixContext_getProcedurePosition(X));
  if (!R.location)
    R.location = getFirstFixPosition(Check);
}

} // namespace

std::optional<FilePosition> getFirstFixPosition(ZQOpaqueCheck *Check) {
  EngineHandle<ZQOpaquePositionList> List(libzq_Check_getPositions(Check),
                                          libzq_PositionList_dispose);
  if (!List || libzq_PositionList_size(List.get()) == 0)
    return std::nullopt;
  return positionOf(libzq_PositionList_get(List.get(), 0));
}

std::optional<FilePosition> getFixProcedurePosition(ZQOpaqueCheck *Check) {
  ZQOpaqueCheckAutoFixContext *X = libzq_Check_getAutoFixContext(Check);
  if (!X)
    return std::nullopt;
  return positionOf(libzq_CheckAutoFixContext_getProcedurePosition(X));
}

bool registerFixPosition(ZQOpaqueCheck *Check, FixedPositions &Fixed) {
  std::optional<FilePosition> Where = getFirstFixPosition(Check);
  if (!Where)
    return false;
  ZQCheckID Id = libzq_Check_getID(Check);
  if (isRecorded(Fixed, Id, *Where))
    return false;
  Fixed[Id].push_back(*Where);
  return true;
}

bool conflictingAutoFixChecks(ZQCheckID Check, const std::optional<FilePosition> &Procedure,
                              const FixedPositions &Procedures) {
  if (!Procedure)
    return false;
  for (ZQCheckID Other : conflictRow(Check))
    if (isRecorded(Procedures, Other, *Procedure))
      return true;
  return false;
}

template <typename Report, ZQCheckID CheckId>
std::optional<Report> generateAutoFixReport(ZQOpaqueCheck *Check, AutoFixAttempt &Attempt) {
  if (libzq_Check_getID(Check) != CheckId)
    return std::nullopt;
  zq::TalvoStackTraceEntry Entry(zq::StackTraceEntryKind::ApplyingAutoFix, getCheckTextId(CheckId));
  EngineHandle<ZQOpaqueCodeGenConfig> Config(
      libzq_Check_getAutoFix(Check, static_cast<int>(Attempt.kind.value_or(AutoFixKind::Unknown))),
      libzq_CodeGenConfig_dispose);
  // Tested before the position is registered, so a check without a fix does not use up its
  // position.
  if (!Config)
    return std::nullopt;
  if (Attempt.disableComments)
    libzq_CodeGenConfig_disableComments(Config.get());
  if (!registerFixPosition(Check, Attempt.fixedPositions))
    return std::nullopt;
  // Conflicts are told apart by procedure: two fixes of one procedure's
  // specification part exclude each other, fixes of different procedures
  // do not.
  std::optional<FilePosition> Procedure = getFixProcedurePosition(Check);
  // The answer is taken before this procedure is recorded, and the record is made even when there
  // is a conflict. Example: 7 is tried in procedure P and recorded; 55 in P then finds 7, is
  // itself recorded under 55 and returns empty.
  bool Conflict = conflictingAutoFixChecks(CheckId, Procedure, Attempt.fixedProcedures);
  if (Procedure && !isRecorded(Attempt.fixedProcedures, CheckId, *Procedure))
    Attempt.fixedProcedures[CheckId].push_back(*Procedure);
  if (Conflict)
    return std::nullopt;
  EngineHandle<ZQOpaqueCodeGenerator> Generator(libzq_CodeGenerator_create(Config.get()),
                                                libzq_CodeGenerator_dispose);
  Report R;
  setLocation(R, Check, CheckId);
  // A generator without rewrites still yields a report, with codegenSuccess left unset, so the
  // caller sees the failed attempt.
  if (Generator && libzq_CodeGenerator_getNumberOfRewrites(Generator.get()) != 0) {
    R.codegenSuccess = true;
    libzq_CodeGenerator_dump(Generator.get(), Attempt.rewrites);
  }
  if (Attempt.verbose && Generator) {
    EngineHandle<ZQOpaqueMessageList> List(libzq_CodeGenerator_getMessages(Generator.get()),
                                           libzq_MessageList_dispose);
    std::vector<EngineMessage> Messages = collectEngineMessages(List.get());
    // After a failure the messages go through the Warning filter; after a success the whole list
    // is kept.
    if (!R.codegenSuccess)
      Messages = filterEngineMessages(Messages, MessageSeverity::Warning);
    R.messages.insert(R.messages.end(), Messages.begin(), Messages.end());
  }
  return R;
}

// The template body is visible only here while the header merely declares it, so each pair of
// report and identifier in use needs an instantiation; a missing one shows up as a link error.
template std::optional<InsertImplicitNoneReport>
generateAutoFixReport<InsertImplicitNoneReport, 7>(ZQOpaqueCheck *, AutoFixAttempt &);
template std::optional<ArgumentIntentReport>
generateAutoFixReport<ArgumentIntentReport, 8>(ZQOpaqueCheck *, AutoFixAttempt &);
template std::optional<AdjustUseExprsReport>
generateAutoFixReport<AdjustUseExprsReport, 55>(ZQOpaqueCheck *, AutoFixAttempt &);
template std::optional<VariableInitializationReport>
generateAutoFixReport<VariableInitializationReport, 58>(ZQOpaqueCheck *, AutoFixAttempt &);

} // namespace talvo
