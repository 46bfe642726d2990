"""Reads the collector's workbook or report as their users' programs see
them and prints what it finds as JSON for the tests.

  read_outputs.py workbook results.xlsx   visible sheets, every cell's value and type
  read_outputs.py report report.html      tables, comments, elements, links
"""
import datetime
import html.parser
import json
import sys


def workbook(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheets = {}
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            cells = []
            for cell in row:
                value = cell.value
                if isinstance(value, datetime.datetime):
                    value = value.strftime("%d.%m.%Y")
                cells.append([value, cell.data_type])
            rows.append(cells)
        sheets[sheet.title] = {"rows": rows, "charts": len(sheet._charts)}
    visible = [sheet.title for sheet in book.worksheets if sheet.sheet_state == "visible"]
    return {"names": visible, "sheets": sheets}


class Report(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables, self.comments, self.elements, self.links = [], [], set(), []
        self.meta, self.title = [], ""
        self._row = self._cell = self._comment = self._title = None
        self._uls = []  # classes of the lists open around the text

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.add(tag)
        for name in ("src", "href", "srcset", "action", "data"):
            if name in attrs:
                self.links.append(attrs[name])
        if tag == "meta":
            self.meta.append(attrs)
        if tag == "table":
            self.tables.append([])
        elif tag == "tr":
            self._row = []
        elif tag in ("td", "th") and self._row is not None:
            self._cell = ""
        elif tag == "li" and self._uls and "comments" in self._uls[-1]:
            self._comment = ""
        if tag == "ul":
            self._uls.append(attrs.get("class", ""))
        if tag == "title":
            self._title = ""


    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self._row.append(self._cell.strip())
            self._cell = None
        elif tag == "tr" and self._row is not None:
            self.tables[-1].append(self._row)
            self._row = None
        elif tag == "li" and self._comment is not None:
            self.comments.append(self._comment)
            self._comment = None
        elif tag == "ul" and self._uls:
            self._uls.pop()
        elif tag == "title":
            self.title, self._title = self._title, None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._comment is not None:
            self._comment += data
        if self._title is not None:
            self._title += data


def report(path):
    parser = Report()
    with open(path, encoding="utf-8") as page:
        parser.feed(page.read())
    return {"tables": parser.tables, "comments": parser.comments,
            "elements": sorted(parser.elements), "links": parser.links, "meta": parser.meta,
            "title": parser.title}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    json.dump(workbook(path) if kind == "workbook" else report(path), sys.stdout,
              ensure_ascii=False)
