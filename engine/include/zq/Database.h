/* The incremental analysis database of a project. */
#ifndef ZQ_DATABASE_H
#define ZQ_DATABASE_H

#include "zq/Common.h"
#include "zq/Project.h"
#include "zq/Strings.h"

ZQ_BEGIN_DECLS

/* Opens the database file at path for the project, creating it when it does
 * not exist or is empty. A file that is not a database of ours is refused and
 * left untouched. Returns 0 on success; 1 when the file is a database of ours
 * written with another schema (reset 1 then discards its content and starts
 * anew); any other value on failure. On failure *message (when message is not
 * null) receives a new string saying why. recordExecution 1 starts a new
 * execution in the database, 0 opens it for maintenance only. */
ZQ_API int libzq_Project_openOrCreateDb(ZQOpaqueProject *p, const char *path,
                                        int reset, ZQOpaqueString **message,
                                        int recordExecution);

/* Writes a readable listing of the open database to out ("-" is standard
 * output, anything else a file path). Non-zero on success. */
ZQ_API int libzq_Project_dumpDB(ZQOpaqueProject *p, const char *out);

/* Keeps only the keep newest executions and what they recorded. Non-zero on
 * success. */
ZQ_API int libzq_Project_pruneDB(ZQOpaqueProject *p, unsigned keep);

/* libzq_Project_pruneDB without a word on standard error: on failure
 * *message (when message is not null) receives a new string saying what
 * could not be done, for the caller to print where its output wants it.
 * The prune may run on a thread of the caller's while no other call uses the
 * project. */
ZQ_API int libzq_Project_pruneDBQuietly(ZQOpaqueProject *p, unsigned keep,
                                        ZQOpaqueString **message);

ZQ_END_DECLS

#endif
