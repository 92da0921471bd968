/* Shared definitions of the libzq C interface. */
#ifndef ZQ_COMMON_H
#define ZQ_COMMON_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZQ_API __attribute__((visibility("default")))
#else
#define ZQ_API
#endif

#ifdef __cplusplus
#define ZQ_BEGIN_DECLS extern "C" {
#define ZQ_END_DECLS }
#else
#define ZQ_BEGIN_DECLS
#define ZQ_END_DECLS
#endif

/* Check identifiers (1 to 87, 0 = none) and check tags (1 to 104, 0 = none). */
typedef uint32_t ZQCheckID;
typedef uint32_t CheckTag;

#endif
