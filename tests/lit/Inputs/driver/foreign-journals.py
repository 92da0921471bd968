"""Writes the log and the hot journal of another SQLite database, as SQLite
leaves them when a program stops mid-way, to <dir>/foreign-wal and
<dir>/foreign-journal. Argument: the directory."""
import os
import shutil
import sqlite3
import sys

work = sys.argv[1]

# A committed transaction still in the log: the file is copied while the
# connection that wrote it is open (closing would copy it into the file).
logged = os.path.join(work, 'other-wal.db')
c = sqlite3.connect(logged)
c.execute('PRAGMA journal_mode = WAL')
c.execute('PRAGMA wal_autocheckpoint = 0')
c.execute('CREATE TABLE t(x)')
c.execute('INSERT INTO t VALUES (zeroblob(50000))')
c.commit()
shutil.copy(logged + '-wal', os.path.join(work, 'foreign-wal'))
c.close()

# A transaction under way in rollback mode: its journal is hot.
journaled = os.path.join(work, 'other-journal.db')
c = sqlite3.connect(journaled, isolation_level=None)
c.execute('PRAGMA journal_mode = DELETE')
c.execute('CREATE TABLE t(x)')
c.execute('INSERT INTO t VALUES (zeroblob(50000))')
c.execute('BEGIN')
c.execute('UPDATE t SET x = zeroblob(60000)')
c.execute('CREATE TABLE u(y)')
shutil.copy(journaled + '-journal', os.path.join(work, 'foreign-journal'))
c.execute('ROLLBACK')
c.close()
