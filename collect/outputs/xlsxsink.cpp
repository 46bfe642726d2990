// results.xlsx: the summary, per questionnaire its respondents and its
// frequencies with a chart per item, the comments, the codebook and the
// findings. The workbook is written in libxlsxwriter's constant-memory mode,
// row by row as the respondents come; only the summary and the frequencies
// wait for the end.

#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/tally.h"
#include "outputs/writeerror.h"
#include "sheet/systemerror.h"

#include <QDir>

#include <xlsxwriter.h>

#include <vector>

namespace collect {

namespace {

constexpr lxw_row_t MaxRows = 1048576;
constexpr int MaxCellChars = 32767;
constexpr int DataHeaderRows = 2;
constexpr int FixedColumns = 5; // respondent, file, date, territory, age group

// XML allows no control characters but tab and line feed, no U+FFFE and
// U+FFFF and no half of a surrogate pair: each is replaced, or the workbook
// would not open. A text longer than a cell holds is cut to the cell.
QByteArray cellText(const QString &text)
{
    QString clean = text.left(MaxCellChars);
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

    lxw_worksheet *sheet() const { return m_sheet; }

    // The row to write next, in a new sheet when this one is full.
    lxw_row_t next()
    {
        if (m_row == MaxRows) {
            ++m_part;
            open();
        }
        return m_row++;
    }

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
    void open()
    {
        const QString name =
            m_part == 1 ? m_name : QStringLiteral("%1 (%2)").arg(m_name).arg(m_part);
        m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
        for (int column = 0; column < int(m_widths.size()); ++column)
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), m_widths[column],
                                 m_widths[column] > 40 ? m_formats.wrap : nullptr);
        for (int column = 0; column < m_headers.size(); ++column)
            worksheet_write_string(m_sheet, 0, lxw_col_t(column),
                                   m_headers.at(column).toUtf8().constData(), m_formats.header);
        worksheet_freeze_panes(m_sheet, 1, 0);
        m_row = 1;
    }

    lxw_workbook *m_workbook;
    QString m_name;
    QStringList m_headers;
    std::vector<double> m_widths;
    const Formats &m_formats;
    lxw_worksheet *m_sheet = nullptr;
    lxw_row_t m_row = 0;
    int m_part = 1;
};

// One column of a questionnaire's data sheet.
struct DataColumn
{
    const CodebookItem *item;
    const CodebookOption *option;
    bool text; // the free text of the option, else its tick or entry
};

// A questionnaire's data sheet being written, and its frequency sheet.
struct DataSheet
{
    const CodebookQuestionnaire *questionnaire = nullptr;
    std::vector<DataColumn> columns;
    std::map<std::pair<int, int>, int> columnOf; // (item, option) → column of its tick or entry
    lxw_worksheet *sheet = nullptr;
    lxw_worksheet *frequencies = nullptr;
    lxw_row_t row = 0;
    int part = 0;
    int respondents = 0;
};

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
    case LXW_ERROR_ZIP_CLOSE: {
        // The system's cause, which libxlsxwriter leaves behind.
        const int code = lastSystemError();
        return code != 0 ? systemErrorReason(code) : QStringLiteral("ошибка записи на диск");
    }
    default:
        return QStringLiteral("ошибка libxlsxwriter с кодом %1").arg(int(error));
    }
}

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
        m_codebook = &codebook;
        m_tally = std::make_unique<Tally>(codebook, false);
        const QString error = probeWritable(m_path);
        if (!error.isEmpty())
            return fail(error);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = m_temporary.data();
        m_workbook = workbook_new_opt(m_path.toUtf8().constData(), &options);
        if (!m_workbook)
            return fail(cannotWrite(m_path, QStringLiteral("не создаётся рабочая книга")));
        makeFormats();
        // Every sheet is made now, in its order, so that the respondents'
        // rows go out as they come; the sheets of a questionnaire without
        // respondents are hidden at the end.
        m_summary = workbook_add_worksheet(m_workbook, "Свод");
        for (const auto &[code, questionnaire] : codebook.questionnaires()) {
            DataSheet &data = m_data[code];
            data.questionnaire = &questionnaire;
            data.columns = dataColumns(questionnaire);
            for (int n = 0; n < int(data.columns.size()); ++n) {
                if (!data.columns[n].text)
                    data.columnOf[{data.columns[n].item->item, data.columns[n].option->option}] =
                        FixedColumns + n;
            }
            openDataSheet(data);
            data.frequencies = workbook_add_worksheet(
                m_workbook, QStringLiteral("q%1 частоты").arg(code).toUtf8().constData());
        }
        m_comments =
            std::make_unique<RowSheet>(m_workbook, QStringLiteral("Комментарии"),
                                       QStringList{QStringLiteral("Анкета"),
                                                   QStringLiteral("Вопрос"),
                                                   QStringLiteral("Вариант ответа"),
                                                   QStringLiteral("Территория"),
                                                   QStringLiteral("Респондент"),
                                                   QStringLiteral("Текст")},
                                       std::vector<double>{8, 16, 30, 24, 11, 90}, m_formats);
        writeCodebook();
        m_findings =
            std::make_unique<RowSheet>(m_workbook, QStringLiteral("Замечания проверки"),
                                       QStringList{QStringLiteral("Файл"), QStringLiteral("Итог"),
                                                   QStringLiteral("Строка"),
                                                   QStringLiteral("Важность"),
                                                   QStringLiteral("Правило"),
                                                   QStringLiteral("Замечание")},
                                       std::vector<double>{40, 12, 8, 10, 22, 80}, m_formats);
        return true;
    }

    bool add(const CheckedFile &file) override
    {
        m_tally->add(file);
        for (const Finding &finding : file.findings) {
            const lxw_row_t row = m_findings->next();
            m_findings->text(row, 0, file.source.path);
            m_findings->text(row, 1, statusName(file.status));
            m_findings->number(row, 2, finding.line);
            m_findings->text(row, 3, severityName(finding.severity));
            m_findings->text(row, 4, finding.rule);
            m_findings->text(row, 5, finding.text, m_formats.wrap);
        }
        if (!file.isRespondent())
            return true;
        const auto data = m_data.find(file.header.questionnaireCode);
        if (data == m_data.end())
            return true;
        writeRow(data->second, file);
        for (const Answer &answer : file.answers) {
            if (answer.kind == Answer::Text)
                writeComment(*data->second.questionnaire, file, answer);
        }
        return true;
    }

    bool finish(const Summary &summary) override
    {
        writeSummary(summary);
        for (auto &[code, data] : m_data) {
            if (data.respondents > 0) {
                writeFrequencies(data);
            } else {
                worksheet_hide(data.sheet);
                worksheet_hide(data.frequencies);
            }
        }
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr;
        if (error != LXW_NO_ERROR)
            return fail(cannotWrite(m_path, xlsxReason(error)));
        return true;
    }

private:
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
        format_set_num_format(m_formats.percent, "0.0%");
        m_formats.date = workbook_add_format(m_workbook);
        format_set_num_format(m_formats.date, "dd.mm.yyyy");
        m_formats.decimal = workbook_add_format(m_workbook);
        format_set_num_format(m_formats.decimal, "0.00");
        m_formats.title = workbook_add_format(m_workbook);
        format_set_bold(m_formats.title);
        format_set_font_size(m_formats.title, 13);
    }

    void writeSummary(const Summary &summary)
    {
        lxw_worksheet *sheet = m_summary;
        worksheet_set_column(sheet, 0, 0, 34, nullptr);
        const std::map<int, std::map<int, int>> byTerritory = summary.respondentsByTerritory();
        std::map<int, int> byCode = summary.respondentsByQuestionnaire();
        std::vector<int> codes;
        codes.reserve(byCode.size());
        for (const auto &[code, count] : byCode)
            codes.push_back(code);
        worksheet_set_column(sheet, 1, lxw_col_t(codes.size() + 1), 14, nullptr);

        lxw_row_t row = 0;
        worksheet_write_string(sheet, row++, 0, "Респонденты по территориям и анкетам",
                               m_formats.title);
        worksheet_write_string(sheet, row, 0, "Территория", m_formats.header);
        for (size_t n = 0; n < codes.size(); ++n) {
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(codes[n]);
            const QString name = questionnaire ? questionnaireTitle(*questionnaire)
                                               : QStringLiteral("q%1").arg(codes[n]);
            worksheet_write_string(sheet, row, lxw_col_t(n + 1), name.toUtf8().constData(),
                                   m_formats.header);
        }
        worksheet_write_string(sheet, row, lxw_col_t(codes.size() + 1), "Всего", m_formats.header);
        ++row;
        for (const auto &[territory, counts] : byTerritory) {
            const QString name = territoryTitle(*m_codebook, territory);
            worksheet_write_string(sheet, row, 0, name.toUtf8().constData(), nullptr);
            int total = 0;
            for (size_t n = 0; n < codes.size(); ++n) {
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
        for (const auto &[name, count] : summary.fileCounts()) {
            worksheet_write_string(sheet, row, 0, name, nullptr);
            worksheet_write_number(sheet, row++, 1, count, nullptr);
        }
    }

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

    // The data sheet of a questionnaire, or its next part when one is full.
    void openDataSheet(DataSheet &data)
    {
        ++data.part;
        QString name = QStringLiteral("q%1 данные").arg(data.questionnaire->code);
        if (data.part > 1)
            name += QStringLiteral(" (%1)").arg(data.part);
        lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
        data.sheet = sheet;
        const QStringList fixed{QStringLiteral("Респондент"), QStringLiteral("Файл"),
                                QStringLiteral("Дата"), QStringLiteral("Территория"),
                                QStringLiteral("Возрастная группа")};
        const double widths[FixedColumns] = {11, 40, 11, 24, 22};
        const std::vector<DataColumn> &columns = data.columns;
        for (int n = 0; n < FixedColumns; ++n)
            worksheet_set_column(sheet, lxw_col_t(n), lxw_col_t(n), widths[n], nullptr);
        for (int n = 0; n < int(columns.size()); ++n)
            worksheet_set_column(sheet, lxw_col_t(FixedColumns + n), lxw_col_t(FixedColumns + n),
                                 columns[n].text ? 30 : 14, nullptr);
        // Constant-memory mode writes a row once the next one begins.
        for (int n = 0; n < FixedColumns; ++n)
            worksheet_write_string(sheet, 0, lxw_col_t(n), fixed.at(n).toUtf8().constData(),
                                   m_formats.header);
        for (int n = 0; n < int(columns.size()); ++n) {
            const DataColumn &column = columns[n];
            const QString variable =
                column.text ? column.option->textVariable : column.option->variable;
            worksheet_write_string(sheet, 0, lxw_col_t(FixedColumns + n),
                                   variable.toUtf8().constData(), m_formats.header);
        }
        worksheet_set_row(sheet, 1, 60, nullptr);
        for (int n = 0; n < FixedColumns; ++n)
            worksheet_write_string(sheet, 1, lxw_col_t(n), "", m_formats.header);
        for (int n = 0; n < int(columns.size()); ++n) {
            const DataColumn &column = columns[n];
            QString heading =
                itemName(*column.item) + QLatin1Char(' ') + oneLine(column.option->label);
            if (column.text)
                heading += QStringLiteral(" (текст)");
            worksheet_write_string(sheet, 1, lxw_col_t(FixedColumns + n),
                                   cellText(heading).constData(), m_formats.header);
        }
        worksheet_freeze_panes(sheet, DataHeaderRows, 1);
        data.row = DataHeaderRows;
    }

    void writeRow(DataSheet &data, const CheckedFile &file)
    {
        if (data.row == MaxRows)
            openDataSheet(data);
        ++data.respondents;
        lxw_worksheet *sheet = data.sheet;
        const lxw_row_t row = data.row++;
        const Header &header = file.header;
        const CodebookQuestionnaire &questionnaire = *data.questionnaire;
        worksheet_write_string(sheet, row, 0, cellText(file.respondent).constData(), nullptr);
        worksheet_write_string(sheet, row, 1, cellText(file.source.path).constData(), nullptr);
        lxw_datetime date{header.date.year(), header.date.month(), header.date.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, row, 2, &date, m_formats.date);
        worksheet_write_string(sheet, row, 3,
                               cellText(territoryTitle(*m_codebook, header.territory)).constData(),
                               nullptr);
        worksheet_write_string(sheet, row, 4,
                               cellText(questionnaire.ageGroupLabel(header.ageGroupCode))
                                   .constData(),
                               nullptr);
        // An item answered at all shows its unticked boxes as 0; an item
        // left out stays blank.
        m_answered.assign(questionnaire.items.size() + 1, false);
        for (const Answer &answer : file.answers) {
            if (answer.item >= 1 && answer.item < int(m_answered.size()))
                m_answered[answer.item] = true;
        }
        for (int n = 0; n < int(data.columns.size()); ++n) {
            const DataColumn &column = data.columns[n];
            if (!column.text && column.option->control == CodebookOption::CheckBox
                && m_answered[column.item->item])
                worksheet_write_number(sheet, row, lxw_col_t(FixedColumns + n), 0, nullptr);
        }
        for (const Answer &answer : file.answers) {
            const auto found = data.columnOf.find({answer.item, answer.option});
            if (found == data.columnOf.end())
                continue;
            const lxw_col_t column = lxw_col_t(found->second);
            if (answer.kind == Answer::Entry) {
                worksheet_write_number(sheet, row, column, answer.entry, nullptr);
            } else {
                worksheet_write_number(sheet, row, column, 1, nullptr);
                if (answer.kind == Answer::Text)
                    worksheet_write_string(sheet, row, column + 1,
                                           cellText(answer.value).constData(), nullptr);
            }
        }
    }

    void writeComment(const CodebookQuestionnaire &questionnaire, const CheckedFile &file,
                      const Answer &answer)
    {
        const CodebookItem *item = questionnaire.item(answer.item);
        const CodebookOption *option = item ? item->option(answer.option) : nullptr;
        const lxw_row_t row = m_comments->next();
        m_comments->text(row, 0, QStringLiteral("q%1").arg(questionnaire.code));
        m_comments->text(row, 1, item ? itemName(*item) : QString::number(answer.item));
        m_comments->text(row, 2, option ? oneLine(option->label) : QString::number(answer.option));
        m_comments->text(row, 3, territoryTitle(*m_codebook, file.header.territory));
        m_comments->text(row, 4, file.respondent);
        m_comments->text(row, 5, answer.value, m_formats.wrap);
    }

    void writeFrequencies(const DataSheet &data)
    {
        const CodebookQuestionnaire &questionnaire = *data.questionnaire;
        const QByteArray sheetName = QStringLiteral("q%1 частоты").arg(questionnaire.code).toUtf8();
        lxw_worksheet *sheet = data.frequencies;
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
            const int lines = 1 + int(title.size()) / 55;
            worksheet_set_row(sheet, row, 15.0 * lines, nullptr);
            worksheet_write_string(sheet, row++, 0, cellText(title).constData(), m_formats.header);
            worksheet_write_string(sheet, row, 0, "Ответили на вопрос", nullptr);
            worksheet_write_number(sheet, row++, 1, counts.respondents, nullptr);
            const bool dropDown = !item.entries.isEmpty();
            const bool ranking = item.kind == '4';
            int columns = 0;
            worksheet_write_string(sheet, row, 0, "Вариант ответа", m_formats.header);
            if (!dropDown) {
                worksheet_write_string(sheet, row, 1, "Число", m_formats.header);
                worksheet_write_string(sheet, row, 2, "%", m_formats.header);
                columns = 3;
            } else {
                // Per entry its count, then its percent; a free-text option's ticks last.
                const int entries = item.entries.size();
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
            const lxw_row_t firstOption = row;
            for (const CodebookOption &option : item.options) {
                const OptionTally &count = counts.option(option.option);
                worksheet_write_string(sheet, row, 0, cellText(oneLine(option.label)).constData(),
                                       m_formats.wrap);
                if (!dropDown) {
                    worksheet_write_number(sheet, row, 1, count.ticked, nullptr);
                    worksheet_write_number(sheet, row, 2, share(count.ticked, counts.respondents),
                                           m_formats.percent);
                } else {
                    const int entries = item.entries.size();
                    lxw_col_t column = 1;
                    for (int e = 0; e < entries; ++e) {
                        const int chosen = option.freeText ? 0 : count.entries[e];
                        worksheet_write_number(sheet, row, column + e, chosen, nullptr);
                        worksheet_write_number(sheet, row, column + entries + e,
                                               share(chosen, counts.respondents),
                                               m_formats.percent);
                    }
                    column = lxw_col_t(1 + 2 * entries);
                    worksheet_write_number(sheet, row, column++, count.ticked, nullptr);
                    if (ranking && !option.freeText) {
                        worksheet_write_number(sheet, row, column++, count.meanEntry(),
                                               m_formats.decimal);
                        worksheet_write_number(sheet, row, column++,
                                               share(count.entries.empty() ? 0 : count.entries[0],
                                                     counts.respondents),
                                               m_formats.percent);
                    }
                }
                ++row;
            }
            const lxw_row_t lastOption = row - 1;
            const int chartRows = std::max(14, int(item.options.size()) * 2 + 4);
            if (!item.options.isEmpty())
                insertChart(sheet, sheetName, item, firstOption, lastOption, top, columns);
            row = std::max(row, top + lxw_row_t(chartRows)) + 1;
        }
    }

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
        chart_axis_set_min(chart->x_axis, 0);
        lxw_chart_options options{};
        options.x_offset = 10;
        options.x_scale = 1.6;
        options.y_scale = std::max(1.0, (item.options.size() * 2 + 4) * 20.0 / 288.0);
        worksheet_insert_chart_opt(sheet, top, lxw_col_t(columns + 1), chart, &options);
    }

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
                for (int e = 0; e < item.entries.size(); ++e)
                    values += QStringLiteral("%1 = %2").arg(e + 1).arg(item.entries.at(e));
                for (const CodebookOption &option : item.options) {
                    const lxw_row_t row = sheet.next();
                    sheet.text(row, 0, questionnaireTitle(questionnaire));
                    sheet.text(row, 1, itemName(item));
                    sheet.text(row, 2, QString(QLatin1Char(item.kind)));
                    sheet.text(row, 3, oneLine(item.wording), m_formats.wrap);
                    sheet.number(row, 4, option.option);
                    sheet.text(row, 5, oneLine(option.label), m_formats.wrap);
                    sheet.text(row, 6, option.variable);
                    sheet.text(row, 7, option.textVariable);
                    const bool entries = option.control == CodebookOption::DropDown;
                    sheet.text(row, 8,
                               entries ? values.join(QStringLiteral("; "))
                                       : QStringLiteral("1 = отмечен; 0 = не отмечен"),
                               m_formats.wrap);
                }
            }
        }
    }

    QString m_path;
    QByteArray m_temporary = QDir::tempPath().toUtf8();
    const Codebook *m_codebook = nullptr;
    std::unique_ptr<Tally> m_tally;
    lxw_workbook *m_workbook = nullptr;
    Formats m_formats;
    lxw_worksheet *m_summary = nullptr;
    std::map<int, DataSheet> m_data;
    std::unique_ptr<RowSheet> m_comments;
    std::unique_ptr<RowSheet> m_findings;
    std::vector<bool> m_answered; // per item of the row being written
};

} // namespace

std::unique_ptr<Sink> createXlsxSink(const OutputOptions &options)
{
    return std::make_unique<XlsxSink>(options);
}

} // namespace collect
