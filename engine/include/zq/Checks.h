/* Check identifiers, check tags and the checks-visit configuration. */
#ifndef ZQ_CHECKS_H
#define ZQ_CHECKS_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueCheckIDList ZQOpaqueCheckIDList;
typedef struct ZQOpaqueCheckTagList ZQOpaqueCheckTagList;
typedef struct ZQOpaqueChecksVisitConfig ZQOpaqueChecksVisitConfig;

/* The checks-visit configuration: one per run, passed to every visit. */
ZQ_API ZQOpaqueChecksVisitConfig *libzq_ChecksVisitConfig_create(void);
ZQ_API void libzq_ChecksVisitConfig_dispose(ZQOpaqueChecksVisitConfig *c);
/* Checks produced afterwards that the list names are dropped... */
ZQ_API void libzq_ChecksVisitConfig_suppress(ZQOpaqueChecksVisitConfig *c,
                                             ZQOpaqueCheckIDList *ids);
/* ...unless a later exemption names them. */
ZQ_API void libzq_ChecksVisitConfig_doNotSuppress(ZQOpaqueChecksVisitConfig *c,
                                                  ZQOpaqueCheckIDList *ids);

/* Check-identifier lists. */
ZQ_API ZQOpaqueCheckIDList *libzq_CheckIDList_create(const ZQCheckID *ids,
                                                     unsigned count);
ZQ_API unsigned libzq_CheckIDList_size(ZQOpaqueCheckIDList *l);
ZQ_API ZQCheckID libzq_CheckIDList_get(ZQOpaqueCheckIDList *l, unsigned i);
ZQ_API void libzq_CheckIDList_dispose(ZQOpaqueCheckIDList *l);

/* Check identifiers: "ZQRnnn", "ZQDnnn" and "RMKnnn" in any letter case;
 * 0 for any other text. */
ZQ_API ZQCheckID libzq_CheckID_fromStr(const char *text);
/* Static text identifier; null for an unknown identifier. */
ZQ_API const char *libzq_CheckID_getTextID(ZQCheckID id);
ZQ_API ZQOpaqueCheckTagList *libzq_CheckID_getCWEs(ZQCheckID id);
ZQ_API ZQOpaqueCheckTagList *libzq_CheckID_getCategories(ZQCheckID id);
/* Non-zero when the check carries the tag, or any member of a group tag. */
ZQ_API int libzq_CheckID_isTaggedWith(ZQCheckID id, CheckTag tag);
ZQ_API int libzq_CheckID_isDefect(ZQCheckID id);
ZQ_API int libzq_CheckID_isRecommendation(ZQCheckID id);
ZQ_API int libzq_CheckID_isRemark(ZQCheckID id);

/* Non-zero when tag is ancestor or lies below it. */
ZQ_API int libzq_CheckTag_isTagAncestorOfOrEqual(CheckTag ancestor,
                                                 CheckTag tag);

/* Check-tag lists. */
ZQ_API unsigned libzq_CheckTagList_size(ZQOpaqueCheckTagList *l);
ZQ_API CheckTag libzq_CheckTagList_get(ZQOpaqueCheckTagList *l, unsigned i);
ZQ_API void libzq_CheckTagList_dispose(ZQOpaqueCheckTagList *l);

ZQ_END_DECLS

#ifdef __cplusplus
/* The check tags that code names. The library numbers the tags; each group
 * head is followed by its members. */
namespace zq::tag {
constexpr CheckTag None = 0;
constexpr CheckTag Hardware = 1;
constexpr CheckTag CPU = 2;
constexpr CheckTag GPU = 3;
constexpr CheckTag MCU = 4;
constexpr CheckTag Category = 5;
constexpr CheckTag Modern = 6;
constexpr CheckTag Scalar = 7;
constexpr CheckTag Control = 8;
constexpr CheckTag Memory = 9;
constexpr CheckTag Vector = 10;
constexpr CheckTag Multi = 11;
constexpr CheckTag Offload = 12;
constexpr CheckTag Correctness = 13;
constexpr CheckTag Security = 14;
constexpr CheckTag Other = 15;
constexpr CheckTag Portability = 16;
constexpr CheckTag ExcludedByDefault = 17;
constexpr CheckTag CWE = 18;
constexpr CheckTag ISO = 49;
constexpr CheckTag SeiCertC = 80;
constexpr CheckTag SeiCertCpp = 103;
constexpr CheckTag Last = 104;
} // namespace zq::tag
#endif

#endif
