#!/usr/bin/env python3
"""Prints the schema version of an analysis database and how SQLite finds
the invocations of one execution, as a prune deletes them.

usage: execution-index.py DB
"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1])
print("schema", db.execute("PRAGMA user_version").fetchone()[0])
for row in db.execute("EXPLAIN QUERY PLAN SELECT id FROM invocations WHERE execution_id = 1"):
    print("plan", row[-1])
