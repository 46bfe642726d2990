"""Reads the collector's workbook or report as their users' programs see
them and prints what it finds as JSON for the tests.

  read_outputs.py workbook results.xlsx   visible sheets, every cell's value and type, print setup
  read_outputs.py report report.html      tables and their classes, comments, elements,
                                          links, the items of other lists, the paragraphs
                                          by class
  read_outputs.py printed report.html report.pdf
                                          the report as headless Chromium printed it: its
                                          pages, the characters of its tables that no page
                                          holds, text beyond a page's edge, the height of
                                          the smallest word, headings at the foot of a page
"""
import collections
import datetime
import html.parser
import json
import re
import subprocess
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
        setup = sheet.page_setup
        sheets[sheet.title] = {"rows": rows, "charts": len(sheet._charts),
                               "print": {"orientation": setup.orientation,
                                         "paper": setup.paperSize,
                                         # 1, the format's default, where not written
                                         "fit_width": (setup.fitToWidth or 1)
                                         if sheet.sheet_properties.pageSetUpPr
                                         and sheet.sheet_properties.pageSetUpPr.fitToPage
                                         else None,
                                         "repeated_rows": sheet.print_title_rows}}
    visible = [sheet.title for sheet in book.worksheets if sheet.sheet_state == "visible"]
    return {"names": visible, "sheets": sheets}


class Report(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tables, self.comments, self.elements, self.links = [], [], set(), []
        self.meta, self.title, self.headings, self.classes = [], "", [], []
        self.listed, self.paragraphs = [], collections.defaultdict(list)
        self._row = self._cell = self._comment = self._title = self._heading = None
        self._listed = self._paragraph = None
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
            self.classes.append(attrs.get("class", ""))
        elif tag == "tr":
            self._row = []
        elif tag in ("td", "th") and self._row is not None:
            self._cell = ""
        elif tag == "li" and self._uls and "comments" in self._uls[-1]:
            self._comment = ""
        elif tag == "li" and self._uls:
            self._listed = ""
        elif tag == "p" and attrs.get("class"):
            self._paragraph = [attrs["class"], ""]
        if tag == "ul":
            self._uls.append(attrs.get("class", ""))
        if tag == "title":
            self._title = ""
        if tag in ("h1", "h2", "h3", "h4", "caption") or (
                tag == "p" and attrs.get("class") == "wording"):
            self._heading = ""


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
        elif tag == "li" and self._listed is not None:
            self.listed.append(self._listed)
            self._listed = None
        elif tag == "p" and self._paragraph is not None:
            self.paragraphs[self._paragraph[0]].append(self._paragraph[1])
            self._paragraph = None
        elif tag == "ul" and self._uls:
            self._uls.pop()
        elif tag == "title":
            # The page's own; an SVG shape's title is its tooltip.
            self.title = self.title or self._title
            self._title = None
        if tag in ("h1", "h2", "h3", "h4", "caption", "p") and self._heading is not None:
            self.headings.append(" ".join(self._heading.split()))
            self._heading = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        if self._comment is not None:
            self._comment += data
        if self._title is not None:
            self._title += data
        if self._heading is not None:
            self._heading += data
        if self._listed is not None:
            self._listed += data
        if self._paragraph is not None:
            self._paragraph[1] += data


def report(path):
    parser = Report()
    with open(path, encoding="utf-8") as page:
        parser.feed(page.read())
    return {"tables": parser.tables, "classes": parser.classes, "comments": parser.comments,
            "elements": sorted(parser.elements), "links": parser.links, "meta": parser.meta,
            "title": parser.title, "listed": parser.listed, "paragraphs": parser.paragraphs}


def printed(page, pdf):
    parser = Report()
    with open(page, encoding="utf-8") as text:
        parser.feed(text.read())
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout
    pages = text.split("\f")[:-1]
    # Every character of every table cell is somewhere on paper: a column
    # cut at the page's edge loses its characters.
    wanted = collections.Counter(c for table in parser.tables for row in table for cell in row
                                 for c in cell if not c.isspace())
    found = collections.Counter(c for c in text if not c.isspace())
    missing = {c: n - found[c] for c, n in wanted.items() if found[c] < n}
    boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                           check=True).stdout
    width = float(re.search(r'<page width="([\d.]+)"', boxes).group(1))
    widest = max(float(x) for x in re.findall(r'xMax="([\d.]+)"', boxes))
    # A page shrunk to fit a wide table prints its words smaller than their size.
    smallest = min(float(bottom) - float(top) for top, bottom in
                   re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)"', boxes))
    # A heading whose text ends a page is parted from what it heads; a line
    # that may as well end a row's label (a matrix's row and the caption of
    # its cross-table read alike) tells nothing.
    labels = [" ".join(row[0].split()) for table in parser.tables for row in table if row]
    at_foot = []
    for number, page_text in enumerate(pages, 1):
        lines = [" ".join(line.split()) for line in page_text.split("\n") if line.strip()]
        last = lines[-1] if lines else ""
        if (len(last) >= 4 and any(h.endswith(last) for h in parser.headings)
                and not any(label.endswith(last) for label in labels)):
            at_foot.append([number, last])
    return {"pages": len(pages), "first_page": " ".join(pages[0].split()) if pages else "",
            "missing": missing, "page_width": width, "widest": widest, "smallest": smallest,
            "at_foot": at_foot}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "printed":
        result = printed(path, sys.argv[3])
    else:
        result = workbook(path) if kind == "workbook" else report(path)
    json.dump(result, sys.stdout, ensure_ascii=False)
