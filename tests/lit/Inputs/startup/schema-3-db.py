#!/usr/bin/env python3
"""Rewrites an analysis database in the layout of schema 3, which had no
index of the invocations by execution: what an earlier version of talvo
left behind.

usage: schema-3-db.py DB
"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.executescript("""
BEGIN;
DROP INDEX invocations_by_execution;
PRAGMA user_version = 3;
COMMIT;
""")
db.execute("PRAGMA journal_mode = DELETE")
db.close()
