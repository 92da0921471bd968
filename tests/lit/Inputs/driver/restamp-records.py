#!/usr/bin/env python3
"""Gives every stored record of the given kinds another format version, as
an earlier or later talvo would have written it: the leading varint of each
payload becomes 127.

usage: restamp-records.py DATABASE KIND...
"""
import sqlite3
import sys


def restamped(data):
    data = bytes(data)
    end = 0
    while data[end] & 0x80:
        end += 1
    return bytes([127]) + data[end + 1:]


def main(path, kinds):
    db = sqlite3.connect(path)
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
