#!/usr/bin/env python3
"""Rewrites an analysis database in the layout of schema 2, where every
invocation had result rows of its own (a cached one a copy of those it was
replayed from, referring to the same payloads) and deleting an invocation
deleted them: what an earlier version of talvo left behind.

usage: schema-2-db.py DB
"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.executescript("""
BEGIN;
DROP INDEX invocations_by_execution;
DROP TRIGGER results_unreferenced;
DROP TRIGGER payload_unreferenced;
CREATE TABLE results_2(
  id INTEGER PRIMARY KEY,
  invocation_id INTEGER NOT NULL REFERENCES invocations(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  payload_id INTEGER NOT NULL REFERENCES payloads(id)
);
INSERT INTO results_2(invocation_id, kind, payload_id)
  SELECT i.id, r.kind, r.payload_id FROM invocations i
  JOIN results r ON r.invocation_id = coalesce(i.results_of, i.id)
  ORDER BY i.id, r.id;
DROP TABLE results;
ALTER TABLE results_2 RENAME TO results;
CREATE INDEX results_by_invocation ON results(invocation_id);
CREATE INDEX results_by_payload ON results(payload_id);
ALTER TABLE invocations DROP COLUMN results_of;
PRAGMA user_version = 2;
COMMIT;
""")
db.execute("PRAGMA journal_mode = DELETE")
db.close()
