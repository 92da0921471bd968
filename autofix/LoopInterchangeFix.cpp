/*
 * Attempts a loop interchange for the checks of a visit and records the outcomes. visitCheck hands
 * each check to generateLoopInterchangeReport, which screens it, runs the library's code generator
 * and dumps the rewrites into the result set. The visitor's fixedPositions spans the visit, so a
 * position taken by one check blocks later ones.
 */
#include "autofix/LoopInterchangeFix.h"

#include "support/DisplayNames.h"
#include "support/StackTraceEntry.h"

namespace talvo {

namespace {

constexpr ZQCheckID InterchangeCheck = 35;

std::optional<FilePosition> contextPosition(ZQOpaquePosition *Position) {
  return makeFilePosition(
      EngineHandle<ZQOpaquePosition>(Position, libzq_Position_dispose), "");
}

} // namespace

std::optional<LoopInterchangeReport>
generateLoopInterchangeReport(ZQOpaqueCheck *Check, ZQOpaqueRewrites *Rewrites,
                              FixedPositions &Fixed, bool DisableComments,
                              bool Verbose) {
  if (libzq_Check_getID(Check) != InterchangeCheck)
    return std::nullopt;
  zq::TalvoStackTraceEntry Entry(zq::StackTraceEntryKind::ApplyingAutoFix,
                                 getCheckTextId(InterchangeCheck));
  EngineHandle<ZQOpaqueCodeGenConfig> Config(
      libzq_Check_getAutoFix(Check, static_cast<int>(AutoFixKind::Unknown)),
      libzq_CodeGenConfig_dispose);
  if (!Config)
    return std::nullopt;
  // The generator is created from this config, so the setting must be made first.
  if (DisableComments)
    libzq_CodeGenConfig_disableComments(Config.get());
  // Registering after the config test means a check without a fix does not take the position.
  // Registering before generation means an attempt that yields no rewrites still holds it.
  if (!registerFixPosition(Check, Fixed))
    return std::nullopt;
  EngineHandle<ZQOpaqueCodeGenerator> Generator(
      libzq_CodeGenerator_create(Config.get()), libzq_CodeGenerator_dispose);
  LoopInterchangeReport Report;
  if (ZQOpaqueCheckAutoFixContext *Context = libzq_Check_getAutoFixContext(Check)) {
    Report.location =
        contextPosition(libzq_CheckAutoFixContext_getOuterLoopPosition(Context));
    Report.innerLoopLocation =
        contextPosition(libzq_CheckAutoFixContext_getInnerLoopPosition(Context));
  }
  // Success needs at least one rewrite. With none, or with no generator, nothing is dumped but a
  // report is still returned.
  if (Generator && libzq_CodeGenerator_getNumberOfRewrites(Generator.get()) != 0) {
    Report.codegenSuccess = true;
    libzq_CodeGenerator_dump(Generator.get(), Rewrites);
  }
  if (Verbose && Generator) {
    EngineHandle<ZQOpaqueMessageList> List(
        libzq_CodeGenerator_getMessages(Generator.get()), libzq_MessageList_dispose);
    std::vector<EngineMessage> Messages = collectEngineMessages(List.get());
    // A failed attempt keeps only what the warning filter lets through, a successful one the whole
    // list, so codegenSuccess must be settled before this point.
    if (!Report.codegenSuccess)
      Messages = filterEngineMessages(Messages, MessageSeverity::Warning);
    Report.messages = std::move(Messages);
  }
  return Report;
}

VisitResult LoopInterchangeVisitor::visitCheck(ZQOpaqueCheck *&Check) {
  if (auto Report = generateLoopInterchangeReport(
          Check, results->rewrites.get(), fixedPositions,
          rewriteRequest.CommentsDisabled, rewriteRequest.Verbose))
    results->addReport(*Report);
  return VisitResult::Continue;
}

} // namespace talvo
