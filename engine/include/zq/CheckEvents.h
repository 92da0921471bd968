/* Checks found by a visit: positions, related code, legacy constructs, AutoFix context. */
#ifndef ZQ_CHECKEVENTS_H
#define ZQ_CHECKEVENTS_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueString ZQOpaqueString;
typedef struct ZQOpaquePosition ZQOpaquePosition;
typedef struct ZQOpaquePositionList ZQOpaquePositionList;
typedef struct ZQOpaqueVariableList ZQOpaqueVariableList;
typedef struct ZQOpaqueCodeGenConfig ZQOpaqueCodeGenConfig;
typedef struct ZQOpaqueCheck ZQOpaqueCheck;
typedef struct ZQOpaqueCheckRelatedCode ZQOpaqueCheckRelatedCode;
typedef struct ZQOpaqueCheckRelatedCodeItem ZQOpaqueCheckRelatedCodeItem;
typedef struct ZQOpaqueCheckLegacyConstruct ZQOpaqueCheckLegacyConstruct;
typedef struct ZQOpaqueCheckAutoFixContext ZQOpaqueCheckAutoFixContext;
typedef struct ZQOpaqueCheckIDList ZQOpaqueCheckIDList;
typedef struct ZQOpaqueDirective ZQOpaqueDirective;
typedef struct ZQOpaqueTalvoDirective ZQOpaqueTalvoDirective;

/* FloatingPointPrecision levels of Check_supportsFPPrecisionLevel. */
enum {
  ZQFPPrecision_Strict = 0,
  ZQFPPrecision_Precise = 1,
  ZQFPPrecision_Fast = 2,
  ZQFPPrecision_Relaxed = 3
};

ZQ_API ZQCheckID libzq_Check_getID(ZQOpaqueCheck *c);
/* Owned; the primary position first. */
ZQ_API ZQOpaquePositionList *libzq_Check_getPositions(ZQOpaqueCheck *c);
ZQ_API ZQOpaqueString *libzq_Check_getSuggestion(ZQOpaqueCheck *c);
ZQ_API unsigned libzq_Check_getNumRelatedCodes(ZQOpaqueCheck *c);
ZQ_API ZQOpaqueCheckRelatedCode *libzq_Check_getIthRelatedCode(ZQOpaqueCheck *c, unsigned i);
ZQ_API int libzq_Check_isAutoFixable(ZQOpaqueCheck *c, const char *inputPath, int autoFixKind);
/// Why the check's AutoFix of a kind has no rewrite, or null when it has
/// one or the reason is not known. The caller disposes of the string.
ZQ_API ZQOpaqueString *libzq_Check_getAutoFixRefusal(ZQOpaqueCheck *c, int autoFixKind);
ZQ_API ZQOpaqueCheckAutoFixContext *libzq_Check_getAutoFixContext(ZQOpaqueCheck *c);
ZQ_API ZQOpaqueCodeGenConfig *libzq_Check_getAutoFix(ZQOpaqueCheck *c, int autoFixKind);
ZQ_API int libzq_Check_supportsFPPrecisionLevel(ZQOpaqueCheck *c, int level);
ZQ_API unsigned libzq_Check_getNumLegacyConstructs(ZQOpaqueCheck *c);
ZQ_API ZQOpaqueCheckLegacyConstruct *libzq_Check_getIthLegacyConstruct(ZQOpaqueCheck *c,
                                                                       unsigned i);

ZQ_API unsigned libzq_CheckRelatedCode_getNumCodeLines(ZQOpaqueCheckRelatedCode *b);
ZQ_API ZQOpaqueCheckRelatedCodeItem *libzq_CheckRelatedCode_getIthCodeLine(ZQOpaqueCheckRelatedCode *b,
                                                                           unsigned j);
ZQ_API ZQOpaqueString *libzq_CheckRelatedCode_getSubtitle(ZQOpaqueCheckRelatedCode *b);
ZQ_API ZQOpaquePosition *libzq_CheckRelatedCodeItem_getPosition(ZQOpaqueCheckRelatedCodeItem *it);
ZQ_API ZQOpaqueString *libzq_CheckRelatedCodeItem_getTitle(ZQOpaqueCheckRelatedCodeItem *it);

ZQ_API ZQOpaquePosition *libzq_CheckLegacyConstruct_getPosition(ZQOpaqueCheckLegacyConstruct *lc);
ZQ_API int libzq_CheckLegacyConstruct_getOffense(ZQOpaqueCheckLegacyConstruct *lc);
/* Static display name of a legacy construct kind, or null. */
ZQ_API const char *libzq_LegacyFortranConstruct_getName(int offenseKind);

ZQ_API int libzq_CheckAutoFixContext_containsScalarReduction(ZQOpaqueCheckAutoFixContext *x);
ZQ_API int libzq_CheckAutoFixContext_onlyPureDirectivesAllowed(ZQOpaqueCheckAutoFixContext *x);
ZQ_API ZQOpaqueString *libzq_CheckAutoFixContext_getProcedureName(ZQOpaqueCheckAutoFixContext *x);
ZQ_API ZQOpaquePosition *libzq_CheckAutoFixContext_getProcedurePosition(ZQOpaqueCheckAutoFixContext *x);
ZQ_API ZQOpaquePosition *libzq_CheckAutoFixContext_getVariablePosition(ZQOpaqueCheckAutoFixContext *x);
ZQ_API ZQOpaquePosition *libzq_CheckAutoFixContext_getOuterLoopPosition(ZQOpaqueCheckAutoFixContext *x);
ZQ_API ZQOpaquePosition *libzq_CheckAutoFixContext_getInnerLoopPosition(ZQOpaqueCheckAutoFixContext *x);
ZQ_API ZQOpaqueVariableList *libzq_CheckAutoFixContext_getExplicitPrivatizationVars(ZQOpaqueCheckAutoFixContext *x);

/* Directives of the sources. The tool's own are comments:
 *   // talvo-suppress ZQR050, ZQR045     (also in a block comment)
 *   // talvo-unsuppress ZQR050
 * Other directives (pragmas) give null. */
ZQ_API ZQOpaqueTalvoDirective *libzq_Directive_getAsTalvoDirective(ZQOpaqueDirective *d);
/* Owned list: selector 0 = the checks to suppress, 1 = the checks exempted
 * from suppression. */
ZQ_API ZQOpaqueCheckIDList *libzq_TalvoDirective_getSuppressChecks(ZQOpaqueTalvoDirective *t,
                                                                   int selector);
ZQ_API void libzq_TalvoDirective_dispose(ZQOpaqueTalvoDirective *t);

ZQ_END_DECLS

#endif
