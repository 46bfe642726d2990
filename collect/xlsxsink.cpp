// results.xlsx: the summary, per questionnaire its respondents and its
// frequencies with a chart per item, the comments, the codebook and the
// findings. The workbook is written in libxlsxwriter's constant-memory mode,
// row by row, once every respondent is known, so that its sheets stand in
// their order.

#include "outputs.h"
#include "outputtexts.h"
#include "respondentspool.h"
#include "tally.h"
#include "writeerror.h"

#include <QDir>

#include <xlsxwriter.h>

#include <vector>

namespace collect {

namespace {

// Row indexes count from 0, so the last row of a sheet has the index 1048575, and a row counter
// that reaches MaxRows means that the sheet is full.
constexpr lxw_row_t MaxRows = 1048576;
// Counted here in QString's UTF-16 units, before the text becomes UTF-8.
constexpr int MaxCellChars = 32767;
// Row 0 holds variable names and row 1 readable headings, so respondents begin at index 2. The
// frozen pane of a data sheet uses the same number.
constexpr int DataHeaderRows = 2;

// XML allows no control characters but tab and line feed; a text longer
// than a cell holds is cut to the cell.
QByteArray cellText(const QString &text)
{
    // The cut comes before the conversion to UTF-8, where a Cyrillic letter takes two bytes:
    // cutting the bytes instead could split a letter and would shorten Russian text to about half.
    QString clean = text.left(MaxCellChars);
    for (QChar &c : clean) {
        // A forbidden character becomes U+FFFD rather than vanishing, so the text keeps its length
        // and a reader sees that something stood there. A carriage return is replaced too, since
        // tab and line feed are the two exceptions.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            c = QChar(0xFFFD);
    }
    return clean.toUtf8();
}

// The cell formats shared by the sheets of one workbook. The workbook owns what these pointers
// refer to, so they are usable from makeFormats() until the workbook is closed or freed.
struct Formats
{
    lxw_format *bold = nullptr;
    lxw_format *header = nullptr;
    lxw_format *wrap = nullptr;
    lxw_format *percent = nullptr;
    lxw_format *date = nullptr;
    lxw_format *decimal = nullptr;
    lxw_format *title = nullptr;
};

// A sheet written row by row that goes on in a sheet "name (2)" when full.
class RowSheet
{
public:
    // The first sheet is added at construction, so it exists with its headings even when no record
    // follows, and the place where a RowSheet is constructed decides where its sheet stands in the
    // workbook.
    RowSheet(lxw_workbook *workbook, const QString &name, QStringList headers,
             std::vector<double> widths, const Formats &formats)
        : m_workbook(workbook),
          m_name(name),
          m_headers(std::move(headers)),
          m_widths(std::move(widths)),
          m_formats(formats)
    {
        open();
    }

    // Gives the sheet being written now; the pointer changes when next() goes on to a further
    // sheet.
    lxw_worksheet *sheet() const { return m_sheet; }

    // The row to write next, in a new sheet when this one is full.
    lxw_row_t next()
    {
        // Checked before the row is handed out, so a new sheet is opened when there is a further
        // row for it. Index 1048575 is still given in the old sheet; the following call opens
        // "name (2)" and returns 1, below its headings.
        if (m_row == MaxRows) {
            ++m_part;
            open();
        }
        return m_row++;
    }

    // Writes into the current sheet, so the row must be the one that the latest next() returned.
    // After a change of sheet an older row number would land in the new sheet.
    void text(lxw_row_t row, int column, const QString &value, lxw_format *format = nullptr)
    {
        worksheet_write_string(m_sheet, row, lxw_col_t(column), cellText(value).constData(),
                               format);
    }
    void number(lxw_row_t row, int column, double value, lxw_format *format = nullptr)
    {
        worksheet_write_number(m_sheet, row, lxw_col_t(column), value, format);
    }

private:
    // Starts the sheet for m_part and leaves m_row at the first row under the headings. Widths and
    // headings are repeated, so each part can be read by itself.
    void open()
    {
        // The first part has the plain name, the second is "name (2)". Excel allows 31 characters
        // in a sheet name, and the suffix has to fit in them as well.
        const QString name =
            m_part == 1 ? m_name : QStringLiteral("%1 (%2)").arg(m_name).arg(m_part);
        m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
        // A column wider than 40 gets the wrapping format as its default: a width of 80 wraps, one
        // of exactly 40 does not.
        for (int column = 0; column < int(m_widths.size()); ++column)
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column],
                                 m_widths[column] > 40 ? m_formats.wrap : nullptr);
        for (int column = 0; column < m_headers.size(); ++column)
            worksheet_write_string(m_sheet, 0, lxw_col_t(column),
                                   m_headers.at(column).toUtf8().constData(), m_formats.header);
        // One row and no column are frozen: the headings stay in view while the records scroll.
        worksheet_freeze_panes(m_sheet, 1, 0);
        m_row = 1;
    }

    lxw_workbook *m_workbook;
    QString m_name;
    QStringList m_headers;
    std::vector<double> m_widths;
    // Held by reference, so the Formats must outlive the RowSheet and must be filled before it is
    // constructed, because open() uses them at once.
    const Formats &m_formats;
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_part = 1;
};

// One column of a questionnaire's data sheet.
struct DataColumn
{
    // Both pointers lead into the questionnaire that dataColumns() was given, so that
    // questionnaire must stay in place as long as the columns are used.
    const CodebookItem *item;
    const CodebookOption *option;
    bool text; // the free text of the option, else its tick or entry
};

// Puts the library errors that a user can act on into Russian. The three zip errors share one
// text, as each means that writing the package failed; other errors keep the library's own
// wording.
QString xlsxReason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("файл не создаётся (нет папки, нет прав на запись или на его месте "
                              "папка)");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("не создаётся временный файл");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("ошибка записи (нет места на диске?)");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// Gathers everything during add() and builds the workbook in finish(). Frequencies go into a
// tally, while respondents, free texts and findings go into spools that finish() reads back sheet
// by sheet. This is needed because files arrive mixed by questionnaire, whereas constant-memory
// mode takes a sheet's rows from the top down. begin() must come first, as it sets the codebook
// and the tally that the other two use.
class XlsxSink : public Sink
{
public:
    explicit XlsxSink(const OutputOptions &options)
        : m_path(options.directory.filePath(QStringLiteral("results.xlsx")))
    {}

    ~XlsxSink() override
    {
        // A workbook that was never finished is dropped, not written.
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }

    bool begin(const Codebook &codebook) override
    {
        // The address is kept, not a copy, so the codebook must live until finish() has returned.
        m_codebook = &codebook;
        m_tally = std::make_unique<Tally>(codebook, false);
        // An empty answer means that the path can be written. Asking here reports a bad path
        // before any input is processed; otherwise it would show only when the workbook is closed.
        const QString error = probeWritable(m_path);
        return error.isEmpty() || fail(error);
    }

    // Takes one checked file. Its findings are kept whatever its status, so that rejected files
    // can be explained, but its free texts are kept only if it counts as a respondent. Any spool
    // that fails ends the call with that spool's error.
    bool add(const CheckedFile &file) override
    {
        m_tally->add(file);
        if (!m_respondents.add(file))
            return fail(m_respondents.error());
        for (const Finding &finding : file.findings) {
            // The order of these six fields is the column order of writeFindings(), which reads
            // them by position. Change both together.
            if (!m_findings.add({file.source.path, statusName(file.status),
                                 QString::number(finding.line), severityName(finding.severity),
                                 finding.rule, finding.text}))
                return fail(m_findings.error());
        }
        // Stands after the findings and before the free texts: moved up, it would lose the
        // findings of files that are no respondents.
        if (!file.isRespondent())
            return true;
        for (const Answer &answer : file.answers) {
            if (answer.kind != Answer::Text)
                continue;
            // writeComments() reads these fields by position: questionnaire, item, option,
            // territory, respondent, path, text. Codes are stored as numbers and turned into names
            // when the sheet is written.
            if (!m_comments.add({QString::number(file.header.questionnaireCode),
                                 QString::number(answer.item), QString::number(answer.option),
                                 QString::number(file.header.territory),
                                 QString::number(file.respondent), file.source.path, answer.value}))
                return fail(m_comments.error());
        }
        return true;
    }

    // Writes the sheets in the order in which they stand in the workbook, after the last add(). An
    // error return before workbook_close() leaves m_workbook set, and the destructor then frees it
    // without writing a file.
    bool finish(const Summary &summary) override
    {
        lxw_workbook_options options{};
        // The library keeps just the current row of a sheet in memory and moves finished rows to a
        // temporary file. Hence every sheet below is written from the top down, and a cell of an
        // earlier row can no longer be changed.
        options.constant_memory = LXW_TRUE;
        // Lets the package and its parts pass the 4 GB limit of the plain zip format.
        options.use_zip64 = LXW_TRUE;
        // A named variable, because options.tmpdir points into its bytes: a temporary would be
        // gone before workbook_new_opt() reads them.
        const QByteArray temporary = QDir::tempPath().toUtf8();
        options.tmpdir = const_cast<char *>(temporary.constData());
        m_workbook = workbook_new_opt(m_path.toUtf8().constData(), &options);
        if (!m_workbook)
            return fail(cannotWrite(m_path, QStringLiteral("не создаётся рабочая книга")));
        // The formats belong to this workbook, so they are made after it and before the first
        // sheet that uses them.
        makeFormats();
        writeSummary(summary);
        // Data and frequencies of one questionnaire stand side by side, and questionnaires without
        // respondents get no sheets. The code is looked up without a check for null, so every
        // spooled code must be in the codebook.
        for (int code : m_respondents.codes()) {
            if (!writeData(*m_codebook->questionnaire(code)))
                return fail(m_respondents.error());
            writeFrequencies(*m_codebook->questionnaire(code));
        }
        if (!writeComments())
            return fail(m_comments.error());
        writeCodebook();
        if (!writeFindings())
            return fail(m_findings.error());
        // The xlsx file itself is created and zipped here from the temporary files, so a missing
        // folder or a full disk can still show at this point, after all rows were accepted.
        const lxw_error error = workbook_close(m_workbook);
        // workbook_close() frees the workbook whether it succeeds or not. The pointer is cleared
        // before the error is looked at, or the destructor would free it a second time.
        m_workbook = nullptr;
        if (error != LXW_NO_ERROR)
            return fail(cannotWrite(m_path, xlsxReason(error)));
        return true;
    }

private:
    // Needs an open workbook. Formats are shared by pointer, so changing one here changes every
    // cell and column that uses it.
    void makeFormats()
    {
        m_formats.bold = workbook_add_format(m_workbook);
        format_set_bold(m_formats.bold);
        m_formats.header = workbook_add_format(m_workbook);
        format_set_bold(m_formats.header);
        format_set_text_wrap(m_formats.header);
        format_set_align(m_formats.header, LXW_ALIGN_VERTICAL_TOP);
        format_set_bg_color(m_formats.header, 0xDDE7F3);
        m_formats.wrap = workbook_add_format(m_workbook);
        format_set_text_wrap(m_formats.wrap);
        format_set_align(m_formats.wrap, LXW_ALIGN_VERTICAL_TOP);
        m_formats.percent = workbook_add_format(m_workbook);
        // The percent format multiplies by 100 for display, so its cells must hold fractions:
        // 0.256 is shown as 25.6%.
        format_set_num_format(m_formats.percent, "0.0%");
        m_formats.date = workbook_add_format(m_workbook);
        format_set_num_format(m_formats.date, "dd.mm.yyyy");
        m_formats.decimal = workbook_add_format(m_workbook);
        format_set_num_format(m_formats.decimal, "0.00");
        m_formats.title = workbook_add_format(m_workbook);
        format_set_bold(m_formats.title);
        format_set_font_size(m_formats.title, 13);
    }

    // Writes two tables one below the other: respondents by territory and questionnaire, then the
    // file counts. All numbers are stored as plain values, not formulas.
    void writeSummary(const Summary &summary)
    {
        lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, "Свод");
        worksheet_set_column(sheet, 0, 0, 34, nullptr);
        std::vector<int> codes;
        std::map<int, std::map<int, int>> byTerritory; // territory → code → count
        std::map<int, int> byCode;
        // The summary's key is (questionnaire, territory). It is turned round here, since the
        // sheet has a row per territory and a column per questionnaire; the column sums are
        // collected in the same pass.
        for (const auto &[key, count] : summary.respondents) {
            byTerritory[key.second][key.first] += count;
            byCode[key.first] += count;
        }
        // The map hands out the codes in ascending order, and this list then fixes the columns:
        // codes[n] stands in column n + 1, the total in column codes.size() + 1. With three
        // questionnaires these are columns 1 to 3 and 4.
        for (const auto &[code, count] : byCode)
            codes.push_back(code);
        worksheet_set_column(sheet, 1, lxw_col_t(codes.size() + 1), 14, nullptr);

        lxw_row_t row = 0;
        worksheet_write_string(sheet, row++, 0, "Респонденты по территориям и анкетам",
                               m_formats.title);
        worksheet_write_string(sheet, row, 0, "Территория", m_formats.header);
        for (size_t n = 0; n < codes.size(); ++n) {
            // A code that the codebook does not know still gets its column, headed by its number,
            // as in "q7", so the row totals stay complete.
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(codes[n]);
            const QString name = questionnaire ? questionnaireTitle(*questionnaire)
                                               : QStringLiteral("q%1").arg(codes[n]);
            worksheet_write_string(sheet, row, lxw_col_t(n + 1), name.toUtf8().constData(),
                                   m_formats.header);
        }
        worksheet_write_string(sheet, row, lxw_col_t(codes.size() + 1), "Всего", m_formats.header);
        ++row;
        for (const auto &[territory, counts] : byTerritory) {
            const QString name =
                QStringLiteral("%1. %2").arg(territory).arg(m_codebook->territoryName(territory));
            worksheet_write_string(sheet, row, 0, name.toUtf8().constData(), nullptr);
            int total = 0;
            for (size_t n = 0; n < codes.size(); ++n) {
                // A territory has entries only for the questionnaires that occurred there; a
                // missing one is written as 0 so that the table has no gaps.
                const auto found = counts.find(codes[n]);
                const int count = found == counts.end() ? 0 : found->second;
                worksheet_write_number(sheet, row, lxw_col_t(n + 1), count, nullptr);
                total += count;
            }
            worksheet_write_number(sheet, row, lxw_col_t(codes.size() + 1), total, m_formats.bold);
            ++row;
        }
        worksheet_write_string(sheet, row, 0, "Всего", m_formats.bold);
        for (size_t n = 0; n < codes.size(); ++n)
            worksheet_write_number(sheet, row, lxw_col_t(n + 1), byCode[codes[n]], m_formats.bold);
        worksheet_write_number(sheet, row, lxw_col_t(codes.size() + 1), summary.respondentCount(),
                               m_formats.bold);
        row += 2;

        worksheet_write_string(sheet, row++, 0, "Файлы", m_formats.title);
        const std::pair<const char *, int> files[] = {
            {"Найдено", summary.found},
            {"Принято", summary.accepted},
            {"Принято с замечаниями", summary.withWarnings},
            {"Отклонено", summary.rejected},
            {"Копии", summary.copies},
            {"Не прочитано", summary.unreadable},
            {"Совпадающие ответы", summary.identical},
        };
        for (const auto &[name, count] : files) {
            worksheet_write_string(sheet, row, 0, name, nullptr);
            worksheet_write_number(sheet, row++, 1, count, nullptr);
        }
    }

    // Fixes the column order of a data sheet: items and options as in the codebook, and the text
    // column directly after the tick column of its option. writeData() relies on that
    // neighbourhood when it writes a free text.
    static std::vector<DataColumn> dataColumns(const CodebookQuestionnaire &questionnaire)
    {
        std::vector<DataColumn> columns;
        for (const CodebookItem &item : questionnaire.items) {
            for (const CodebookOption &option : item.options) {
                columns.push_back({&item, &option, false});
                if (option.freeText)
                    columns.push_back({&item, &option, true});
            }
        }
        return columns;
    }

    // Writes one row per respondent of this questionnaire and goes on in a further sheet when one
    // is full. The result is that of the spool's read, so false means that the respondents could
    // not be read back.
    bool writeData(const CodebookQuestionnaire &questionnaire)
    {
        const std::vector<DataColumn> columns = dataColumns(questionnaire);
        const QStringList fixed{QStringLiteral("Респондент"), QStringLiteral("Файл"),
                                QStringLiteral("Папки"),      QStringLiteral("Дата"),
                                QStringLiteral("Территория"), QStringLiteral("Возрастная группа")};
        // The questionnaire's own columns begin after the six fixed ones: columns[0] goes to sheet
        // column 6. If that option has a free text, the text is in column 7 and the next option's
        // tick in 8.
        const int first = fixed.size();
        lxw_worksheet *sheet = nullptr;
        lxw_row_t row = 0;
        int part = 0;
        // Where each (item, option) of a respondent goes: the column of its tick or entry.
        std::map<std::pair<int, int>, int> columnOf;
        for (int n = 0; n < int(columns.size()); ++n) {
            // Text columns are left out of the map, because they are reached as the tick column
            // plus one and would otherwise share its key.
            if (!columns[n].text)
                columnOf[{columns[n].item->item, columns[n].option->option}] = first + n;
        }

        // Adds the next part with its two heading rows and resets sheet and row, which the reading
        // callback below shares by reference. Widths and headings are the same in each part.
        auto openSheet = [&] {
            ++part;
            QString name = QStringLiteral("q%1 данные").arg(questionnaire.code);
            if (part > 1)
                name += QStringLiteral(" (%1)").arg(part);
            sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
            const double widths[] = {11, 16, 24, 11, 24, 22};
            for (int n = 0; n < first; ++n)
                worksheet_set_column(sheet, lxw_col_t(n), lxw_col_t(n), widths[n], nullptr);
            for (int n = 0; n < int(columns.size()); ++n)
                worksheet_set_column(sheet, lxw_col_t(first + n), lxw_col_t(first + n),
                                     columns[n].text ? 30 : 14, nullptr);
            // Constant-memory mode writes a row once the next one begins.
            for (int n = 0; n < first; ++n)
                worksheet_write_string(sheet, 0, lxw_col_t(n), fixed.at(n).toUtf8().constData(),
                                       m_formats.header);
            // Row 0 gets the variable names of the codebook sheet, so that a column here can be
            // looked up there. The row must be complete before the first cell of row 1 is written.
            for (int n = 0; n < int(columns.size()); ++n) {
                const DataColumn &column = columns[n];
                const QString variable =
                    column.text ? column.option->textVariable : column.option->variable;
                worksheet_write_string(sheet, 0, lxw_col_t(first + n),
                                       variable.toUtf8().constData(), m_formats.header);
            }
            for (int n = 0; n < first; ++n)
                worksheet_write_string(sheet, 1, lxw_col_t(n), "", m_formats.header);
            // Row 1 gives the same columns in words: the item's name and the option's label on one
            // line, with a mark on the column that holds the text.
            for (int n = 0; n < int(columns.size()); ++n) {
                const DataColumn &column = columns[n];
                QString heading =
                    itemName(*column.item) + QLatin1Char(' ') + oneLine(column.option->label);
                if (column.text)
                    heading += QStringLiteral(" (текст)");
                worksheet_write_string(sheet, 1, lxw_col_t(first + n),
                                       cellText(heading).constData(), m_formats.header);
            }
            worksheet_set_row(sheet, 1, 60, nullptr);
            // Freezes both heading rows and the first column, so the respondent's number stays in
            // view when scrolling sideways.
            worksheet_freeze_panes(sheet, DataHeaderRows, 1);
            row = DataHeaderRows;
        };
        // Called before reading, so the callback finds an open sheet with its row set to 2.
        openSheet();

        std::vector<bool> answered;
        return m_respondents.read(questionnaire.code, [&](const SpooledRespondent &respondent) {
            // Tested before the first cell of a respondent is written, so that a respondent's row
            // is not divided between sheets. With two heading rows a sheet holds 1048574
            // respondents.
            if (row == MaxRows)
                openSheet();
            const Header &header = respondent.header;
            worksheet_write_number(sheet, row, 0, respondent.respondent, nullptr);
            worksheet_write_string(sheet, row, 1, cellText(respondent.path).constData(), nullptr);
            worksheet_write_string(sheet, row, 2, cellText(respondent.provenance).constData(),
                                   nullptr);
            lxw_datetime date{header.date.year(), header.date.month(), header.date.day(), 0, 0, 0};
            worksheet_write_datetime(sheet, row, 3, &date, m_formats.date);
            const QString territory = QStringLiteral("%1. %2")
                                          .arg(header.territory)
                                          .arg(m_codebook->territoryName(header.territory));
            worksheet_write_string(sheet, row, 4, cellText(territory).constData(), nullptr);
            worksheet_write_string(sheet, row, 5,
                                   cellText(questionnaire.ageGroupLabel(header.ageGroupCode))
                                       .constData(),
                                   nullptr);
            // An item answered at all shows its unticked boxes as 0; an item
            // left out stays blank.
            answered.assign(questionnaire.items.size() + 1, false);
            for (const Answer &answer : respondent.answers) {
                if (answer.item >= 1 && answer.item < int(answered.size()))
                    answered[answer.item] = true;
            }
            // The zeros must come before the answers: a later write to the same cell of the
            // current row replaces the earlier one. With three boxes and the second ticked, the
            // row first gets 0, 0, 0 and ends as 0, 1, 0. Drop-down columns get no zero and stay
            // blank without an entry.
            for (int n = 0; n < int(columns.size()); ++n) {
                const DataColumn &column = columns[n];
                if (!column.text && column.option->control == CodebookOption::CheckBox
                    && answered[column.item->item])
                    worksheet_write_number(sheet, row, lxw_col_t(first + n), 0, nullptr);
            }
            for (const Answer &answer : respondent.answers) {
                const auto found = columnOf.find({answer.item, answer.option});
                // An answer to an item or option that the codebook does not list has no column and
                // is passed over.
                if (found == columnOf.end())
                    continue;
                const lxw_col_t column = lxw_col_t(found->second);
                if (answer.kind == Answer::Entry) {
                    // A drop-down answer is stored as its entry number, whose meaning is listed in
                    // the codebook sheet.
                    worksheet_write_number(sheet, row, column, answer.entry, nullptr);
                } else {
                    worksheet_write_number(sheet, row, column, 1, nullptr);
                    // A free text counts as a tick as well: the 1 is already in the option's own
                    // column, and the words go into the column to its right.
                    if (answer.kind == Answer::Text)
                        worksheet_write_string(sheet, row, column + 1,
                                               cellText(answer.value).constData(), nullptr);
                }
            }
            ++row;
        });
    }

    // Writes one block per item: title, number of those who answered, table of options, with the
    // chart to the right. Blocks follow each other downwards in one sheet, and row only grows, as
    // constant-memory mode requires.
    void writeFrequencies(const CodebookQuestionnaire &questionnaire)
    {
        const QString name = QStringLiteral("q%1 частоты").arg(questionnaire.code);
        const QByteArray sheetName = name.toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, sheetName.constData());
        const QuestionnaireTally &tally = *m_tally->questionnaire(questionnaire.code);
        worksheet_set_column(sheet, 0, 0, 50, m_formats.wrap);
        worksheet_set_column(sheet, 1, 40, 11, nullptr);

        lxw_row_t row = 0;
        worksheet_write_string(sheet, row++, 0,
                               cellText(questionnaireTitle(questionnaire)).constData(),
                               m_formats.title);
        worksheet_write_string(sheet, row, 0, "Респондентов", nullptr);
        worksheet_write_number(sheet, row++, 1, tally.respondents, nullptr);
        ++row;
        for (const CodebookItem &item : questionnaire.items) {
            const ItemTally &counts = tally.item(item.item);
            const lxw_row_t top = row;
            // A long wording wraps in column A: the row grows to show it.
            const QString title = itemTitle(item);
            // Reckons with about 55 characters to a line at 15 points each. The division is a
            // whole-number one: a title of 120 characters gives 1 + 2 = 3 lines, so 45 points.
            worksheet_set_row(sheet, row, 15.0 * (1 + title.size() / 55), nullptr);
            worksheet_write_string(sheet, row++, 0, cellText(title).constData(), m_formats.header);
            worksheet_write_string(sheet, row, 0, "Ответили на вопрос", nullptr);
            worksheet_write_number(sheet, row++, 1, counts.respondents, nullptr);
            // The item's list of entries decides the shape of its table: without entries there is
            // one count and one percent per option, with entries a count and a percent for each of
            // them.
            const bool dropDown = !item.entries.isEmpty();
            const bool ranking = item.kind == '4';
            // Becomes the number of columns this table takes; the chart is placed by it, past the
            // right edge of the table.
            int columns = 0;
            worksheet_write_string(sheet, row, 0, "Вариант ответа", m_formats.header);
            if (!dropDown) {
                worksheet_write_string(sheet, row, 1, "Число", m_formats.header);
                worksheet_write_string(sheet, row, 2, "%", m_formats.header);
                columns = 3;
            } else {
                // Per entry its count, then its percent; a free-text option's ticks last.
                const int entries = item.entries.size();
                // Counts and percents form two separate groups, so the chart can take its values
                // from the first alone. With three entries the counts are in columns 1 to 3, the
                // percents in 4 to 6 and the ticks in 7; a ranking adds 8 and 9.
                for (int e = 0; e < entries; ++e) {
                    worksheet_write_string(sheet, row, lxw_col_t(1 + e),
                                           cellText(item.entries.at(e)).constData(),
                                           m_formats.header);
                    worksheet_write_string(sheet, row, lxw_col_t(1 + entries + e),
                                           cellText(item.entries.at(e) + QStringLiteral(", %"))
                                               .constData(),
                                           m_formats.header);
                }
                columns = 1 + 2 * entries;
                worksheet_write_string(sheet, row, lxw_col_t(columns++), "Отмечено (текст)",
                                       m_formats.header);
                if (ranking) {
                    worksheet_write_string(sheet, row, lxw_col_t(columns++), "Средний ранг",
                                           m_formats.header);
                    worksheet_write_string(sheet, row, lxw_col_t(columns++), "Первое место, %",
                                           m_formats.header);
                }
            }
            ++row;
            // The chart refers to the option rows from here to lastOption, and to the row just
            // above for the names of its series.
            const lxw_row_t firstOption = row;
            for (const CodebookOption &option : item.options) {
                const OptionTally &count = counts.option(option.option);
                worksheet_write_string(sheet, row, 0, cellText(oneLine(option.label)).constData(),
                                       m_formats.wrap);
                if (!dropDown) {
                    worksheet_write_number(sheet, row, 1, count.ticked, nullptr);
                    // The base is the number who answered this item, not all respondents of the
                    // questionnaire. Where several boxes may be ticked, the percents of an item
                    // can add up to more than 100.
                    worksheet_write_number(sheet, row, 2, share(count.ticked, counts.respondents),
                                           m_formats.percent);
                } else {
                    const int entries = item.entries.size();
                    lxw_col_t column = 1;
                    for (int e = 0; e < entries; ++e) {
                        // A free-text option has ticks instead of chosen entries, so count.entries
                        // is not read for it and its entry columns show 0. For the other options
                        // it must have an element for each entry of the item.
                        const int chosen = option.freeText ? 0 : count.entries[e];
                        worksheet_write_number(sheet, row, column + e, chosen, nullptr);
                        worksheet_write_number(sheet, row, column + entries + e,
                                               share(chosen, counts.respondents),
                                               m_formats.percent);
                    }
                    column = lxw_col_t(1 + 2 * entries);
                    worksheet_write_number(sheet, row, column++, count.ticked, nullptr);
                    // The free-text option has no rank, so its two ranking cells stay blank
                    // instead of showing a mean of nothing.
                    if (ranking && !option.freeText) {
                        worksheet_write_number(sheet, row, column++, count.meanEntry(),
                                               m_formats.decimal);
                        // First place is the count of the first entry; an option without entry
                        // counts gives 0.
                        worksheet_write_number(sheet, row, column++,
                                               share(count.entries.empty() ? 0 : count.entries[0],
                                                     counts.respondents),
                                               m_formats.percent);
                    }
                }
                ++row;
            }
            const lxw_row_t lastOption = row - 1;
            // The rows set aside for the chart: 5 options need 2 * 5 + 4 = 14, which is also the
            // minimum, and 10 options need 24. insertChart() scales the height by the same
            // formula, so the two must change together.
            const int chartRows = std::max(14, int(item.options.size()) * 2 + 4);
            // Without options lastOption would lie before firstOption, which is no range for a
            // chart.
            if (!item.options.isEmpty())
                insertChart(sheet, sheetName, item, firstOption, lastOption, top, columns);
            // The next block starts below the table or the chart, whichever ends lower, plus one
            // empty row. With top 3 and 5 options the table ends before row 11 and the chart
            // before 17, so the next block starts at 18.
            row = std::max(row, top + lxw_row_t(chartRows)) + 1;
        }
    }

    // Adds a bar chart that refers to the cells of the table and holds no numbers of its own. The
    // caller has to pass the rows exactly as written, with the heading row directly above
    // firstOption.
    void insertChart(lxw_worksheet *sheet, const QByteArray &sheetName, const CodebookItem &item,
                     lxw_row_t firstOption, lxw_row_t lastOption, lxw_row_t top, int columns)
    {
        const bool dropDown = !item.entries.isEmpty();
        lxw_chart *chart =
            workbook_add_chart(m_workbook, dropDown ? LXW_CHART_BAR_STACKED : LXW_CHART_BAR);
        const QByteArray title = cellText(itemName(item));
        chart_title_set_name(chart, title.constData());
        const char *sheetC = sheetName.constData();
        if (!dropDown) {
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            chart_series_set_categories(series, sheetC, firstOption, 0, lastOption, 0);
            chart_series_set_values(series, sheetC, firstOption, 1, lastOption, 1);
            chart_series_set_labels(series);
            chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        } else {
            // One series per entry, stacked, so an option's bar is divided by how often each entry
            // was chosen. Only the count columns are used, not the percents behind them, and each
            // series takes its name from the heading above its column.
            for (int e = 0; e < item.entries.size(); ++e) {
                lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
                chart_series_set_categories(series, sheetC, firstOption, 0, lastOption, 0);
                chart_series_set_values(series, sheetC, firstOption, lxw_col_t(1 + e), lastOption,
                                        lxw_col_t(1 + e));
                chart_series_set_name_range(series, sheetC, firstOption - 1, lxw_col_t(1 + e));
            }
            chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        }
        // Options read from the top down, as in the table.
        chart_axis_set_reverse(chart->y_axis);
        // Counts are drawn from zero, so that the lengths of the bars can be compared.
        chart_axis_set_min(chart->x_axis, 0);
        lxw_chart_options options{};
        options.x_offset = 10;
        options.x_scale = 1.6;
        // 288 pixels is the library's default chart height and 20 that of a row. 10 options give
        // 24 * 20 / 288, about 1.67, so the chart covers 24 default rows; 5 options give 0.97,
        // which is raised to 1.
        options.y_scale = std::max(1.0, (item.options.size() * 2 + 4) * 20.0 / 288.0);
        // The table fills the columns 0 to columns - 1, so the index columns + 1 leaves one empty
        // column before the chart.
        worksheet_insert_chart_opt(sheet, top, lxw_col_t(columns + 1), chart, &options);
    }

    // Reads the spooled free texts back in one pass, a row for each, and turns the stored numbers
    // into names. False means that the spool could not be read; the caller reports its error.
    bool writeComments()
    {
        RowSheet sheet(m_workbook, QStringLiteral("Комментарии"),
                       {QStringLiteral("Анкета"), QStringLiteral("Вопрос"),
                        QStringLiteral("Вариант ответа"), QStringLiteral("Территория"),
                        QStringLiteral("Респондент"), QStringLiteral("Файл"),
                        QStringLiteral("Текст")},
                       {28, 16, 30, 24, 11, 24, 80}, m_formats);
        return m_comments.read([&](const QStringList &record) {
            const int code = record.at(0).toInt();
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(code);
            // Each lookup depends on the one before. Where one finds nothing, the cells below show
            // the stored number instead of a name, so no comment is lost.
            const CodebookItem *item =
                questionnaire ? questionnaire->item(record.at(1).toInt()) : nullptr;
            const CodebookOption *option = item ? item->option(record.at(2).toInt()) : nullptr;
            const int territory = record.at(3).toInt();
            const lxw_row_t row = sheet.next();
            sheet.text(row, 0, questionnaire ? questionnaireTitle(*questionnaire) : record.at(0));
            sheet.text(row, 1, item ? itemName(*item) : record.at(1));
            sheet.text(row, 2, option ? oneLine(option->label) : record.at(2));
            sheet.text(row, 3,
                       QStringLiteral("%1. %2").arg(territory).arg(
                           m_codebook->territoryName(territory)));
            sheet.number(row, 4, record.at(4).toInt());
            sheet.text(row, 5, record.at(5));
            sheet.text(row, 6, record.at(6), m_formats.wrap);
        });
    }

    // Lists a row per option, straight from the codebook and whether or not anyone answered. No
    // spool is read, so there is no result to check.
    void writeCodebook()
    {
        RowSheet sheet(m_workbook, QStringLiteral("Кодовая книга"),
                       {QStringLiteral("Анкета"), QStringLiteral("Вопрос"), QStringLiteral("Вид"),
                        QStringLiteral("Формулировка"), QStringLiteral("Вариант"),
                        QStringLiteral("Текст варианта"), QStringLiteral("Переменная"),
                        QStringLiteral("Переменная текста"), QStringLiteral("Значения")},
                       {28, 16, 6, 60, 9, 40, 12, 16, 60}, m_formats);
        for (const auto &[code, questionnaire] : m_codebook->questionnaires()) {
            for (const CodebookItem &item : questionnaire.items) {
                QStringList values;
                // Entries are numbered from 1, as in "1 = first; 2 = second". The list is built
                // once per item and repeated for each of its drop-down options.
                for (int e = 0; e < item.entries.size(); ++e)
                    values += QStringLiteral("%1 = %2").arg(e + 1).arg(item.entries.at(e));
                for (const CodebookOption &option : item.options) {
                    const lxw_row_t row = sheet.next();
                    sheet.text(row, 0, questionnaireTitle(questionnaire));
                    sheet.text(row, 1, itemName(item));
                    sheet.text(row, 2, QString(QLatin1Char(item.kind)));
                    sheet.text(row, 3, oneLine(item.wording), m_formats.wrap);
                    sheet.number(row, 4, option.option);
                    // This column is 40 wide, which is not above the limit in open(), so the
                    // wrapping has to come from the cell's own format.
                    sheet.text(row, 5, oneLine(option.label), m_formats.wrap);
                    sheet.text(row, 6, option.variable);
                    sheet.text(row, 7, option.textVariable);
                    // Decided by the option's own control and not by the item, since an item with
                    // entries can also have an option that is ticked.
                    const bool entries = option.control == CodebookOption::DropDown;
                    sheet.text(row, 8,
                               entries ? values.join(QStringLiteral("; "))
                                       : QStringLiteral("1 = отмечен; 0 = не отмечен"),
                               m_formats.wrap);
                }
            }
        }
    }

    // Reads back the findings that add() stored, for rejected files as well as accepted ones. The
    // line number was stored as text and becomes a number again, so that the column sorts by
    // value.
    bool writeFindings()
    {
        RowSheet sheet(m_workbook, QStringLiteral("Замечания проверки"),
                       {QStringLiteral("Файл"), QStringLiteral("Итог"), QStringLiteral("Строка"),
                        QStringLiteral("Важность"), QStringLiteral("Правило"),
                        QStringLiteral("Замечание")},
                       {40, 12, 8, 10, 22, 80}, m_formats);
        return m_findings.read([&](const QStringList &record) {
            const lxw_row_t row = sheet.next();
            sheet.text(row, 0, record.at(0));
            sheet.text(row, 1, record.at(1));
            sheet.number(row, 2, record.at(2).toInt());
            sheet.text(row, 3, record.at(3));
            sheet.text(row, 4, record.at(4));
            sheet.text(row, 5, record.at(5), m_formats.wrap);
        });
    }

    QString m_path;
    const Codebook *m_codebook = nullptr;
    std::unique_ptr<Tally> m_tally;
    // The three spools carry the data from add() to finish(). Each keeps its own error, so a
    // failure must be reported from the spool that was being written or read.
    RespondentSpool m_respondents;
    RecordSpool m_comments;
    RecordSpool m_findings;
    // Set only between workbook_new_opt() and workbook_close() in finish(). If it is still set in
    // the destructor, finish() stopped early.
    lxw_workbook *m_workbook = nullptr;
    Formats m_formats;
};

} // namespace

std::unique_ptr<Sink> createXlsxSink(const OutputOptions &options)
{
    return std::make_unique<XlsxSink>(options);
}

} // namespace collect
