/*
 * Directives update the shared checks-visit configuration on their way inward, while a check the
 * library does not confirm for the configured precision level ends here with Continue.
 */
#include "visitors/DirectiveFilters.h"

namespace talvo {

VisitResult TalvoSuppressPragmaFilter::visitDirective(ZQOpaqueDirective *&D) {
  EngineHandle<ZQOpaqueTalvoDirective> Directive(
      libzq_Directive_getAsTalvoDirective(D), libzq_TalvoDirective_dispose);
  // Null for a directive that is not one of the tool's own; the configuration then stays as it is.
  if (Directive) {
    EngineHandle<ZQOpaqueCheckIDList> Suppressed(
        libzq_TalvoDirective_getSuppressChecks(Directive.get(), 0),
        libzq_CheckIDList_dispose);
    libzq_ChecksVisitConfig_suppress(configuration->get(), Suppressed.get());
    EngineHandle<ZQOpaqueCheckIDList> Exempted(
        libzq_TalvoDirective_getSuppressChecks(Directive.get(), 1),
        libzq_CheckIDList_dispose);
    libzq_ChecksVisitConfig_doNotSuppress(configuration->get(), Exempted.get());
  }
  return inner->visitDirective(D);
}

VisitResult FloatingPointPrecisionLevelFilter::visitCheck(ZQOpaqueCheck *&C) {
  if (libzq_Check_supportsFPPrecisionLevel(C, level) == 0)
    return VisitResult::Continue;
  return inner->visitCheck(C);
}

} // namespace talvo
