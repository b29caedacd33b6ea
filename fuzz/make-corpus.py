#!/usr/bin/env python3
"""Write the database fuzzer's seed inputs into fuzz/corpus/.

Standard library only. Usage: python3 fuzz/make-corpus.py [FOLDER]
Small pages keep every seed at a few kilobytes, so the fuzzer mutates bytes
that matter rather than free space.
"""
import os
import sqlite3
import sys

# What tools/namesdb writes.
SCHEMA = """
CREATE TABLE cat_name (
    id INTEGER PRIMARY KEY,
    cat_color TEXT NOT NULL COLLATE NOCASE,
    name TEXT NOT NULL
);
CREATE INDEX cat_name_cat_color ON cat_name (cat_color);
"""

ROWS = [
    ("Black", "Salem"),
    ("Black White", "Domino"),
    ("Tabby", "Tiger"),
    ("tabby", "Stripes"),
    ("Long Hair", "Sir Fluffington"),
    ("Persian", "Shir\u00een"),
    ("White", ""),
]


def database(path, schema, insert="", rows=(), pragmas=()):
    if os.path.exists(path):
        os.remove(path)
    connection = sqlite3.connect(path, isolation_level=None)
    connection.execute("PRAGMA page_size = 512")
    for pragma in pragmas:
        connection.execute(pragma)
    connection.executescript(schema)
    if insert:
        # One transaction, values bound.
        connection.execute("BEGIN")
        connection.executemany(insert, rows)
        connection.execute("COMMIT")
    connection.close()


def write(path, content):
    with open(path, "wb") as file:
        file.write(content)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(folder, exist_ok=True)
    seed = lambda name: os.path.join(folder, name)

    names = "INSERT INTO cat_name (cat_color, name) VALUES (?, ?)"
    database(seed("names.db3"), SCHEMA, names, ROWS)
    database(seed("names-utf16.db3"), SCHEMA, names, ROWS,
             pragmas=["PRAGMA encoding = 'UTF-16le'"])
    database(seed("names-wal.db3"), SCHEMA, names, ROWS, pragmas=["PRAGMA journal_mode = WAL"])
    database(seed("null-names.db3"),
             "CREATE TABLE cat_name (id INTEGER PRIMARY KEY, cat_color TEXT, name TEXT);",
             names, [("Black", None), ("Tabby", None), ("Tabby", "Tiger")])
    database(seed("wrong-columns.db3"),
             "CREATE TABLE cat_name (id INTEGER PRIMARY KEY, cat_color TEXT);",
             "INSERT INTO cat_name (cat_color) VALUES (?)", [(row[0],) for row in ROWS])
    database(seed("no-name-table.db3"),
             "CREATE TABLE dog_name (id INTEGER PRIMARY KEY, dog_color TEXT, name TEXT);",
             "INSERT INTO dog_name (dog_color, name) VALUES (?, ?)", ROWS)
    whole = open(seed("names.db3"), "rb").read()
    write(seed("truncated.db3"), whole[:len(whole) // 2])
    write(seed("not-a-database.txt"), "Black, Salem\nLong Hair, Sir Fluffington\n".encode())
    write(seed("empty"), b"")


if __name__ == "__main__":
    main()
