#!/usr/bin/python3
"""Reads the collector's outputs the way analysts do and prints them as JSON.

  read_back.py csv FILE excel|rfc4180   every row as a list of texts (pandas)
  read_back.py sql DATABASE QUERY       every row of the query (sqlite3)
"""
import json
import sqlite3
import sys

import pandas


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        excel = sys.argv[3] == "excel"
        table = pandas.read_csv(path, sep=";" if excel else ",",
                                encoding="utf-8-sig" if excel else "utf-8",
                                dtype=str, keep_default_na=False)
        rows = [list(table.columns)] + table.values.tolist()
    else:
        with sqlite3.connect(path) as db:
            rows = [list(row) for row in db.execute(sys.argv[3])]
    json.dump(rows, sys.stdout, ensure_ascii=False)


main()
