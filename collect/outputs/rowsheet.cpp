/*
 * Writes long tables into a libxlsxwriter workbook one row at a time. The constructor opens the
 * first worksheet with its widths, headings and print setup; next() then hands out row numbers
 * and, when a sheet is full, sets its autofilter and opens a continuation, so a row is asked for
 * before its cells are written. Strings, headings included, pass through cellText() on their way
 * to a cell. Sheets share the workbook's formats, which make() must have filled before a sheet is
 * opened, and take the workbook's lock to add a worksheet.
 */
#include "outputs/rowsheet.h"

#include "outputs/textlimits.h"

namespace collect {

namespace {

// Rows are numbered from 0, so the last one of a full sheet is 1048575 and this value is one past
// it.
constexpr lxw_row_t MaxRows = 1048576;

} // namespace

QByteArray cellText(const QString &text)
{
    // The cut comes before the loop: if it splits a surrogate pair, the high half left at the end
    // has no partner and is replaced below.
    QString clean = text.left(WorkbookCellChars);
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const char16_t c = clean.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < clean.size()
                          && QChar::isLowSurrogate(clean.at(i + 1).unicode());
        if (pair)
            ++i;
        else if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF
                 || QChar::isSurrogate(c))
            clean[i] = QChar(0xFFFD);
    }
    return clean.toUtf8();
}

void Formats::make(lxw_workbook *workbook)
{
    bold = workbook_add_format(workbook);
    format_set_bold(bold);
    header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    format_set_bg_color(header, 0xDDE7F3);
    wrap = workbook_add_format(workbook);
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    percent = workbook_add_format(workbook);
    format_set_num_format(percent, "0.0%");
    date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");
    decimal = workbook_add_format(workbook);
    format_set_num_format(decimal, "0.00");
    title = workbook_add_format(workbook);
    format_set_bold(title);
    format_set_font_size(title, 13);
    pointsChange = workbook_add_format(workbook);
    format_set_num_format(pointsChange, "+0.0%;-0.0%;0.0%");
    meanChange = workbook_add_format(workbook);
    format_set_num_format(meanChange, "+0.00;-0.00;0.00");
    // A format added to the struct belongs in this list too, or its number is left to its first
    // use.
    for (lxw_format *format :
         {bold, header, wrap, percent, date, decimal, title, pointsChange, meanChange})
        lxw_format_get_xf_index(format);
}

void setUpPrinting(lxw_worksheet *sheet, Printed printed, bool headingRow)
{
    constexpr uint8_t A4 = 9;
    worksheet_set_paper(sheet, A4);
    worksheet_set_landscape(sheet);
    worksheet_set_footer(sheet, "&C&P / &N");
    if (headingRow)
        worksheet_repeat_rows(sheet, 0, 0);
    // A height of 0 pages leaves the length free; only the width is held to one page.
    if (printed == Printed::FitWidth)
        worksheet_fit_to_pages(sheet, 1, 0);
    else
        worksheet_repeat_columns(sheet, 0, 0);
}

RowSheet::RowSheet(Workbook &workbook, const QString &name, QStringList headers,
                   std::vector<double> widths, Printed printed)
    : m_workbook(workbook),
      m_name(name),
      m_headers(std::move(headers)),
      m_widths(std::move(widths)),
      m_printed(printed)
{
    open();
}

lxw_row_t RowSheet::next()
{
    // filter() works on the sheet and row count that open() replaces, so it must run first. After
    // row 1048575 the next call returns row 1 of the new part.
    if (m_row == MaxRows) {
        filter();
        ++m_part;
        open();
    }
    return m_row++;
}

void RowSheet::text(lxw_row_t row, int column, const QString &value, lxw_format *format)
{
    worksheet_write_string(m_sheet, row, lxw_col_t(column), cellText(value).constData(), format);
}

void RowSheet::number(lxw_row_t row, int column, double value, lxw_format *format)
{
    worksheet_write_number(m_sheet, row, lxw_col_t(column), value, format);
}

void RowSheet::date(lxw_row_t row, int column, const QDate &value)
{
    lxw_datetime date{value.year(), value.month(), value.day(), 0, 0, 0};
    worksheet_write_datetime(m_sheet, row, lxw_col_t(column), &date, m_workbook.formats.date);
}

void RowSheet::open()
{
    const QString name = m_part == 1 ? m_name : QStringLiteral("%1 (%2)").arg(m_name).arg(m_part);
    {
        const std::lock_guard lock(m_workbook.adding);
        m_sheet = workbook_add_worksheet(m_workbook.book, name.toUtf8().constData());
    }
    const Formats &formats = m_workbook.formats;
    // Wrapping starts above a width of 40: a column of 41 gets the format, one of 40 does not.
    for (int column = 0; column < int(m_widths.size()); ++column)
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column],
                             m_widths[column] > 40 ? formats.wrap : nullptr);
    for (int column = 0; column < m_headers.size(); ++column)
        worksheet_write_string(m_sheet, 0, lxw_col_t(column),
                               cellText(m_headers.at(column)).constData(), formats.header);
    worksheet_freeze_panes(m_sheet, 1, m_printed == Printed::Wide ? 1 : 0);
    setUpPrinting(m_sheet, m_printed, true);
    m_row = 1;
}

// The autofilter sits on the last heading row, over the rows written.
void RowSheet::filter()
{
    if (m_headers.isEmpty())
        return;
    // m_row is the row to write next: after ten rows of data it is 11 and the filter covers rows 0
    // to 10. The maximum keeps the unsigned subtraction from wrapping at 0.
    worksheet_autofilter(m_sheet, 0, 0, std::max<lxw_row_t>(m_row, 1) - 1,
                         lxw_col_t(m_headers.size() - 1));
}

} // namespace collect
