/* Functions, scopes, identifiers, variables, types, analyses and used variables. */
#ifndef ZQ_MODEL_H
#define ZQ_MODEL_H

#include "zq/Common.h"

/* Gives C callers a read-only walk over most of the program model through opaque handles: from a
   function to its scope, from an analysis to its insight, and from an analysed section to its used
   variables, their uses and memory accesses. Kinds and levels come back as plain int, to be read
   against the enumerations here or, for SIMD attributes, candidates and technologies, against
   those in CodeGen.h. Ownership differs between calls: types are owned by the caller, while a
   function's file path is borrowed and ends with the function. */
ZQ_BEGIN_DECLS

typedef struct ZQOpaqueString ZQOpaqueString;
/* Several of these handles are declared in other headers too. Repeating an identical typedef is
   valid in C++ and in C since C11, so the headers can be included together in any order. */
typedef struct ZQOpaquePosition ZQOpaquePosition;
typedef struct ZQOpaqueMessageList ZQOpaqueMessageList;
typedef struct ZQOpaqueFunction ZQOpaqueFunction;
typedef struct ZQOpaqueScope ZQOpaqueScope;
typedef struct ZQOpaqueIdentifer ZQOpaqueIdentifer;
typedef struct ZQOpaqueVariable ZQOpaqueVariable;
typedef struct ZQOpaqueVariableList ZQOpaqueVariableList;
typedef struct ZQOpaqueType ZQOpaqueType;
typedef struct ZQOpaqueDataMember ZQOpaqueDataMember;
typedef struct ZQOpaqueAnalysisConfig ZQOpaqueAnalysisConfig;
typedef struct ZQOpaqueAnalysis ZQOpaqueAnalysis;
typedef struct ZQOpaqueScopeInsight ZQOpaqueScopeInsight;
typedef struct ZQOpaqueAnalyzedSection ZQOpaqueAnalyzedSection;
typedef struct ZQOpaqueUsedVariable ZQOpaqueUsedVariable;
typedef struct ZQOpaqueUsedVariableUse ZQOpaqueUsedVariableUse;
typedef struct ZQOpaqueUsedVariableUseList ZQOpaqueUsedVariableUseList;
typedef struct ZQOpaqueMemoryAccess ZQOpaqueMemoryAccess;
typedef struct ZQOpaqueMemoryFootprint ZQOpaqueMemoryFootprint;

/* ComputePattern of a used variable. */
enum {
  /* Zero is None here, with NotApplicable at the far end as 7. The next enumeration starts the
     other way round, so a test against zero asks a different question in each. */
  ZQComputePattern_None = 0,
  ZQComputePattern_Sequential = 1,
  ZQComputePattern_Forall = 2,
  ZQComputePattern_Reduction = 3,
  ZQComputePattern_Sparse = 4,
  ZQComputePattern_Recurrence = 5,
  ZQComputePattern_LoopCarriedDependencies = 6,
  ZQComputePattern_NotApplicable = 7
};

/* MemoryPattern of a used variable. */
enum {
  /* NotApplicable is 0 and None is 1, so a non-zero value does not yet mean that a pattern was
     found; compare with None as well. */
  ZQMemoryPattern_NotApplicable = 0,
  ZQMemoryPattern_None = 1,
  ZQMemoryPattern_Linear = 2,
  ZQMemoryPattern_RowMajor = 3,
  ZQMemoryPattern_ColMajor = 4,
  ZQMemoryPattern_Other = 5
};

/* AccessPattern of one memory access. */
enum {
  /* Zero is a real answer, Sequential, so this kind cannot be tested as true or false; the value
     for no pattern is 5. */
  ZQAccessPattern_Sequential = 0,
  ZQAccessPattern_Strided = 1,
  ZQAccessPattern_Invariant = 2,
  ZQAccessPattern_Indirect = 3,
  ZQAccessPattern_NonSequential = 4,
  ZQAccessPattern_NotApplicable = 5
};

/* AccessKind of a used variable or a use. */
enum {
  /* An ordered list, not bits: Read | Write would be 6, while ReadWrite is 3, and ReadWrite &
     Write is 0. To ask whether something is written, compare with both ReadWrite and Write, or
     test for 3 and above. */
  ZQAccessKind_NotApplicable = 0,
  ZQAccessKind_None = 1,
  ZQAccessKind_Read = 2,
  ZQAccessKind_ReadWrite = 3,
  ZQAccessKind_Write = 4
};

/* VariableKind: the data layout of a type. */
enum {
  /* Scalar is 0, so zero cannot stand for a missing or invalid type; libzq_Type_isValid answers
     that separately. */
  ZQVariableKind_Scalar = 0,
  ZQVariableKind_Array = 1,
  ZQVariableKind_Dynarray = 2,
  ZQVariableKind_Pointer = 3,
  ZQVariableKind_Derived = 4,
  ZQVariableKind_Other = 5
};

/* Support level of a scope. */
enum {
  /* The levels rise with support, so they can be compared by order. This is a different scale from
     the SupportLevel of CompilerSupport.h, where 2 already means full; here 2 is SourceAndGSA and
     full is 3. */
  ZQScopeSupport_None = 0,
  ZQScopeSupport_Source = 1,
  ZQScopeSupport_SourceAndGSA = 2,
  ZQScopeSupport_Full = 3
};

/* Clause kinds of UsedVariable_getClause. */
enum {
  /* Selectors, not bits: each call asks for the clause of one kind. They also differ from the
     ZQCandidate codes, where multithreading is 2 and offloading 4. */
  ZQClause_OmpMultithreading = 0,
  ZQClause_OmpOffload = 1,
  ZQClause_Acc = 2
};

/* Variables, identifiers, types and data members. */
ZQ_API unsigned libzq_VariableList_size(ZQOpaqueVariableList *l);
ZQ_API ZQOpaqueVariable *libzq_VariableList_get(ZQOpaqueVariableList *l, unsigned i);
ZQ_API void libzq_VariableList_dispose(ZQOpaqueVariableList *l);
/* Getting at the text takes two steps, first the identifier and then its string. To match a known
   name, libzq_Identifier_compareWith is the better choice, since it applies the letter-case rule
   of the source language. */
ZQ_API ZQOpaqueIdentifer *libzq_Variable_getName(ZQOpaqueVariable *v);
/* The type is owned by the caller, so each one obtained needs its own libzq_Type_dispose. */
ZQ_API ZQOpaqueType *libzq_Variable_getType(ZQOpaqueVariable *v);
ZQ_API void libzq_Variable_dispose(ZQOpaqueVariable *v);
ZQ_API ZQOpaqueString *libzq_Identifier_getName(ZQOpaqueIdentifer *id);
/* Case-insensitive for Fortran names, exact for C and C++. */
ZQ_API int libzq_Identifier_compareWith(ZQOpaqueIdentifer *id, const char *name);
ZQ_API void libzq_Identifier_dispose(ZQOpaqueIdentifer *id);
ZQ_API int libzq_Type_isValid(ZQOpaqueType *t);
ZQ_API int libzq_Type_getDatalayoutKind(ZQOpaqueType *t);
ZQ_API void libzq_Type_dispose(ZQOpaqueType *t);
ZQ_API ZQOpaqueIdentifer *libzq_DataMember_getName(ZQOpaqueDataMember *m);
/* Owned, like Variable_getType (types are reference counted). */
ZQ_API ZQOpaqueType *libzq_DataMember_getType(ZQOpaqueDataMember *m);
ZQ_API void libzq_DataMember_dispose(ZQOpaqueDataMember *m);

/* Functions and scopes. */
ZQ_API ZQOpaqueIdentifer *libzq_Function_getName(ZQOpaqueFunction *f);
ZQ_API ZQOpaquePosition *libzq_Function_getPosition(ZQOpaqueFunction *f);
/* The path of the file of the function's position, borrowed from the
 * function (valid while it is); null when the position names no file. */
ZQ_API const char *libzq_Function_getFilePath(ZQOpaqueFunction *f);
ZQ_API ZQOpaqueScope *libzq_Function_getScope(ZQOpaqueFunction *f);
ZQ_API int libzq_Function_isSuccessfullyCompiled(ZQOpaqueFunction *f);
ZQ_API ZQOpaqueScope *libzq_Scope_clone(ZQOpaqueScope *s);
ZQ_API void libzq_Scope_dispose(ZQOpaqueScope *s);
ZQ_API ZQOpaquePosition *libzq_Scope_getBeginPosition(ZQOpaqueScope *s);
ZQ_API ZQOpaquePosition *libzq_Scope_getEndPosition(ZQOpaqueScope *s);
ZQ_API ZQOpaqueIdentifer *libzq_Scope_getFunctionName(ZQOpaqueScope *s);
/* Loop scopes share the handle type of all other scopes, so the compiler cannot catch a wrong one;
   ask this before calling libzq_LoopScope_getLoopDepth. */
ZQ_API int libzq_Scope_isLoopScope(ZQOpaqueScope *s);
/* 0-3; for levels below 3, `messages` (when not null) receives an owned
 * list of the unsupported features met in the scope. */
ZQ_API int libzq_Scope_getSupportLevel(ZQOpaqueScope *s, ZQOpaqueMessageList **messages);
ZQ_API int libzq_Scope_isParallelized(ZQOpaqueScope *s);
/* The technology is a ZQTechnology code from CodeGen.h, which this header does not include. A
   ZQAutoFix value would compile just as well but name another technology for the OpenMP kinds. */
ZQ_API int libzq_Scope_isCurrentParallelizationCompatibleWithTechnology(ZQOpaqueScope *s,
                                                                        int technology);
/* 1 for an outermost loop. */
ZQ_API int libzq_LoopScope_getLoopDepth(ZQOpaqueScope *loop);

/* Analyses of a loop. */
ZQ_API int libzq_AnalysisConfig_addTemporaryVar(ZQOpaqueAnalysisConfig *c, const char *varName);
ZQ_API ZQOpaqueScopeInsight *libzq_Analysis_getScopeInsight(ZQOpaqueAnalysis *a);
ZQ_API ZQOpaqueMessageList *libzq_Analysis_getMessages(ZQOpaqueAnalysis *a);
ZQ_API int libzq_ScopeInsight_isAutoParallelizable(ZQOpaqueScopeInsight *i, int what);
ZQ_API int libzq_ScopeInsight_isCandidateToAutoParallelize(ZQOpaqueScopeInsight *i, int code);
ZQ_API ZQOpaqueScope *libzq_ScopeInsight_getScope(ZQOpaqueScopeInsight *i);
/* A word of ZQSimd bits from CodeGen.h; the cost parts have to be masked out before they are
   compared. */
ZQ_API int libzq_ScopeInsight_getSIMDAttributes(ZQOpaqueScopeInsight *i);
ZQ_API unsigned libzq_AnalyzedSection_getUsedVariableCount(ZQOpaqueAnalyzedSection *s);
ZQ_API ZQOpaqueUsedVariable *libzq_AnalyzedSection_getUsedVariable(ZQOpaqueAnalyzedSection *s,
                                                                   unsigned i);
ZQ_API int libzq_AnalyzedSection_containsUnresolvedDependencies(ZQOpaqueAnalyzedSection *s);
ZQ_API ZQOpaqueScope *libzq_AnalyzedSection_getLoopScope(ZQOpaqueAnalyzedSection *s);
/* Ask this before presenting the operation counts below as exact, since they are bare numbers that
   carry no mark of an estimate. */
ZQ_API int libzq_AnalyzedSection_isOpsCountComputationExact(ZQOpaqueAnalyzedSection *s);
ZQ_API unsigned libzq_AnalyzedSection_getFLOPS(ZQOpaqueAnalyzedSection *s);
ZQ_API unsigned libzq_AnalyzedSection_getMemFLOPS(ZQOpaqueAnalyzedSection *s);
ZQ_API unsigned libzq_AnalyzedSection_getOtherOps(ZQOpaqueAnalyzedSection *s);

/* Used variables, their uses and memory accesses. */
ZQ_API ZQOpaqueVariable *libzq_UsedVariable_getVariable(ZQOpaqueUsedVariable *u);
ZQ_API ZQOpaqueUsedVariableUseList *libzq_UsedVariable_getUses(ZQOpaqueUsedVariable *u);
/* This getter and the next two all return int, so a mix-up goes unnoticed: 3 is ReadWrite as an
   access kind, Reduction as a compute pattern and RowMajor as a memory pattern. */
ZQ_API int libzq_UsedVariable_getUsageKind(ZQOpaqueUsedVariable *u);
ZQ_API int libzq_UsedVariable_getParallelPatternKind(ZQOpaqueUsedVariable *u);
ZQ_API int libzq_UsedVariable_getAccessPatternKind(ZQOpaqueUsedVariable *u);
ZQ_API int libzq_UsedVariable_isTemporary(ZQOpaqueUsedVariable *u);
ZQ_API ZQOpaqueString *libzq_UsedVariable_getClause(ZQOpaqueUsedVariable *u, int kind);
ZQ_API ZQOpaqueMemoryFootprint *libzq_UsedVariable_getMemoryFootprint(ZQOpaqueUsedVariable *u);
ZQ_API unsigned libzq_UsedVariableUseList_size(ZQOpaqueUsedVariableUseList *l);
ZQ_API ZQOpaqueUsedVariableUse *libzq_UsedVariableUseList_get(ZQOpaqueUsedVariableUseList *l,
                                                              unsigned i);
ZQ_API void libzq_UsedVariableUseList_dispose(ZQOpaqueUsedVariableUseList *l);
ZQ_API ZQOpaqueDataMember *libzq_UsedVariableUse_getDataMember(ZQOpaqueUsedVariableUse *u);
ZQ_API ZQOpaquePosition *libzq_UsedVariableUse_getPosition(ZQOpaqueUsedVariableUse *u);
ZQ_API int libzq_UsedVariableUse_getUsageKind(ZQOpaqueUsedVariableUse *u);
/* A memory access has a dispose function below, whereas this header declares none for a memory
   footprint. */
ZQ_API ZQOpaqueMemoryAccess *libzq_UsedVariableUse_getMemoryAccess(ZQOpaqueUsedVariableUse *u);
ZQ_API ZQOpaqueMemoryFootprint *libzq_UsedVariableUse_getMemoryFootprint(ZQOpaqueUsedVariableUse *u);
ZQ_API int libzq_MemoryAccess_getAccessType(ZQOpaqueMemoryAccess *m);
ZQ_API ZQOpaqueString *libzq_MemoryAccess_getAccessDetails(ZQOpaqueMemoryAccess *m);
ZQ_API void libzq_MemoryAccess_dispose(ZQOpaqueMemoryAccess *m);
ZQ_API ZQOpaqueString *libzq_MemoryFootprint_getAsStr(ZQOpaqueMemoryFootprint *f);

ZQ_END_DECLS

#endif
