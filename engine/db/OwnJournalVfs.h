// The file system through which every connection to an analysis database
// opens it: SQLite's default one, except that the file's write-ahead log
// and rollback journal have names of their own ("<file>-talvowal",
// "<file>-talvojournal") instead of SQLite's "<file>-wal" and
// "<file>-journal". SQLite applies any log or hot journal it finds under its
// names to the file it opens, whatever database wrote it; a log of another
// database copied or left beside the cache would overwrite it. Under these
// names only connections of this library write the log and the journal, and
// files under SQLite's names are neither read nor deleted.
#ifndef ZQ_DB_OWNJOURNALVFS_H
#define ZQ_DB_OWNJOURNALVFS_H

namespace zq::db {

/// The name of that file system, registered with SQLite on first use, to
/// pass to sqlite3_open_v2. Nothing when it could not be registered.
const char *ownJournalVfs();

} // namespace zq::db

#endif
