#!/usr/bin/env python3
"""Rewrites an analysis database in the layout of schema 4, which found the
invocations of an input by its directory and input text, and whose cleanup
compared them: what an earlier version of talvo left behind.

usage: schema-4-db.py DB
"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.executescript("""
BEGIN;
DROP TRIGGER results_unreferenced;
DROP INDEX invocations_by_input_key;
ALTER TABLE invocations DROP COLUMN input_key;
CREATE INDEX invocations_by_input ON invocations(directory, input, execution_id);
CREATE TRIGGER results_unreferenced AFTER DELETE ON invocations
WHEN NOT EXISTS (SELECT 1 FROM invocations i
                 WHERE i.directory = OLD.directory AND i.input = OLD.input
                   AND coalesce(i.results_of, i.id) =
                       coalesce(OLD.results_of, OLD.id))
BEGIN
  DELETE FROM results WHERE invocation_id = coalesce(OLD.results_of, OLD.id);
END;
PRAGMA user_version = 4;
COMMIT;
""")
db.execute("PRAGMA journal_mode = DELETE")
db.close()
