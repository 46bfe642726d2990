#!/usr/bin/python3
"""The collector's job done with pandas, as the benchmark's reference.

  reference.py CODEBOOK.sqlite INPUT OUTDIR

Finds every *.dat below INPUT, reads it, checks the header and every answer
line against the codebook (the tables the collector writes into
results.sqlite), drops copies by name and bytes, builds the long table in
the collector's narrow layout (respondent, item, option, value, text),
counts every item's options and entries, and writes the long CSV and the
frequencies.
"""
import datetime
import hashlib
import os
import re
import sqlite3
import sys

import pandas

COPY_SUFFIX = re.compile(r"(?:\s*\(\d+\)|\s*-\s*(?:копия|copy))$", re.IGNORECASE)


def normalized(name):
    stem, dot, extension = name.rpartition(".")
    while True:
        shorter = COPY_SUFFIX.sub("", stem)
        if shorter == stem or not shorter:
            break
        stem = shorter
    return stem + "." + extension.lower()


def load_codebook(path):
    with sqlite3.connect(path) as db:
        options = pandas.read_sql("SELECT code, item, option, control, free_text FROM options", db)
        entries = pandas.read_sql("SELECT code, item, entry, text FROM entries", db)
        groups = pandas.read_sql("SELECT code, age_group FROM age_groups", db)
    rows = {}
    counts = entries.groupby(["code", "item"]).size().to_dict()
    for o in options.itertuples():
        kind = "text" if o.free_text else o.control
        rows[(o.code, o.item, o.option)] = (kind, counts.get((o.code, o.item), 0))
    allowed = groups.groupby("code")["age_group"].apply(set).to_dict()
    return rows, allowed


def check(data, rows, allowed):
    """The answer rows of a respondent, or None for a file that is not one."""
    try:
        text = data.decode("cp1251")
    except UnicodeDecodeError:
        return None
    if not text.endswith("\r\n"):
        return None
    lines = text[:-2].split("\r\n")
    if len(lines) < 4:
        return None
    try:
        date = datetime.datetime.strptime(lines[0], "%d.%m.%Y").date()
        code, age, territory = int(lines[1]), int(lines[2]), int(lines[3])
    except ValueError:
        return None
    if code not in allowed or age not in allowed[code] or not 1 <= territory <= 40:
        return None
    answers = []
    for line in lines[4:]:
        fields = line.split(",", 2)
        if len(fields) != 3 or not fields[0].isdigit() or not fields[1].isdigit():
            return None
        item, option, value = int(fields[0]), int(fields[1]), fields[2]
        row = rows.get((code, item, option))
        if row is None:
            return None
        kind, entries = row
        if kind == "checkbox" and value != "1":
            return None
        if kind == "list" and not (value.isdigit() and 1 <= int(value) <= entries):
            return None
        if kind == "text":
            answers.append((item, option, 1, value))
        else:
            answers.append((item, option, int(value), ""))
    return date, code, age, territory, answers


def main():
    codebook, root, outdir = sys.argv[1:4]
    rows, allowed = load_codebook(codebook)
    paths = []
    for folder, _, names in os.walk(root):
        paths += [os.path.join(folder, n) for n in names if n.lower().endswith(".dat")]
    paths.sort()

    seen = set()
    records = []
    respondents = rejected = copies = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        key = (normalized(os.path.basename(path)), hashlib.sha256(data).digest())
        if key in seen:
            copies += 1
            continue
        seen.add(key)
        checked = check(data, rows, allowed)
        if checked is None:
            rejected += 1
            continue
        respondents += 1
        date, code, age, territory, answers = checked
        for item, option, value, text in answers:
            records.append((respondents, code, item, option, value, text))

    answers = pandas.DataFrame.from_records(records, columns=[
        "respondent", "questionnaire", "item", "option", "value", "text"])
    frequencies = answers.groupby(["questionnaire", "item", "option", "value"]).size()
    # Excel's dialect: a text that Excel would run as a formula kept as text.
    formula = answers["text"].str.match(r"[=+\-@\t\r]")
    answers.loc[formula, "text"] = "'" + answers.loc[formula, "text"]
    os.makedirs(outdir, exist_ok=True)
    answers.drop(columns="questionnaire").to_csv(
        os.path.join(outdir, "answers.csv"), sep=";", index=False, encoding="utf-8-sig",
        lineterminator="\r\n")
    frequencies.to_csv(os.path.join(outdir, "frequencies.csv"), sep=";", encoding="utf-8-sig")
    print(f"files {len(paths)}, respondents {respondents}, rejected {rejected}, copies {copies},"
          f" answers {len(answers)}")


main()
