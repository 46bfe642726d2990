#!/usr/bin/python3
"""Reads the collector's outputs the way analysts do and prints them as JSON.

  read_back.py csv FILE excel|rfc4180      every row as a list of texts (pandas)
  read_back.py types FILE excel|rfc4180    each column and the type pandas reads it as
  read_back.py joined FOLDER excel|rfc4180 answers.csv labelled by the documented joins: the
                                           old long table's columns and the text
  read_back.py excel FILE SHEET            the sheet as pandas.read_excel takes it with its
                                           defaults: the column names, then every row as
                                           texts and the types pandas gave the columns
  read_back.py sql DATABASE QUERY          every row of the query (sqlite3)
  read_back.py query DATABASE QUERY        the names of the query's columns, then its rows
"""
import json
import os
import sqlite3
import sys

import pandas

# The columns that answers.csv had before its labels moved to the codebook.
LABELLED = ["respondent", "file_id", "file", "provenance", "date", "questionnaire", "age_group",
            "territory", "territory_name", "item", "item_label", "option", "option_text",
            "value", "entry_text", "text"]


def read(path, dialect, **options):
    excel = dialect == "excel"
    return pandas.read_csv(path, sep=";" if excel else ",",
                           encoding="utf-8-sig" if excel else "utf-8", **options)


def joined(folder, dialect):
    """Every answer with its respondent's row and its codebook row, each found once."""
    answers, respondents, codebook = (read(os.path.join(folder, name), dialect)
                                      for name in ("answers.csv", "respondents.csv",
                                                   "answers-codebook.csv"))
    table = (answers.merge(respondents, on="respondent", validate="many_to_one")
             .merge(codebook, on=["questionnaire", "item", "option", "value"],
                    validate="many_to_one"))
    if len(table) != len(answers):
        sys.exit(f"{len(answers) - len(table)} of {len(answers)} answers found no label")
    table = table[LABELLED].sort_values(["file_id", "item", "option"]).astype(object)
    return [LABELLED] + table.where(table.notna(), "").values.tolist()


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        table = read(path, sys.argv[3], dtype=str, keep_default_na=False)
        rows = [list(table.columns)] + table.values.tolist()
    elif kind == "types":
        rows = [[name, str(dtype)] for name, dtype in read(path, sys.argv[3]).dtypes.items()]
    elif kind == "joined":
        rows = joined(path, sys.argv[3])
    elif kind == "excel":
        table = pandas.read_excel(path, sheet_name=sys.argv[3])
        rows = [list(table.columns)] + [["" if pandas.isna(value) else str(value)
                                         for value in row] for row in table.values.tolist()]
        rows.append([str(kind) for kind in table.dtypes])
    else:
        with sqlite3.connect(path) as db:
            cursor = db.execute(sys.argv[3])
            rows = [list(row) for row in cursor]
            if kind == "query":
                rows.insert(0, [column[0] for column in cursor.description])
    json.dump(rows, sys.stdout, ensure_ascii=False)


main()
