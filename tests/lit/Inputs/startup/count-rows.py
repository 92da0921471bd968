#!/usr/bin/env python3
"""Prints how many payloads and results an analysis database holds, and
how many invocations refer to the results of an earlier one.

usage: count-rows.py DB
"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1])
count = lambda sql: db.execute(sql).fetchone()[0]
columns = [row[1] for row in db.execute("PRAGMA table_info(invocations)")]
references = (count("SELECT count(results_of) FROM invocations")
              if "results_of" in columns else 0)
print("payloads", count("SELECT count(*) FROM payloads"),
      "results", count("SELECT count(*) FROM results"),
      "references", references)
