/* Code generation and rewrite sets. */
#ifndef ZQ_CODEGEN_H
#define ZQ_CODEGEN_H

#include "zq/Common.h"

/* Turns the analysis of a loop into source edits in three stages: a configuration names the fix
   and its options, a generator built from it produces the code, and a rewrite set collects the
   edits and writes them to a path or a descriptor. Options must be set on the configuration before
   the generator is created, because creation already generates the code. Configuration, generator
   and rewrite set each have their own dispose function. */
ZQ_BEGIN_DECLS

typedef struct ZQOpaqueAnalysis ZQOpaqueAnalysis;
typedef struct ZQOpaqueVariable ZQOpaqueVariable;
typedef struct ZQOpaqueMessageList ZQOpaqueMessageList;
typedef struct ZQOpaqueCodeGenConfig ZQOpaqueCodeGenConfig;
typedef struct ZQOpaqueCodeGenerator ZQOpaqueCodeGenerator;
typedef struct ZQOpaqueRewrites ZQOpaqueRewrites;

/* AutoFixKind */
enum {
  /* These values are not interchangeable with the ZQTechnology codes below. The two agree from 7
     to 11, but OmpSimd is 6 here and 1 there, so converting by cast breaks for the OpenMP kinds. */
  ZQAutoFix_Unknown = 0,
  ZQAutoFix_OmpParallelLoop = 1,
  ZQAutoFix_OmpPrivatizedParallelLoop = 2,
  ZQAutoFix_OmpParallelTasking = 3,
  ZQAutoFix_OmpParallelTaskloop = 4,
  ZQAutoFix_OmpTargetParallelLoop = 5,
  ZQAutoFix_OmpSimd = 6,
  ZQAutoFix_AccParallelLoop = 7,
  ZQAutoFix_NativeParallel = 8,
  ZQAutoFix_ClangLoopVectorize = 9,
  ZQAutoFix_GnuIvdep = 10,
  ZQAutoFix_IntelIvdep = 11,
  ZQAutoFix_LoopInterchange = 12,
  ZQAutoFix_InsertImplicitNone = 13,
  ZQAutoFix_InsertArgumentIntent = 14,
  ZQAutoFix_AdjustUseExprs = 15,
  ZQAutoFix_AddExplicitSave = 16,
  ZQAutoFix_SplitVariableInitialization = 17
};

/* Technology codes of Scope_isCurrentParallelizationCompatibleWithTechnology. */
enum {
  ZQTechnology_OmpSimd = 1,
  ZQTechnology_OmpParallelLoop = 2,
  ZQTechnology_OmpParallelTaskloop = 3,
  ZQTechnology_OmpParallelTasking = 4,
  ZQTechnology_OmpTargetTeams = 5,
  ZQTechnology_OmpTarget = 6,
  ZQTechnology_AccParallelLoop = 7,
  ZQTechnology_NativeParallel = 8,
  ZQTechnology_ClangLoopVectorize = 9,
  ZQTechnology_GnuIvdep = 10,
  ZQTechnology_IntelIvdep = 11
};

/* Candidate codes of ScopeInsight_isCandidateToAutoParallelize. */
enum {
  ZQCandidate_None = 0,
  ZQCandidate_Simd = 1,
  ZQCandidate_Multithreading = 2,
  ZQCandidate_Offloading = 4
};

/* Bits of CodeGenerator_getIncompleteActions. */
enum {
  /* Separate bits, so a result of 3 means both actions are open. The description function takes
     one bit, so split the mask and ask for each set bit in turn. */
  ZQIncomplete_LiteralArguments = 1,
  ZQIncomplete_ArrayRanges = 2
};

/* Bits of ScopeInsight_getSIMDAttributes. */
enum {
  /* Flags and two-bit fields share one word: mask a cost, then shift it down by 4 or 6. For 0x121,
     Innermost and Vectorizable are set, and (0x121 & 0x30) >> 4 gives 2 for the first cost. */
  ZQSimd_Innermost = 0x1,
  ZQSimd_CostMask1 = 0x30,
  ZQSimd_CostMask2 = 0xC0,
  ZQSimd_Vectorizable = 0x100,
  ZQSimd_VectorizableOuter = 0x200
};

ZQ_API ZQOpaqueCodeGenConfig *libzq_CodeGenConfig_create(ZQOpaqueAnalysis *a, int autoFixKind);
ZQ_API void libzq_CodeGenConfig_disableComments(ZQOpaqueCodeGenConfig *c);
ZQ_API void libzq_CodeGenConfig_setTeams(ZQOpaqueCodeGenConfig *c, int teams);
ZQ_API void libzq_CodeGenConfig_setCompilerDrivenKind(ZQOpaqueCodeGenConfig *c, int compilerKind);
/* The configuration copies what it needs of the variable. */
ZQ_API void libzq_CodeGenConfig_addReductionVar(ZQOpaqueCodeGenConfig *c, ZQOpaqueVariable *v,
                                                int cls);
ZQ_API void libzq_CodeGenConfig_dispose(ZQOpaqueCodeGenConfig *c);

/* Generates the code at creation. */
ZQ_API ZQOpaqueCodeGenerator *libzq_CodeGenerator_create(ZQOpaqueCodeGenConfig *c);
ZQ_API void libzq_CodeGenerator_dispose(ZQOpaqueCodeGenerator *g);
ZQ_API unsigned libzq_CodeGenerator_getNumberOfRewrites(ZQOpaqueCodeGenerator *g);
/* The edits land in a set the caller made beforehand with libzq_Rewrites_create. */
ZQ_API void libzq_CodeGenerator_dump(ZQOpaqueCodeGenerator *g, ZQOpaqueRewrites *set);
ZQ_API ZQOpaqueMessageList *libzq_CodeGenerator_getMessages(ZQOpaqueCodeGenerator *g);
ZQ_API int libzq_CodeGenerator_getMiniumSoftwareVersionRequired(ZQOpaqueCodeGenerator *g);
ZQ_API int libzq_CodeGenerator_getIncompleteActions(ZQOpaqueCodeGenerator *g);
ZQ_API const char *libzq_CodeGenerator_getIncompleteActionDescription(int actionBit);

/* Rewrite sets: edits (file, offset, length, text) by normalised absolute path. */
ZQ_API ZQOpaqueRewrites *libzq_Rewrites_create(void);
ZQ_API void libzq_Rewrites_dispose(ZQOpaqueRewrites *set);
ZQ_API unsigned libzq_Rewrites_size(ZQOpaqueRewrites *set, const char *path);
/* 0 = success. */
ZQ_API int libzq_Rewrites_write(ZQOpaqueRewrites *set, const char *inPath, const char *outPath);
ZQ_API int libzq_Rewrites_writeToFD(ZQOpaqueRewrites *set, const char *inPath, int fd);
/* Line and column are read and overwritten in place, so keep a copy if the position before the
   edits is still needed. */
ZQ_API void libzq_Rewrites_adjustPositionAfterChanges(ZQOpaqueRewrites *set, const char *path,
                                                      unsigned *line, unsigned *column);

ZQ_END_DECLS

#endif
