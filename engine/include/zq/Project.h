/* Projects and the project visit with its events and callbacks. */
#ifndef ZQ_PROJECT_H
#define ZQ_PROJECT_H

#include "zq/Common.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueProject ZQOpaqueProject;
typedef struct ZQOpaqueModuleConfig ZQOpaqueModuleConfig;
typedef struct ZQOpaqueCheckIDList ZQOpaqueCheckIDList;
typedef struct ZQOpaqueChecksVisitConfig ZQOpaqueChecksVisitConfig;
typedef struct ZQOpaquePrescanInfo ZQOpaquePrescanInfo;
typedef struct ZQOpaqueMessageList ZQOpaqueMessageList;
typedef struct ZQOpaqueCompilationDB ZQOpaqueCompilationDB;

/* The kind of an event: the first argument of the event callback. */
enum {
  ZQEvent_None = 0,
  ZQEvent_Scope = 1,             /* ZQOpaqueScope*, Enter/Exit */
  ZQEvent_Function = 2,          /* ZQOpaqueFunction*, Enter/Exit */
  ZQEvent_AnalysisConfig = 3,    /* ZQOpaqueAnalysisConfig*, Enter/Exit */
  ZQEvent_Analysis = 4,          /* ZQOpaqueAnalysis*, Enter/Exit */
  ZQEvent_AnalyzedSection = 5,   /* ZQOpaqueAnalyzedSection*, Enter/Exit */
  ZQEvent_UsedVariable = 6,      /* ZQOpaqueUsedVariable* */
  ZQEvent_Check = 7,             /* ZQOpaqueCheck* */
  ZQEvent_Directive = 8,         /* ZQOpaqueDirective* */
  ZQEvent_Invocation = 9,        /* Enter: ZQOpaqueInvocation*, Exit: none */
  ZQEvent_InputFile = 10,        /* const char* path */
  ZQEvent_FileAnalysisStart = 11,/* none */
  ZQEvent_ModuleConfig = 12,     /* Enter: ZQOpaqueModuleConfig*, Exit: none */
  ZQEvent_SkippedInvocation = 13,/* ZQOpaqueInvocation* or null */
  ZQEvent_ModuleReport = 14,     /* ZQOpaqueModuleReport* */
  ZQEvent_Module = 15,           /* ZQOpaqueModule*, Enter/Exit, alive until Exit */
  ZQEvent_ModuleResult = 16,     /* ZQOpaqueModuleReport* */
  ZQEvent_Dependency = 17,       /* ZQOpaqueInvocation* of the dependency */
  ZQEvent_DependencyModule = 18, /* ZQOpaqueModule* of the dependency */
  ZQEvent_DependencyResult = 19, /* ZQOpaqueModuleReport* */
  ZQEvent_SaveFailure = 20,      /* const char* error text */
  ZQEvent_Prescan = 21,          /* ZQOpaquePrescanInfo*, Enter/Exit */
  ZQEvent_PrescanTargetEnd = 22, /* none */
  ZQEvent_PrescanTargetStart = 23,/* none */
  ZQEvent_FileParse = 24         /* Enter: const char* path, Exit: ZQPrescanParseResult* */
};

/* The phase of a two-phase event: the fourth argument of the event callback. */
enum { ZQPhase_Enter = 0, ZQPhase_Exit = 1 };

/* What a callback answers. */
enum { ZQVisit_Continue = 0, ZQVisit_SkipChildren = 1, ZQVisit_Stop = 2 };

/* Kinds of message lists handed to the message callback. */
enum {
  ZQMessages_Function = 1,    /* analysis diagnostics of the open function */
  ZQMessages_Loop = 2,        /* analysis diagnostics of the open loop */
  ZQMessages_Compilation = 9  /* the current invocation's compilation */
};

/* The data of the FileParse Exit event. */
typedef struct ZQPrescanParseResult {
  int32_t status; /* 1 not parsed, 2 parsed (detail = cache status), 3 from the database */
  int32_t detail;
} ZQPrescanParseResult;

enum {
  ZQParse_Failed = 1,
  ZQParse_Parsed = 2,
  ZQParse_Cached = 3
};

/* Returns a ZQVisit_* answer. */
typedef int (*ZQEventCallback)(int kind, void *data, void *userData, int phase);
/* Returns a ZQVisit_* answer; the callee owns and disposes the list. */
typedef int (*ZQMessagesCallback)(unsigned kind, ZQOpaqueMessageList *list,
                                  void *userData);

ZQ_API ZQOpaqueProject *libzq_Project_create(void);
ZQ_API void libzq_Project_dispose(ZQOpaqueProject *p);

/* Visits the selected configurations (both arrays null-terminated); `all`
 * holds every configuration of the project, to find module providers.
 * `visit` 0 = prescan visit, 1 = full visit. Non-zero = success; a callback
 * answering Stop ends the visit with 0. */
ZQ_API int libzq_Project_visit(ZQOpaqueProject *p, ZQOpaqueModuleConfig **all,
                               ZQOpaqueModuleConfig **selected, int visit,
                               ZQOpaqueCheckIDList *checkIds,
                               ZQOpaqueChecksVisitConfig *cvc, int checksFlag,
                               ZQEventCallback onEvent,
                               ZQMessagesCallback onMessages, void *userData);

/* libzq_Project_visit that sends only the events of the kinds in `kinds`,
 * bit 1 << ZQEvent_* a kind: an event of another kind is not sent, and the
 * visit goes on as if the callback had answered Continue to it (for an
 * element with Enter and Exit, its children are visited). For a tool whose
 * callbacks would answer Continue and do nothing else on those kinds. */
ZQ_API int libzq_Project_visitEvents(ZQOpaqueProject *p, ZQOpaqueModuleConfig **all,
                                     ZQOpaqueModuleConfig **selected, int visit,
                                     ZQOpaqueCheckIDList *checkIds,
                                     ZQOpaqueChecksVisitConfig *cvc, int checksFlag,
                                     uint64_t kinds, ZQEventCallback onEvent,
                                     ZQMessagesCallback onMessages, void *userData);

/* The number of threads that the project's visits parse inputs on; 0 (the
 * default) takes ZQ_JOBS from the environment, else the hardware threads.
 * The callbacks of a visit always run on the calling thread, in the same
 * order whatever the number. */
ZQ_API void libzq_Project_setJobs(ZQOpaqueProject *p, unsigned jobs);

/* The next full visit of p takes the module dependencies of the Fortran
 * sources that reading db found, for the invocations whose command is an
 * entry's own, instead of reading those sources again. Only for a visit that
 * closely follows the reading: a source changed in between is not read
 * again. */
ZQ_API void libzq_Project_reuseSourceScans(ZQOpaqueProject *p,
                                           ZQOpaqueCompilationDB *db);

/* The data of the Prescan events. */
ZQ_API int libzq_PrescanInfo_numTargetsAndDeps(ZQOpaquePrescanInfo *p);
/* An owned list of the prescan's messages. */
ZQ_API ZQOpaqueMessageList *libzq_PrescanInfo_getMessages(ZQOpaquePrescanInfo *p);

ZQ_END_DECLS

#endif
