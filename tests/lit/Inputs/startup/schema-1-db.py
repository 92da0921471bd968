#!/usr/bin/env python3
"""Rewrites an analysis database in the layout of schema 1, where each
result held its payload: what an earlier version of talvo left behind.

usage: schema-1-db.py DB
"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.executescript("""
BEGIN;
CREATE TABLE results_1(
  id INTEGER PRIMARY KEY,
  invocation_id INTEGER NOT NULL REFERENCES invocations(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  payload BLOB NOT NULL
);
INSERT INTO results_1(id, invocation_id, kind, payload)
  SELECT r.id, r.invocation_id, r.kind, p.data FROM results r
  JOIN payloads p ON p.id = r.payload_id;
DROP TABLE results;
DROP TABLE payloads;
ALTER TABLE results_1 RENAME TO results;
CREATE INDEX results_by_invocation ON results(invocation_id);
PRAGMA user_version = 1;
COMMIT;
""")
db.execute("PRAGMA journal_mode = DELETE")
db.close()
