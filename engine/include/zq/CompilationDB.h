/* Compilation databases and their entries. */
#ifndef ZQ_COMPILATIONDB_H
#define ZQ_COMPILATIONDB_H

#include "zq/Common.h"
#include "zq/Strings.h"

ZQ_BEGIN_DECLS

typedef struct ZQOpaqueCompilationDB ZQOpaqueCompilationDB;
typedef struct ZQOpaqueCompilationDBEntry ZQOpaqueCompilationDBEntry;

/* Reads a compile_commands.json file. Null on failure, with *error set to a
 * new string that says why. */
ZQ_API ZQOpaqueCompilationDB *libzq_CompilationDB_create(const char *path,
                                                        ZQOpaqueString **error);
/* Looks for compile_commands.json (then build/compile_commands.json) in the
 * directory of path and in every directory above it. Null when none is found
 * or none can be read; error may be null. */
ZQ_API ZQOpaqueCompilationDB *
libzq_CompilationDB_AutoDetectFromPath(const char *path, ZQOpaqueString **error);
/* The two above, given the analysis database that the visit will use
 * (the path libzq_Project_openOrCreateDb takes): the module scans that
 * order the Fortran entries are taken from it for the sources whose
 * command, content and included files are those a visit stored them with.
 * The analysis database is only read; when it is missing or cannot be read,
 * every source is scanned. */
ZQ_API ZQOpaqueCompilationDB *
libzq_CompilationDB_createWithAnalysisDb(const char *path, const char *analysisDb,
                                         ZQOpaqueString **error);
ZQ_API ZQOpaqueCompilationDB *
libzq_CompilationDB_AutoDetectFromPathWithAnalysisDb(const char *path,
                                                     const char *analysisDb,
                                                     ZQOpaqueString **error);
ZQ_API unsigned libzq_CompilationDB_getNumEntries(ZQOpaqueCompilationDB *db);
/* Entry i, borrowed from the database. */
ZQ_API ZQOpaqueCompilationDBEntry *
libzq_CompilationDB_get(ZQOpaqueCompilationDB *db, unsigned i);
ZQ_API ZQOpaqueString *
libzq_CompilationDB_getDBFilepath(ZQOpaqueCompilationDB *db);
/* Non-zero when an entry compiles a source of that SourceLanguage. */
ZQ_API int libzq_CompilationDB_containsLanguage(ZQOpaqueCompilationDB *db,
                                                int lang);
ZQ_API void libzq_CompilationDB_dispose(ZQOpaqueCompilationDB *db);

ZQ_API ZQOpaqueString *
libzq_CompilationDBEntry_getDirectory(ZQOpaqueCompilationDBEntry *e);
/* The command words, the compiler first. */
ZQ_API ZQOpaqueStringList *
libzq_CompilationDBEntry_getCommand(ZQOpaqueCompilationDBEntry *e);
ZQ_API ZQOpaqueString *
libzq_CompilationDBEntry_getFile(ZQOpaqueCompilationDBEntry *e);

ZQ_END_DECLS

#endif
