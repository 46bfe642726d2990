#pragma once

// The sheets of results.xlsx that grow a row at a time: their cells' texts
// made fit for the workbook, their formats, and a sheet that goes on in a
// sheet of its own when full. The workbook is written in libxlsxwriter's
// constant-memory mode, its long sheets on several threads at once.

#include <QDate>
#include <QString>
#include <QStringList>

#include <xlsxwriter.h>

#include <mutex>
#include <vector>

namespace collect {

// XML allows no control characters but tab and line feed, no U+FFFE and
// U+FFFF and no half of a surrogate pair: each is replaced, or the workbook
// would not open. A text longer than a cell holds is cut to the cell.
QByteArray cellText(const QString &text);

struct Formats
{
    // Made before any sheet is written, each with its style's number fixed
    // then: libxlsxwriter numbers a format's style on its first use in a
    // cell, which would race between the threads that write the sheets.
    void make(lxw_workbook *workbook);

    lxw_format *bold = nullptr;
    lxw_format *header = nullptr;
    lxw_format *wrap = nullptr;
    lxw_format *percent = nullptr;
    lxw_format *date = nullptr;
    lxw_format *decimal = nullptr;
    lxw_format *title = nullptr;
    lxw_format *pointsChange = nullptr; // "+12.5%": a share's change
    lxw_format *meanChange = nullptr;   // "+0.50": a mean's
};

// The workbook being written. Each sheet is written by one thread at a time;
// a sheet or a chart is added to the workbook only under the lock.
struct Workbook
{
    lxw_workbook *book = nullptr;
    Formats formats;
    std::mutex adding;
};

// How a sheet prints: landscape on A4, its pages numbered, its heading row
// repeated on every page; a sheet of tables fitted to the page's width, a
// table of data as wide as it is, its first column repeated beside it.
enum class Printed { FitWidth, Wide };
void setUpPrinting(lxw_worksheet *sheet, Printed printed, bool headingRow);

// A sheet written row by row under one heading row, the variables' or the
// columns' names, so that a reader's defaults take it as a table; frozen
// headings and an autofilter; it goes on in a sheet "name (2)" when full.
class RowSheet
{
public:
    RowSheet(Workbook &workbook, const QString &name, QStringList headers,
             std::vector<double> widths, Printed printed = Printed::FitWidth);

    // The row to write next, in a new sheet when this one is full.
    lxw_row_t next();

    void text(lxw_row_t row, int column, const QString &value, lxw_format *format = nullptr);
    void number(lxw_row_t row, int column, double value, lxw_format *format = nullptr);
    void date(lxw_row_t row, int column, const QDate &value);

    // Sets the autofilter of the last part; before the workbook is closed.
    void close() { filter(); }

private:
    void open();
    void filter();

    Workbook &m_workbook;
    QString m_name;
    QStringList m_headers;
    std::vector<double> m_widths;
    Printed m_printed;
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_part = 1;
};

} // namespace collect
