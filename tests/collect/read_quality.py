#!/usr/bin/python3
"""The quality flags of a collector's OUTDIR as analysts read them: by file
name, from respondents.csv and q28.csv (pandas), the workbook's data sheet
(openpyxl), the database, findings.csv, the workbook's findings with the
flags' names in Russian and the files' statuses, and the report's section
«Качество данных»; the flags' figures of every respondent, its closest one
by its file's name, from the CSVs, the data sheet and the database; the
near-duplicate findings' texts in the workbook and the report;
and the respondent base of questionnaire 28 in the report, its list of the
questionnaires and the workbook.
JSON."""
import html.parser
import json
import os
import re
import sqlite3
import sys

import openpyxl
import pandas


def joined(pairs):
    flags = {}
    for name, rule in pairs:
        flags.setdefault(os.path.basename(name), []).append(rule)
    return {name: " ".join(rules) for name, rules in flags.items()}


# The columns of the flags' figures, after quality_flags, in every output that has them.
FIGURES = ["quality_near_duplicate", "quality_near_respondent", "quality_near_matches",
           "quality_near_common", "quality_straightline", "quality_straight_percent",
           "quality_incomplete", "quality_items_present", "quality_territory", "quality_pace"]


def text(value):
    """A cell as text: a number without a needless ".0", nothing as empty."""
    if value is None or (isinstance(value, float) and value != value):
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


out = sys.argv[1]
respondents = pandas.read_csv(os.path.join(out, "respondents.csv"), sep=";",
                              encoding="utf-8-sig", dtype=str, keep_default_na=False)
name_of = dict(zip(respondents["respondent"], respondents["name"]))
result = {"csv": dict(zip(respondents["name"], respondents["quality_flags"]))}
# The figures by file name, the closest respondent by its file's name.
figures = {"csv": {row["name"]: [row[c] for c in FIGURES] for _, row in respondents.iterrows()}}
wide = pandas.read_csv(os.path.join(out, "q28.csv"), sep=";", encoding="utf-8-sig", dtype=str,
                       keep_default_na=False)
result["wide"] = dict(zip(map(os.path.basename, wide["file"]), wide["quality_flags"]))
figures["wide"] = {os.path.basename(row["file"]): [row[c] for c in FIGURES]
                   for _, row in wide.iterrows()}

workbook = openpyxl.load_workbook(os.path.join(out, "results.xlsx"), read_only=True)
rows = workbook["q28 данные"].iter_rows(values_only=True)
header = next(rows)
rows = list(rows)
respondent, flags, excluded = (header.index(name) for name in
                               ("respondent", "quality_flags", "excluded"))
result["xlsx"] = {name_of[row[respondent]]: row[flags] or "" for row in rows}
figures["xlsx"] = {name_of[row[respondent]]: [text(row[header.index(c)]) for c in FIGURES]
                   for row in rows}
result["xlsx_excluded"] = sorted(name_of[row[respondent]] for row in rows
                                 if row[excluded] == 1)
database = sqlite3.connect(os.path.join(out, "results.sqlite"))
result["sqlite"] = dict(database.execute(
    "SELECT f.name, q.quality_flags FROM quality q JOIN respondents r USING (respondent)"
    " JOIN files f ON f.file_id = r.file_id"))
figures["sqlite"] = {row[0]: [text(value) for value in row[1:]] for row in database.execute(
    "SELECT f.name, " + ", ".join("q." + c for c in FIGURES) + " FROM quality q"
    " JOIN respondents r USING (respondent) JOIN files f ON f.file_id = r.file_id")}
result["sqlite_findings"] = joined(database.execute(
    "SELECT f.name, g.rule FROM findings g JOIN files f USING (file_id)"
    " WHERE g.rule LIKE 'quality.%' ORDER BY g.rowid"))
findings_rows = workbook["Замечания проверки"].iter_rows(values_only=True)
findings_header = next(findings_rows)
file_at, status_at, title_at, code_at, text_at = (
    findings_header.index(name) for name in ("Файл", "Итог", "Правило", "Код правила", "Замечание"))
flag_rows = [row for row in findings_rows if (row[code_at] or "").startswith("quality.")]
result["xlsx_findings"] = joined((row[file_at], row[code_at]) for row in flag_rows)
result["xlsx_statuses"] = {os.path.basename(row[file_at]): row[status_at] for row in flag_rows}
result["xlsx_titles"] = {row[code_at]: row[title_at] for row in flag_rows}
result["xlsx_near"] = {os.path.basename(row[file_at]): row[text_at] for row in flag_rows
                       if row[code_at] == "quality.near_duplicate"}
for row in workbook["q28 частоты"].iter_rows(values_only=True):
    if row[0] == "Респондентов":
        result["xlsx_base"] = row[1]
        break


findings = pandas.read_csv(os.path.join(out, "findings.csv"), sep=";", encoding="utf-8-sig",
                           dtype=str, keep_default_na=False)
quality = findings[findings["rule"].str.startswith("quality.")]
result["findings"] = joined(zip(quality["file"], quality["rule"]))


class Report(html.parser.HTMLParser):
    """The rows of the section's tables by their class, and the line of those left out."""

    def __init__(self):
        super().__init__()
        self.table = None
        self.tables = {}
        self.cell = None
        self.excluded = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.table = attrs.get("class")
            self.tables.setdefault(self.table, [])
        elif tag == "tr" and self.table:
            self.tables[self.table].append([])
        elif tag in ("td", "th") and self.table:
            self.cell = ""
        elif tag == "p" and attrs.get("class") == "quality-excluded":
            self.excluded = ""

    def handle_endtag(self, tag):
        if tag == "table":
            self.table = None
        elif tag in ("td", "th") and self.cell is not None:
            self.tables[self.table][-1].append(self.cell)
            self.cell = None
        elif tag == "p" and self.excluded is not None:
            result["report_excluded"] = self.excluded
            self.excluded = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        if self.excluded is not None:
            self.excluded += data


text = open(os.path.join(out, "report.html"), encoding="utf-8").read()
report = Report()
report.feed(text)
flagged = report.tables["quality-respondents"][1:]
result["report"] = joined((row[1], row[2]) for row in flagged)
# The report names the flag in Russian.
result["report_near"] = {os.path.basename(row[1]): row[3] for row in flagged
                         if row[2] == "Почти копия другой анкеты"}
# Each flagged respondent and the other one by their files' names.
result["report_respondents"] = sorted(
    [name_of.get(row[0], row[0]), os.path.basename(row[1]), row[2], name_of.get(row[4], row[4])]
    for row in flagged)
result["report_tables"] = {name: report.tables[name]
                           for name in ("quality-flags", "quality-folders")}
section = text[text.index('<section id="q28"'):]
result["report_base"] = re.search(r'class="base">Респондентов: ([\d\s]+)[.<]', section).group(1)
result["report_listed"] = re.search(r'<li><a href="#q28">[^<]*</a>: ([\d\s]+)</li>',
                                   text).group(1)
for output in figures.values():
    for row in output.values():
        row[1] = name_of.get(row[1], row[1])
result["figures"] = figures
json.dump(result, sys.stdout, ensure_ascii=False)
