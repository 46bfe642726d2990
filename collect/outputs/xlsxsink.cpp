// results.xlsx: the summary, per questionnaire with respondents its data, its
// frequencies with a chart per item and, when split, its cross-tables; the
// comments, the codebook and the findings. The respondents, their free texts
// and the findings wait in temporary files until the end of the run, when
// the questionnaires that have respondents are known and their sheets are
// made in order; the long sheets are then written side by side.

#include "checks/quality.h"
#include "checks/rules.h"
#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/recordspool.h"
#include "outputs/respondentspool.h"
#include "outputs/rowsheet.h"
#include "outputs/tally.h"
#include "outputs/widetable.h"
#include "outputs/writeerror.h"
#include "sheet/systemerror.h"

#include <QDataStream>
#include <QDir>
#include <QThreadPool>

#include <xlsxwriter.h>

#include <map>
#include <mutex>
#include <vector>

namespace collect {

namespace {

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
        : m_path(options.directory.filePath(WorkbookFileName)),
          m_options(options)
    {}

    ~XlsxSink() override
    {
        // A workbook that was never finished is dropped, not written.
        if (m_workbook.book)
            lxw_workbook_free(m_workbook.book);
    }

    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
        m_tally = std::make_unique<Tally>(codebook, m_options.split, m_options.schoolLevel);
        const QString error = probeWritable(m_path);
        return error.isEmpty() || fail(error);
    }

    bool add(const CheckedFile &file) override
    {
        m_tally->add(file);
        for (const Finding &finding : file.findings) {
            const bool added = m_findings.add([&](QDataStream &out) {
                out << file.source.path << qint32(int(file.status)) << qint32(finding.line)
                    << qint32(int(finding.severity)) << quint8(finding.rule) << finding.text;
            });
            if (!added)
                return fail(m_findings.error());
        }
        if (!file.isRespondent())
            return true;
        for (const Answer &answer : file.answers) {
            if (answer.kind != Answer::Text)
                continue;
            RecordSpool &comments = m_comments[file.header.questionnaireCode];
            const bool added = comments.add([&](QDataStream &out) {
                out << qint32(file.header.territory) << file.respondent << quint8(answer.item)
                    << quint8(answer.option) << answer.value;
            });
            if (!added)
                return fail(comments.error());
        }
        return m_respondents.add(file) || fail(m_respondents.error());
    }

    // Quality: the flags go onto the data sheets, their findings beside the
    // others, and with --exclude the frequencies are those of the respondents kept.
    bool addQuality(const QualityResults &quality) override
    {
        m_quality = &quality;
        return true;
    }

    bool finish(const Summary &summary) override
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = m_temporary.data();
        m_workbook.book = workbook_new_opt(m_path.toUtf8().constData(), &options);
        if (!m_workbook.book)
            return fail(cannotWrite(m_path, QStringLiteral("не создаётся рабочая книга")));
        m_workbook.formats.make(m_workbook.book);

        // Sheets stand in the order they are made, and all are made first.
        lxw_worksheet *summarySheet = workbook_add_worksheet(m_workbook.book, "Свод");
        const bool excluding = m_quality && m_quality->exclude != 0;
        std::vector<std::unique_ptr<WideTable>> tables;
        std::vector<std::unique_ptr<RowSheet>> data;
        std::vector<lxw_worksheet *> frequencies, crossTables;
        for (int code : m_respondents.codes()) {
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(code);
            if (!questionnaire)
                continue;
            tables.push_back(std::make_unique<WideTable>(*questionnaire, *m_codebook));
            data.push_back(dataSheet(*tables.back(), excluding));
            frequencies.push_back(workbook_add_worksheet(
                m_workbook.book, QStringLiteral("q%1 частоты").arg(code).toUtf8().constData()));
            if (m_options.split.by != Split::None)
                crossTables.push_back(
                    workbook_add_worksheet(m_workbook.book,
                                           crossTableSheetName(code).toUtf8().constData()));
        }
        RowSheet comments(m_workbook, QStringLiteral("Комментарии"),
                          {QStringLiteral("Анкета"), QStringLiteral("Вопрос"),
                           QStringLiteral("Вариант ответа"), QStringLiteral("Территория"),
                           QStringLiteral("Респондент"), QStringLiteral("Текст")},
                          {8, 30, 30, 24, 16, 90});
        writeCodebook(tables);
        RowSheet findings(m_workbook, QStringLiteral("Замечания проверки"),
                          {QStringLiteral("Файл"), QStringLiteral("Итог"), QStringLiteral("Строка"),
                           QStringLiteral("Важность"), QStringLiteral("Правило"),
                           QStringLiteral("Код правила"), QStringLiteral("Замечание")},
                          {40, 14, 8, 14, 30, 22, 80});
        writeSummary(summarySheet, summary);

        // The long sheets are written side by side, each on a thread of its
        // own; the frequencies and their charts here meanwhile.
        std::vector<QString> errors(tables.size() + 2);
        QThreadPool pool;
        pool.start([&] { errors[0] = writeFindings(findings); });
        pool.start([&] { errors[1] = writeComments(comments, tables); });
        for (size_t n = 0; n < tables.size(); ++n)
            pool.start([&, n] { errors[n + 2] = writeData(*data[n], *tables[n], excluding); });
        for (size_t n = 0; n < tables.size(); ++n) {
            writeFrequencies(frequencies[n], tables[n]->questionnaire());
            if (!crossTables.empty())
                writeCrossTables(crossTables[n], tables[n]->questionnaire());
        }
        pool.waitForDone();
        for (const QString &error : errors) {
            if (!error.isEmpty())
                return fail(error);
        }
        for (const std::unique_ptr<RowSheet> &sheet : data)
            sheet->close();
        comments.close();
        findings.close();

        const lxw_error error = workbook_close(m_workbook.book);
        m_workbook.book = nullptr;
        if (error != LXW_NO_ERROR)
            return fail(cannotWrite(m_path, xlsxReason(error)));
        return true;
    }

private:
    QString crossTableSheetName(int code) const
    {
        return m_options.split.by == Split::Territory
                   ? QStringLiteral("q%1 по территориям").arg(code)
                   : QStringLiteral("q%1 по папке %2").arg(code).arg(m_options.split.level);
    }

    void text(lxw_worksheet *sheet, lxw_row_t row, int column, const QString &value,
              lxw_format *format = nullptr)
    {
        worksheet_write_string(sheet, row, lxw_col_t(column), cellText(value).constData(), format);
    }

    // A table of respondents by the rows' names and the questionnaires, with totals.
    lxw_row_t writeCounts(lxw_worksheet *sheet, lxw_row_t row, const QString &corner,
                          const std::vector<std::pair<QString, std::map<int, int>>> &rows,
                          const std::vector<int> &codes)
    {
        text(sheet, row, 0, corner, m_workbook.formats.header);
        for (size_t n = 0; n < codes.size(); ++n) {
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(codes[n]);
            text(sheet, row, int(n + 1),
                 questionnaire ? questionnaireTitle(*questionnaire)
                               : QStringLiteral("q%1").arg(codes[n]),
                 m_workbook.formats.header);
        }
        text(sheet, row, int(codes.size() + 1), QStringLiteral("Всего"), m_workbook.formats.header);
        ++row;
        std::map<int, int> totals;
        int all = 0;
        for (const auto &[name, counts] : rows) {
            text(sheet, row, 0, name);
            int total = 0;
            for (size_t n = 0; n < codes.size(); ++n) {
                const auto found = counts.find(codes[n]);
                const int count = found == counts.end() ? 0 : found->second;
                worksheet_write_number(sheet, row, lxw_col_t(n + 1), count, nullptr);
                total += count;
                totals[codes[n]] += count;
            }
            worksheet_write_number(sheet, row, lxw_col_t(codes.size() + 1), total,
                                   m_workbook.formats.bold);
            all += total;
            ++row;
        }
        text(sheet, row, 0, QStringLiteral("Всего"), m_workbook.formats.bold);
        for (size_t n = 0; n < codes.size(); ++n)
            worksheet_write_number(sheet, row, lxw_col_t(n + 1), totals[codes[n]],
                                   m_workbook.formats.bold);
        worksheet_write_number(sheet, row, lxw_col_t(codes.size() + 1), all,
                               m_workbook.formats.bold);
        return row + 2;
    }

    void writeSummary(lxw_worksheet *sheet, const Summary &summary)
    {
        worksheet_set_column(sheet, 0, 0, 34, nullptr);
        std::vector<int> codes;
        for (const auto &[code, count] : summary.respondentsByQuestionnaire())
            codes.push_back(code);
        worksheet_set_column(sheet, 1, lxw_col_t(codes.size() + 1), 14, nullptr);

        lxw_row_t row = 0;
        text(sheet, row++, 0, surveyTitle(m_options.region, *m_tally), m_workbook.formats.title);
        text(sheet, row, 0, QStringLiteral("Период анкетирования"));
        text(sheet, row++, 1, surveyPeriod(summary.earliest, summary.latest));
        text(sheet, row, 0, QStringLiteral("Дата сводки"));
        text(sheet, row++, 1, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        ++row;
        text(sheet, row++, 0, QStringLiteral("Респонденты по территориям и анкетам"),
             m_workbook.formats.title);
        std::vector<std::pair<QString, std::map<int, int>>> territories;
        for (const auto &[territory, counts] : summary.respondentsByTerritory())
            territories.emplace_back(territoryTitle(*m_codebook, territory), counts);
        row = writeCounts(sheet, row, QStringLiteral("Территория"), territories, codes);

        text(sheet, row++, 0, schoolsTitle(m_options.schoolLevel), m_workbook.formats.title);
        const std::vector<std::pair<QString, std::map<int, int>>>
            schools(m_tally->schools().begin(), m_tally->schools().end());
        row = writeCounts(sheet, row, QStringLiteral("Школа"), schools, codes);

        text(sheet, row++, 0, QStringLiteral("Файлы"), m_workbook.formats.title);
        for (const auto &[name, count] : summary.fileCounts()) {
            worksheet_write_string(sheet, row, 0, name, nullptr);
            worksheet_write_number(sheet, row++, 1, count, nullptr);
        }
    }

    // With excluded, a last column marks the respondents --exclude leaves out.
    std::unique_ptr<RowSheet> dataSheet(const WideTable &wide, bool excluded)
    {
        QStringList names, labels;
        std::vector<double> widths;
        for (const WideColumn &column : wide.columns()) {
            names += column.name;
            labels += column.label;
            widths.push_back(column.type == WideColumn::Text ? (column.item ? 30 : 24)
                             : column.item                   ? 10
                                                             : 12);
        }
        if (excluded) {
            names += QStringLiteral("excluded");
            labels += QStringLiteral("Не учтён в частотах (--exclude)");
            widths.push_back(12);
        }
        return std::make_unique<RowSheet>(m_workbook,
                                          QStringLiteral("q%1 данные")
                                              .arg(wide.questionnaire().code),
                                          names, widths, labels);
    }

    // The tallies the frequencies show: with --exclude those of the respondents kept.
    const Tally &shownTally() const
    {
        return m_quality && m_quality->keptTally ? *m_quality->keptTally : *m_tally;
    }
    // The questionnaire's, or none when --exclude leaves out every respondent of it.
    const QuestionnaireTally &shownTally(const CodebookQuestionnaire &questionnaire,
                                         const QuestionnaireTally &none) const
    {
        const QuestionnaireTally *tally = shownTally().questionnaire(questionnaire.code);
        return tally ? *tally : none;
    }

    static lxw_row_t writeRow(RowSheet &sheet, const std::vector<WideCell> &cells)
    {
        const lxw_row_t row = sheet.next();
        for (int n = 0; n < int(cells.size()); ++n) {
            const WideCell &cell = cells[size_t(n)];
            switch (cell.kind) {
            case WideCell::Blank:
                break;
            case WideCell::Number:
                sheet.number(row, n, double(cell.number));
                break;
            case WideCell::Text:
                sheet.text(row, n, cell.text);
                break;
            case WideCell::Date:
                sheet.date(row, n, cell.date);
                break;
            }
        }
        return row;
    }

    // A questionnaire's data sheet: a respondent a row.
    QString writeData(RowSheet &sheet, const WideTable &wide, bool excluding)
    {
        std::vector<WideCell> cells;
        const bool read =
            m_respondents.read(wide.questionnaire().code, [&](const CheckedFile &respondent) {
                const RespondentQuality *quality =
                    m_quality ? m_quality->of(respondent.index) : nullptr;
                wide.fill(respondent, quality, cells);
                const lxw_row_t row = writeRow(sheet, cells);
                if (excluding)
                    sheet.number(row, int(cells.size()), quality && quality->excluded ? 1 : 0);
            });
        return read ? QString() : m_respondents.error();
    }

    // The free texts, by questionnaire, then in the order the files came.
    QString writeComments(RowSheet &sheet, const std::vector<std::unique_ptr<WideTable>> &tables)
    {
        for (const std::unique_ptr<WideTable> &wide : tables) {
            const CodebookQuestionnaire &questionnaire = wide->questionnaire();
            const auto found = m_comments.find(questionnaire.code);
            if (found == m_comments.end())
                continue;
            RecordSpool &comments = found->second;
            const bool read = comments.read([&](QDataStream &in) {
                qint32 territory = 0;
                QString respondent, value;
                quint8 item = 0, option = 0;
                in >> territory >> respondent >> item >> option >> value;
                const CodebookItem *codebookItem = questionnaire.item(item);
                const CodebookOption *codebookOption =
                    codebookItem ? codebookItem->option(option) : nullptr;
                const lxw_row_t row = sheet.next();
                sheet.text(row, 0, QStringLiteral("q%1").arg(questionnaire.code));
                sheet.text(row, 1, codebookItem ? itemName(*codebookItem) : QString::number(item));
                sheet.text(row, 2,
                           codebookOption ? oneLine(codebookOption->label)
                                          : QString::number(option));
                sheet.text(row, 3, territoryTitle(*m_codebook, territory));
                sheet.text(row, 4, respondent);
                sheet.text(row, 5, value, m_workbook.formats.wrap);
            });
            if (!read)
                return comments.error();
        }
        return QString();
    }

    // The findings of the checks, then those of the quality stage.
    QString writeFindings(RowSheet &sheet)
    {
        const bool read = m_findings.read([&](QDataStream &in) {
            QString path, text;
            qint32 status = 0, line = 0, severity = 0;
            quint8 rule = 0;
            in >> path >> status >> line >> severity >> rule >> text;
            const lxw_row_t row = sheet.next();
            sheet.text(row, 0, path);
            sheet.text(row, 1, statusText(Status(status)));
            sheet.number(row, 2, line);
            sheet.text(row, 3, severityText(Finding::Severity(severity)));
            sheet.text(row, 4, ruleTitle(Rule(rule)));
            sheet.text(row, 5, ruleCode(Rule(rule)));
            sheet.text(row, 6, text, m_workbook.formats.wrap);
        });
        if (!read)
            return m_findings.error();
        if (m_quality) {
            for (const QualityFinding &finding : m_quality->findings) {
                const lxw_row_t row = sheet.next();
                sheet.text(row, 0, finding.path);
                sheet.number(row, 2, 0);
                sheet.text(row, 3, severityText(ruleInfo(finding.rule).severity));
                sheet.text(row, 4, ruleTitle(finding.rule));
                sheet.text(row, 5, ruleCode(finding.rule));
                sheet.text(row, 6, finding.text, m_workbook.formats.wrap);
            }
        }
        return QString();
    }

    // The heading of an item's table: its title on a row that grows to show it.
    lxw_row_t writeItemTitle(lxw_worksheet *sheet, lxw_row_t row, const CodebookItem &item)
    {
        const QString title = itemTitle(item);
        const int lines = 1 + int(title.size()) / 55;
        worksheet_set_row(sheet, row, 15.0 * lines, nullptr);
        text(sheet, row, 0, title, m_workbook.formats.header);
        return row + 1;
    }

    void writeFrequencies(lxw_worksheet *sheet, const CodebookQuestionnaire &questionnaire)
    {
        const QByteArray sheetName = QStringLiteral("q%1 частоты").arg(questionnaire.code).toUtf8();
        const QuestionnaireTally none(questionnaire);
        const QuestionnaireTally &tally = shownTally(questionnaire, none);
        worksheet_set_column(sheet, 0, 0, 50, m_workbook.formats.wrap);
        worksheet_set_column(sheet, 1, 40, 11, nullptr);

        lxw_row_t row = 0;
        text(sheet, row++, 0, questionnaireTitle(questionnaire), m_workbook.formats.title);
        worksheet_write_string(sheet, row, 0, "Респондентов", nullptr);
        worksheet_write_number(sheet, row++, 1, tally.respondents, nullptr);
        worksheet_write_string(sheet, row++, 0,
                               "Проценты — от ответивших на вопрос; у вопроса с несколькими "
                               "ответами их сумма больше 100 %",
                               nullptr);
        ++row;
        for (const CodebookItem &item : questionnaire.items) {
            const ItemTally &counts = tally.item(item.item);
            const ItemShape shape = shapeOf(item);
            const lxw_row_t top = row;
            row = writeItemTitle(sheet, row, item);
            worksheet_write_string(sheet, row, 0, "Ответили на вопрос", nullptr);
            worksheet_write_number(sheet, row++, 1, counts.respondents, nullptr);
            int columns = 0;
            if (shape == ItemShape::Comment) {
                row = std::max(row, top + 2) + 1;
                continue;
            }
            worksheet_write_string(sheet, row, 0, "Вариант ответа", m_workbook.formats.header);
            if (shape != ItemShape::Entries) {
                worksheet_write_string(sheet, row, 1, "Число", m_workbook.formats.header);
                worksheet_write_string(sheet, row, 2, "% от ответивших на вопрос",
                                       m_workbook.formats.header);
                columns = 3;
            } else {
                // Per entry its count, then its percent.
                const int entries = item.entries.size();
                for (int e = 0; e < entries; ++e) {
                    text(sheet, row, 1 + e, item.entries.at(e), m_workbook.formats.header);
                    text(sheet, row, 1 + entries + e, item.entries.at(e) + QStringLiteral(", %"),
                         m_workbook.formats.header);
                }
                columns = 1 + 2 * entries;
                if (item.kind == '4') {
                    worksheet_write_string(sheet, row, lxw_col_t(columns++), "Средний ранг",
                                           m_workbook.formats.header);
                    worksheet_write_string(sheet, row, lxw_col_t(columns++), "Первое место, %",
                                           m_workbook.formats.header);
                }
            }
            ++row;
            const lxw_row_t firstOption = row;
            // The categories: a "Почему?" and, in a list item, a free-text
            // row follow as counts of their own.
            std::vector<const CodebookOption *> aside;
            for (const CodebookOption &option : item.options) {
                const bool category = shape == ItemShape::Entries
                                          ? option.control == CodebookOption::DropDown
                                          : !option.why;
                if (!category) {
                    aside.push_back(&option);
                    continue;
                }
                const OptionTally &count = counts.option(option.option);
                text(sheet, row, 0, oneLine(option.label), m_workbook.formats.wrap);
                if (shape != ItemShape::Entries) {
                    worksheet_write_number(sheet, row, 1, count.ticked, nullptr);
                    worksheet_write_number(sheet, row, 2, share(count.ticked, counts.respondents),
                                           m_workbook.formats.percent);
                } else {
                    const int entries = item.entries.size();
                    for (int e = 0; e < entries; ++e) {
                        worksheet_write_number(sheet, row, lxw_col_t(1 + e), count.entries[e],
                                               nullptr);
                        worksheet_write_number(sheet, row, lxw_col_t(1 + entries + e),
                                               share(count.entries[e], counts.respondents),
                                               m_workbook.formats.percent);
                    }
                    if (item.kind == '4') {
                        worksheet_write_number(sheet, row, lxw_col_t(1 + 2 * entries),
                                               count.meanEntry(), m_workbook.formats.decimal);
                        worksheet_write_number(sheet, row, lxw_col_t(2 + 2 * entries),
                                               share(count.entries.empty() ? 0 : count.entries[0],
                                                     counts.respondents),
                                               m_workbook.formats.percent);
                    }
                }
                ++row;
            }
            const lxw_row_t lastOption = row - 1;
            for (const CodebookOption *option : aside) {
                text(sheet, row, 0,
                     oneLine(option->label)
                         + (option->why ? QStringLiteral(" (комментарии к выбору)")
                                        : QStringLiteral(" (отмечено)")));
                worksheet_write_number(sheet, row++, 1, counts.option(option->option).ticked,
                                       nullptr);
            }
            const int categories = int(lastOption + 1 - firstOption);
            const int chartRows = std::max(14, categories * 2 + 4);
            if (categories > 0)
                insertChart(sheet, sheetName, item, firstOption, lastOption, top, columns,
                            categories);
            row = std::max(row, top + lxw_row_t(chartRows)) + 1;
        }
    }

    void insertChart(lxw_worksheet *sheet, const QByteArray &sheetName, const CodebookItem &item,
                     lxw_row_t firstOption, lxw_row_t lastOption, lxw_row_t top, int columns,
                     int categories)
    {
        const bool dropDown = !item.entries.isEmpty();
        lxw_chart *chart = nullptr;
        {
            const std::lock_guard lock(m_workbook.adding);
            chart = workbook_add_chart(m_workbook.book,
                                       dropDown ? LXW_CHART_BAR_STACKED : LXW_CHART_BAR);
        }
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
        options.y_scale = std::max(1.0, (categories * 2 + 4) * 20.0 / 288.0);
        worksheet_insert_chart_opt(sheet, top, lxw_col_t(columns + 1), chart, &options);
    }

    // Per item one table of the groups by the answers: counts, then row
    // percentages, and the region's total as the last row.
    void writeCrossTables(lxw_worksheet *sheet, const CodebookQuestionnaire &questionnaire)
    {
        const QuestionnaireTally none(questionnaire);
        const QuestionnaireTally &total = shownTally(questionnaire, none);
        const std::map<GroupKey, QuestionnaireTally> &groups =
            shownTally().groups(questionnaire.code);
        worksheet_set_column(sheet, 0, 0, 34, m_workbook.formats.wrap);
        worksheet_set_column(sheet, 1, 40, 12, m_workbook.formats.wrap);
        lxw_row_t row = 0;
        text(sheet, row++, 0,
             questionnaireTitle(questionnaire) + QStringLiteral(": ")
                 + crossTableCaption(m_options.split),
             m_workbook.formats.title);
        ++row;
        for (const CodebookItem &item : questionnaire.items) {
            const CrossTable table = crossTable(item);
            if (table.columns.empty())
                continue;
            row = writeItemTitle(sheet, row, item);
            text(sheet, row, 0, splitTitle(m_options.split), m_workbook.formats.header);
            text(sheet, row, 1, QStringLiteral("Ответили на вопрос"), m_workbook.formats.header);
            const int n = int(table.columns.size());
            for (int c = 0; c < n; ++c) {
                text(sheet, row, 2 + c, table.columns[size_t(c)].heading,
                     m_workbook.formats.header);
                if (table.percentages)
                    text(sheet, row, 2 + n + c,
                         table.columns[size_t(c)].heading + QStringLiteral(", % строки"),
                         m_workbook.formats.header);
            }
            ++row;
            const auto line = [&](const QString &name, const ItemTally &counts, lxw_format *f) {
                text(sheet, row, 0, name, f);
                worksheet_write_number(sheet, row, 1, counts.respondents, f);
                for (int c = 0; c < n; ++c) {
                    const CrossColumn &column = table.columns[size_t(c)];
                    const double value = column.value(counts);
                    if (!table.percentages) {
                        if (counts.option(column.option).entryCount > 0)
                            worksheet_write_number(sheet, row, lxw_col_t(2 + c), value,
                                                   m_workbook.formats.decimal);
                        continue;
                    }
                    worksheet_write_number(sheet, row, lxw_col_t(2 + c), value, f);
                    worksheet_write_number(sheet, row, lxw_col_t(2 + n + c),
                                           share(int(value), counts.respondents),
                                           m_workbook.formats.percent);
                }
                ++row;
            };
            for (const auto &[key, part] : groups)
                line(m_tally->groupName(key), part.item(item.item), nullptr);
            line(QStringLiteral("Всего"), total.item(item.item), m_workbook.formats.bold);
            ++row;
        }
    }

    void writeCodebook(const std::vector<std::unique_ptr<WideTable>> &tables)
    {
        RowSheet sheet(m_workbook, QStringLiteral("Кодовая книга"),
                       {QStringLiteral("Анкета"), QStringLiteral("Переменная"),
                        QStringLiteral("Метка"), QStringLiteral("Вопрос"), QStringLiteral("Вид"),
                        QStringLiteral("Вариант"), QStringLiteral("Значения"),
                        QStringLiteral("Формулировка")},
                       {10, 14, 60, 16, 22, 9, 50, 60});
        for (const std::unique_ptr<WideTable> &wide : tables) {
            for (const WideColumn &column : wide->columns()) {
                const lxw_row_t row = sheet.next();
                sheet.text(row, 0, QStringLiteral("q%1").arg(wide->questionnaire().code));
                sheet.text(row, 1, column.name);
                sheet.text(row, 2, column.label, m_workbook.formats.wrap);
                QStringList values;
                for (const auto &[value, label] : column.values)
                    values += QStringLiteral("%1 = %2").arg(value).arg(label);
                if (column.type == WideColumn::Text && column.item)
                    values += QStringLiteral("текст ответа");
                sheet.text(row, 6, values.join(QStringLiteral("; ")), m_workbook.formats.wrap);
                if (!column.item)
                    continue;
                sheet.text(row, 3, itemName(*column.item));
                sheet.text(row, 4, kindName(column.item->kind));
                if (column.option)
                    sheet.number(row, 5, column.option->option);
                sheet.text(row, 7, oneLine(column.item->wording), m_workbook.formats.wrap);
            }
        }
        sheet.close();
    }

    QString m_path;
    OutputOptions m_options;
    QByteArray m_temporary = QDir::tempPath().toUtf8();
    const Codebook *m_codebook = nullptr;
    std::unique_ptr<Tally> m_tally;
    RespondentSpool m_respondents;
    RecordSpool m_findings;
    std::map<int, RecordSpool> m_comments;     // by questionnaire
    const QualityResults *m_quality = nullptr; // given before finish, alive until the run ends
    Workbook m_workbook;
};

} // namespace

std::unique_ptr<Sink> createXlsxSink(const OutputOptions &options)
{
    return std::make_unique<XlsxSink>(options);
}

} // namespace collect
