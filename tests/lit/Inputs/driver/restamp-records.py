#!/usr/bin/env python3
"""Gives every stored record of the given kinds another format version, as
an earlier or later talvo would have written it: the leading varint of each
payload becomes 127.

With --count-stale instead of kinds, prints how many records of the latest
execution are still of that other version.

usage: restamp-records.py DATABASE KIND...
       restamp-records.py DATABASE --count-stale
"""
import sqlite3
import sys


def restamped(data):
    data = bytes(data)
    end = 0
    while data[end] & 0x80:
        end += 1
    return bytes([127]) + data[end + 1:]


def count_stale(db):
    rows = db.execute(
        "select p.data from results r join payloads p on p.id = r.payload_id "
        "join invocations i on i.id = r.invocation_id "
        "where i.execution_id = (select max(id) from executions)").fetchall()
    print(f"stale {sum(1 for (data,) in rows if bytes(data)[:1] == bytes([127]))}")


def main(path, kinds):
    db = sqlite3.connect(path)
    if kinds == ["--count-stale"]:
        count_stale(db)
        return
    marks = ",".join("?" * len(kinds))
    rows = db.execute(
        "select distinct p.id, p.data from payloads p join results r on r.payload_id = p.id "
        f"where r.kind in ({marks})", kinds).fetchall()
    for key, data in rows:
        db.execute("update payloads set data = ? where id = ?", (restamped(data), key))
    db.commit()
    print(f"restamped {len(rows)}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
