// results.xlsx: the summary, per questionnaire with respondents its data, its
// frequencies with a chart per item and, when split, its cross-tables; the
// comments, the codebook and the findings. The respondents, their free texts
// and the findings wait in temporary files until the end of the run, when
// the questionnaires that have respondents are known and their sheets are
// made in order; the long sheets are then written side by side.

#include "model/qualityresults.h"
#include "model/rules.h"
#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/recordspool.h"
#include "outputs/respondentspool.h"
#include "outputs/rowsheet.h"
#include "outputs/tables.h"
#include "outputs/tally.h"
#include "outputs/widetable.h"
#include "outputs/writeerror.h"
#include "platform/filesystem.h"
#include "sheet/systemerror.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <xlsxwriter.h>

#include <map>
#include <mutex>
#include <vector>

namespace collect {

namespace {

// Turns a libxlsxwriter error into a Russian reason for cannotWrite. It has to be called right
// after the failing call, because the zip errors are explained by the system's last error code,
// which a later system call may replace.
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
        // Code 0 means the system left no cause behind, so the general words for a disk write
        // error stand in for it.
        return code != 0 ? systemErrorReason(code) : QStringLiteral("ошибка записи на диск");
    }
    default:
        return QStringLiteral("ошибка libxlsxwriter с кодом %1").arg(int(error));
    }
}

// Collects during the run and writes at its end. begin sets up the tally and the paths, add feeds
// the tally and the spools file by file, addQuality may hand over the quality results, and finish
// alone opens the workbook, reads the spools back and closes it. Until finish m_workbook holds no
// book, so a run given up earlier has nothing of libxlsxwriter's to free.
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
        // Kept by address and read again in finish for titles and labels, so the codebook has to
        // outlive the sink's work.
        m_codebook = &codebook;
        m_tally = std::make_unique<Tally>(codebook, m_options.split);
        if (const QString error = probeWritable(m_path); !error.isEmpty())
            return fail(error);
        // libxlsxwriter opens the workbook and its temporary files by names
        // in bytes, through the C library.
        m_name = platform::narrowPath(m_path);
        // Both names are kept as members since finish, which runs much later, passes them to
        // workbook_new_opt. An empty result from narrowPath means that the path has no form the C
        // library can open, and the run stops here, before any data is collected.
        m_temporary = platform::narrowPath(QDir::tempPath());
        if (m_name.isEmpty() || m_temporary.isEmpty())
            return fail(
                cannotWrite(m_path,
                            QStringLiteral("путь к папке слишком длинный или в нём есть знаки, "
                                           "которых нет в кодовой странице системы, а короткого "
                                           "имени у папки нет; выберите папку с путём короче, из "
                                           "русских и латинских букв")));
        return true;
    }

    // Every file goes into the tally and has its findings spooled. The warning mark, the free
    // texts and the answers are kept for respondents only. A spool that cannot take a record ends
    // the call with that spool's error.
    bool add(const CheckedFile &file) override
    {
        m_tally->add(file);
        for (const Finding &finding : file.findings) {
            // The record carries no field names or types, so writeFindings must read the same
            // fields in the same order and widths: path, status, line, severity, rule, text. A
            // change here needs the same change there.
            const bool added = m_findings.add([&](QDataStream &out) {
                out << file.source.path << qint32(int(file.status)) << qint32(finding.line)
                    << qint32(int(finding.severity)) << quint8(finding.rule) << finding.text;
            });
            if (!added)
                return fail(m_findings.error());
        }
        if (!file.isRespondent())
            return true;
        // A respondent's status, for its quality findings, which come after every file.
        if (size_t(file.index) >= m_warned.size())
            m_warned.resize(size_t(file.index) + 1);
        // Indexes that belong to no respondent leave gaps, which resize fills with false. If the
        // first respondent has index 5, the vector grows to six entries and 0 to 4 stay false.
        m_warned[size_t(file.index)] = file.status == Status::AcceptedWithWarnings;
        for (const Answer &answer : file.answers) {
            if (answer.kind != Answer::Text)
                continue;
            // The subscript creates a questionnaire's spool at its first free text. A
            // questionnaire without any therefore has no entry, which is why writeComments looks
            // it up with find.
            RecordSpool &comments = m_comments[file.header.questionnaireCode];
            // The questionnaire's code is the key of the map and is not repeated in the record.
            // writeComments reads these fields back in this order, with one byte each for item and
            // option.
            const bool added = comments.add([&](QDataStream &out) {
                out << qint32(file.header.territory) << file.respondent << quint8(answer.item)
                    << quint8(answer.option) << answer.value;
            });
            if (!added)
                return fail(comments.error());
        }
        // fail is reached only when the spool returns false, so a successful add leaves the sink's
        // error alone.
        return m_respondents.add(file) || fail(m_respondents.error());
    }

    // Quality: the flags go onto the data sheets, their findings beside the
    // others, and with --exclude the frequencies are those of the respondents kept.
    bool addQuality(const QualityResults &quality) override
    {
        // Only the address is kept. When this is never called, m_quality stays null and finish
        // does without flags, without the excluded column and with the sink's own tally.
        m_quality = &quality;
        return true;
    }

    // The order matters: open the book, make every sheet, write the short ones, write the long
    // ones on threads, wait for them, close the sheets, then close the book. A return on an error
    // before workbook_close leaves the book set, and the destructor frees it.
    bool finish(const Summary &summary) override
    {
        lxw_workbook_options options{};
        // Each sheet keeps only its current row in memory and sends the earlier ones to a
        // temporary file. Rows must therefore be written from the top down, and no cell of an
        // earlier row can be filled in later; within the current row the columns may come in any
        // order. All the writers below keep to this.
        options.constant_memory = LXW_TRUE;
        // Lets a part of the package or the whole of it pass the 4 GiB limit of the plain zip
        // format.
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = m_temporary.data();
        m_workbook.book = workbook_new_opt(m_name.constData(), &options);
        if (!m_workbook.book)
            return fail(cannotWrite(m_path, QStringLiteral("не создаётся рабочая книга")));
        m_workbook.formats.make(m_workbook.book);

        // Sheets stand in the order they are made, and all are made first.
        lxw_worksheet *summarySheet = workbook_add_worksheet(m_workbook.book, "Свод");
        // Decides both whether the data sheets get a heading for the excluded column and whether
        // writeData fills it, so one value is passed to both.
        const bool excluding = m_quality && m_quality->exclude != 0;
        // These vectors run in step: entry n of each belongs to the same questionnaire.
        // crossTables is the exception, either as long as the others or empty when there is no
        // split.
        std::vector<std::unique_ptr<WideTable>> tables;
        std::vector<std::unique_ptr<RowSheet>> data;
        std::vector<lxw_worksheet *> frequencies, crossTables;
        for (int code : m_respondents.codes()) {
            // A code that the codebook doesn't know is skipped before any of the vectors grows,
            // which keeps their indexes in step.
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
        setUpPrinting(summarySheet, Printed::FitWidth, false);
        for (const std::vector<lxw_worksheet *> &sheets : {frequencies, crossTables}) {
            for (lxw_worksheet *sheet : sheets)
                setUpPrinting(sheet, Printed::FitWidth, false);
        }
        // The order of these headings fixes the column numbers 0 to 5 that writeComments uses, and
        // each heading needs its width in the list after them.
        RowSheet comments(m_workbook, QStringLiteral("Комментарии"),
                          {QStringLiteral("Анкета"), QStringLiteral("Вопрос"),
                           QStringLiteral("Вариант ответа"), QStringLiteral("Территория"),
                           QStringLiteral("Респондент"), QStringLiteral("Текст")},
                          {8, 30, 30, 24, 16, 90});
        // Makes its sheet, fills it and closes it at once. Standing between the two RowSheets, the
        // call also puts the codebook between the comments and the findings in the workbook.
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
        // Declared after everything the tasks refer to, so it is destroyed first, and its
        // destructor waits for tasks still running. By default it runs as many threads as the
        // machine has cores; further tasks wait in its queue.
        QThreadPool pool;
        // Each task writes one element of errors that no other task touches, and the vector keeps
        // its size, so no lock is needed. Slot 0 is for the findings, 1 for the comments and n + 2
        // for questionnaire n: with three questionnaires there are five slots, and the data sheets
        // use 2, 3 and 4.
        pool.start([&] { errors[0] = writeFindings(findings); });
        pool.start([&] { errors[1] = writeComments(comments, tables); });
        for (size_t n = 0; n < tables.size(); ++n)
            pool.start([&, n] {
                // n is captured by value since the loop moves on while the task waits or runs. The
                // other captures are references to locals of finish, valid because finish waits
                // for the pool.
                errors[n + 2] = writeData(*data[n], *tables[n], excluding,
                                          summary.schools.level(m_options.schoolLevel));
            });
        for (size_t n = 0; n < tables.size(); ++n) {
            writeFrequencies(frequencies[n], tables[n]->questionnaire());
            if (!crossTables.empty())
                writeCrossTables(crossTables[n], tables[n]->questionnaire());
        }
        // Until this returns, a task may still be writing its error or its sheet, so errors may
        // not be read nor any sheet closed before it.
        pool.waitForDone();
        // The error reported is the first by slot, not by time: the findings, then the comments,
        // then the data sheets in order.
        for (const QString &error : errors) {
            if (!error.isEmpty())
                return fail(error);
        }
        // workbook_close frees the worksheets together with the book, so the RowSheets have to be
        // done with theirs before it.
        for (const std::unique_ptr<RowSheet> &sheet : data)
            sheet->close();
        comments.close();
        findings.close();

        // The package is put together and written to its final path here. A full disk can thus
        // show up now although probeWritable succeeded in begin.
        const lxw_error error = workbook_close(m_workbook.book);
        // workbook_close frees the book on failure as well as on success. The pointer is cleared
        // before the error is looked at, or the destructor would free the book a second time.
        m_workbook.book = nullptr;
        if (error != LXW_NO_ERROR)
            return fail(cannotWrite(m_path, xlsxReason(error)));
        // The size is known only once the file is closed, so this check comes last. A workbook
        // exactly at the limit passes; a larger one fails the run although it has been written.
        if (QFileInfo(m_path).size() > platform::narrowFileLimit())
            return fail(
                cannotWrite(m_path, QStringLiteral(
                                        "рабочая книга больше 2 ГиБ, а такую программа под Windows "
                                        "записать не может; выберите другие форматы или соберите "
                                        "результаты по частям")));
        return true;
    }

private:
    // Names the sheet by what the respondents are split by: questionnaire 2 split by folder level
    // 3 gives «q2 по папке 3». finish asks for a name only when there is a split, so the None case
    // is there for the switch alone.
    QString crossTableSheetName(int code) const
    {
        switch (m_options.split.by) {
        case Split::Territory:
            return QStringLiteral("q%1 по территориям").arg(code);
        case Split::SchoolYear:
            return QStringLiteral("q%1 по учебным годам").arg(code);
        case Split::Folder:
        case Split::None:
            break;
        }
        return QStringLiteral("q%1 по папке %2").arg(code).arg(m_options.split.level);
    }

    void text(lxw_worksheet *sheet, lxw_row_t row, int column, const QString &value,
              lxw_format *format = nullptr)
    {
        // The converted bytes are a temporary that lives until the call returns, which is enough,
        // as libxlsxwriter keeps its own copy of the string.
        worksheet_write_string(sheet, row, lxw_col_t(column), cellText(value).constData(), format);
    }

    // Where writeTable put a table: its rows of categories (those a chart
    // shows) and the columns of their counts.
    struct Placed
    {
        // Rows and columns are counted from 0, as libxlsxwriter counts them. insertChart takes the
        // names of its series from the cells of this row.
        lxw_row_t heading = 0;
        lxw_row_t firstCategory = 0, lastCategory = 0; // none when last < first
        int firstCount = 1, counts = 0;
        int width = 0;     // its columns
        lxw_row_t end = 0; // the row after the table and its notes
    };

    // Null means no format of the row's own; writeTable then gives the label the wrapping format
    // and leaves the numbers in the default one.
    static lxw_format *formatOf(const TableRow &row, const Formats &formats)
    {
        return row.role == TableRow::Total ? formats.bold : nullptr;
    }

    // A table as the model has it: a heading row, then per row its label, its
    // base, the counts, their shares and the means; an aside row's count
    // beside its label; the notes below.
    Placed writeTable(lxw_worksheet *sheet, lxw_row_t row, const Table &table)
    {
        const Formats &formats = m_workbook.formats;
        Placed placed;
        if (!table.title.isEmpty())
            text(sheet, row++, 0, table.title, formats.bold);
        placed.heading = row;
        // A heading row as high as its longest heading needs in its column,
        // so that no heading is cut: «довольно высокий» beside «довольно низкий».
        qsizetype longest = 0;
        for (const TableColumn &heading : table.columns)
            longest = std::max({longest, heading.heading.size(), heading.shareHeading.size()});
        // Reckons ten characters to a line of 15 points, rounded up, with one line at least and
        // eight at most. «довольно высокий» has 16 characters: (16 + 9) / 10 gives 2 lines, 30
        // points.
        worksheet_set_row(sheet, row, 15.0 * std::clamp(int(longest + 9) / 10, 1, 8), nullptr);
        const bool shares = table.hasShares();
        int column = 0;
        text(sheet, row, column++, table.corner, formats.header);
        if (!table.baseHeading.isEmpty())
            text(sheet, row, column++, table.baseHeading, formats.header);
        placed.firstCount = column;
        // For each column of the model, where its count, its share and its mean stand on the
        // sheet, -1 where it has none. With a base, shares and the columns count, count, mean, the
        // counts go to 2 and 3, the shares to 4 and 5 and the mean to 6, so width is 7.
        std::vector<int> countAt(table.columns.size(), -1), shareAt(table.columns.size(), -1),
            meanAt(table.columns.size(), -1);
        // The counts get a pass of their own, before shares and means, so that they stand side by
        // side from firstCount on. insertChart relies on this when it steps through placed.counts
        // columns.
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].figure == TableColumn::Counts) {
                countAt[c] = column;
                text(sheet, row, column++, table.columns[c].heading, formats.header);
                ++placed.counts;
            }
        }
        for (size_t c = 0; shares && c < table.columns.size(); ++c) {
            if (table.columns[c].figure == TableColumn::Counts) {
                shareAt[c] = column;
                text(sheet, row, column++, table.columns[c].shareHeading, formats.header);
            }
        }
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].figure != TableColumn::Counts) {
                meanAt[c] = column;
                text(sheet, row, column++, table.columns[c].heading, formats.header);
            }
        }
        placed.width = column;
        ++row;
        placed.firstCategory = row;
        // One less than firstCategory says that there are no categories yet. The heading row is
        // already behind, so row is at least 1 and the unsigned subtraction can't wrap around.
        placed.lastCategory = row - 1;
        for (const TableRow &line : table.rows) {
            lxw_format *format = formatOf(line, formats);
            // A group row has a label and no figures, and it doesn't move lastCategory.
            if (line.role == TableRow::Group) {
                text(sheet, row++, 0, line.label, formats.bold);
                continue;
            }
            // An aside row must have at least one value: its count is read from the first and put
            // under the first count column, whatever the other columns hold.
            if (line.role == TableRow::Aside) {
                text(sheet, row, 0,
                     line.label + QStringLiteral(" (") + line.aside + QLatin1Char(')'));
                worksheet_write_number(sheet, row++, lxw_col_t(placed.firstCount),
                                       line.values.at(0).count, nullptr);
                continue;
            }
            // The chart's range ends at the last of these rows, so a total or an aside after them
            // stays out of it. The range is unbroken, so a row of another role between two
            // categories would be charted too.
            if (line.role == TableRow::Category || line.role == TableRow::CannotSay)
                placed.lastCategory = row;
            text(sheet, row, 0, line.label, format ? format : formats.wrap);
            if (!table.baseHeading.isEmpty())
                worksheet_write_number(sheet, row, 1, line.base, format);
            // Values match the table's columns by index, and the kind of a value must agree with
            // its column's figure, since countAt and meanAt hold -1 for columns of the other sort.
            for (size_t c = 0; c < line.values.size(); ++c) {
                const TableValue &value = line.values[c];
                if (value.kind == TableValue::Count) {
                    worksheet_write_number(sheet, row, lxw_col_t(countAt[c]), value.count, format);
                    // Without a base there is no share to show, so the cell stays blank while the
                    // count, even 0, is written. shareAt is -1 when the table has no shares at
                    // all.
                    if (shareAt[c] >= 0 && value.base > 0)
                        worksheet_write_number(sheet, row, lxw_col_t(shareAt[c]), value.share(),
                                               formats.percent);
                } else if (value.kind == TableValue::Mean && value.meanBase > 0) {
                    worksheet_write_number(sheet, row, lxw_col_t(meanAt[c]), value.mean,
                                           formats.decimal);
                } else if (value.kind == TableValue::Change) {
                    // A change stands in the column a mean would take, and its format tells a
                    // change of a share from a change of a mean. Unlike a mean it is written
                    // without looking at meanBase.
                    worksheet_write_number(sheet, row, lxw_col_t(meanAt[c]), value.mean,
                                           value.ofShare ? formats.pointsChange
                                                         : formats.meanChange);
                }
            }
            ++row;
        }
        for (const QString &note : table.notes)
            text(sheet, row++, 0, note);
        placed.end = row;
        return placed;
    }

    void writeSummary(lxw_worksheet *sheet, const Summary &summary)
    {
        worksheet_set_column(sheet, 0, 0, 34, nullptr);
        const std::map<int, int> byCode = summary.respondentsByQuestionnaire();
        // One column more than there are questionnaires: with three of them, columns 1 to 4 get
        // the width.
        worksheet_set_column(sheet, 1, lxw_col_t(byCode.size() + 1), 14, nullptr);

        lxw_row_t row = 0;
        text(sheet, row++, 0, surveyTitle(m_options.region, *m_tally), m_workbook.formats.title);
        text(sheet, row, 0, QStringLiteral("Период анкетирования"));
        text(sheet, row++, 1, surveyPeriod(summary));
        text(sheet, row, 0, QStringLiteral("Дата сводки"));
        text(sheet, row++, 1, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        ++row;
        text(sheet, row++, 0, QStringLiteral("Респонденты по территориям и анкетам"),
             m_workbook.formats.title);
        std::vector<std::pair<QString, std::map<int, int>>> territories;
        for (const auto &[territory, counts] : summary.respondentsByTerritory())
            territories.emplace_back(territoryTitle(*m_codebook, territory), counts);
        // end is the row just below the table and its notes; adding 1 leaves a blank row before
        // the next heading.
        row =
            writeTable(sheet, row,
                       countsTable(QStringLiteral("Территория"), *m_codebook, territories, byCode))
                .end
            + 1;

        // The same level that finish passes to writeData, so the schools counted here are those
        // named in the data sheets.
        const int level = summary.schools.level(m_options.schoolLevel);
        text(sheet, row++, 0, schoolsTitle(level), m_workbook.formats.title);
        std::vector<std::pair<QString, std::map<int, int>>> schools;
        for (const auto &[school, counts] : m_tally->schools(level))
            schools.emplace_back(school.isEmpty() ? QStringLiteral("(без папки)") : school, counts);
        Table schoolTable = countsTable(QStringLiteral("Школа"), *m_codebook, schools, byCode);
        // Warnings about the school level become notes of the table, and writeTable puts them
        // right below it.
        for (const QString &warning : summary.schools.warnings(m_options.schoolLevel))
            schoolTable.notes += asSentence(warning);
        row = writeTable(sheet, row, schoolTable).end + 1;

        text(sheet, row++, 0, QStringLiteral("Файлы"), m_workbook.formats.title);
        writeTable(sheet, row, filesTable(summary));
    }

    // A single choice, a matrix's rating, a territory and an age group
    // shown as their texts, so that a pivot table shows words; the codes are
    // the CSV's and the .sav's. Ranks and ticks stay numbers.
    static bool shownAsText(const WideColumn &column)
    {
        if (column.values.empty())
            return false;
        // With labels but no option, the column is either a single choice or one of the
        // respondent's own, such as the territory. It must be settled here, as an own column has
        // no item for the next test to look at.
        if (!column.option)
            return true;
        // What remains is a variable per option. A drop-down shows its entry's text unless the
        // item is a ranking; kind is a character, hence '4' in quotes.
        return column.option->control == CodebookOption::DropDown && column.item->kind != '4';
    }

    // The variables' names head the columns, their labels are in the
    // codebook. With excluded, a last column marks the respondents --exclude
    // leaves out.
    std::unique_ptr<RowSheet> dataSheet(const WideTable &wide, bool excluded)
    {
        QStringList names;
        std::vector<double> widths;
        // Columns of words get 30 for an item and 24 for the respondent's own; columns of numbers
        // and dates get 10 and 12.
        for (const WideColumn &column : wide.columns()) {
            names += column.name;
            widths.push_back(column.type == WideColumn::Text || shownAsText(column)
                                 ? (column.item ? 30 : 24)
                             : column.item ? 10
                                           : 12);
        }
        // This heading comes after all the columns of the table, at index wide.columns().size(),
        // where writeData puts its 1 or 0.
        if (excluded) {
            names += QStringLiteral("excluded");
            widths.push_back(12);
        }
        return std::make_unique<RowSheet>(m_workbook,
                                          QStringLiteral("q%1 данные")
                                              .arg(wide.questionnaire().code),
                                          names, widths, Printed::Wide);
    }

    // The tallies the frequencies show: with --exclude those of the respondents kept.
    const Tally &shownTally() const
    {
        // The kept tally is used only when the quality stage has made one; otherwise all
        // respondents are counted.
        return m_quality && m_quality->keptTally ? *m_quality->keptTally : *m_tally;
    }
    // The questionnaire's, or none when --exclude leaves out every respondent of it.
    const QuestionnaireTally &shownTally(const CodebookQuestionnaire &questionnaire,
                                         const QuestionnaireTally &none) const
    {
        const QuestionnaireTally *tally = shownTally().questionnaire(questionnaire.code);
        // The result may refer to none, so the caller has to keep that object alive as long as it
        // uses the reference.
        return tally ? *tally : none;
    }

    // Per column, the texts its codes are shown as; empty for a column of numbers.
    using ShownTexts = std::vector<std::map<qint64, QString>>;
    static ShownTexts shownTexts(const WideTable &wide)
    {
        ShownTexts texts;
        for (const WideColumn &column : wide.columns()) {
            // A column of numbers gets an empty map instead of being skipped, so that the index
            // into texts is always the column's number.
            std::map<qint64, QString> &shown = texts.emplace_back();
            if (shownAsText(column)) {
                for (const auto &[value, label] : column.values)
                    shown.emplace(value, label);
            }
        }
        return texts;
    }

    // Writes the cells in the order of the table's columns, cell n into column n, and returns the
    // row so that writeData can add the excluded mark to it.
    static lxw_row_t writeRow(RowSheet &sheet, const std::vector<WideCell> &cells,
                              const ShownTexts &texts)
    {
        const lxw_row_t row = sheet.next();
        for (int n = 0; n < int(cells.size()); ++n) {
            const WideCell &cell = cells[size_t(n)];
            switch (cell.kind) {
            // Nothing is written, so an unanswered item stays an empty cell and can be told from a
            // 0, which means not ticked.
            case WideCell::Blank:
                break;
            case WideCell::Number: {
                const std::map<qint64, QString> &shown = texts[size_t(n)];
                const auto text = shown.find(cell.number);
                // A code without a label is written as its number, so a value that the codebook
                // doesn't list still shows up in the sheet.
                if (text != shown.end())
                    sheet.text(row, n, text->second);
                else
                    sheet.number(row, n, double(cell.number));
                break;
            }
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
    QString writeData(RowSheet &sheet, const WideTable &wide, bool excluding, int schoolLevel)
    {
        // Runs on a pool thread beside the writers of the other questionnaires, which call read on
        // the same m_respondents with codes of their own. The row's cells are one vector used
        // again for each respondent, and the texts are looked up once for the sheet.
        std::vector<WideCell> cells;
        const ShownTexts texts = shownTexts(wide);
        const bool read =
            m_respondents.read(wide.questionnaire().code, [&](const CheckedFile &respondent) {
                // Null when there was no quality stage; fill then sets no flags, and the excluded
                // mark below becomes 0.
                const RespondentQuality *quality =
                    m_quality ? m_quality->of(respondent.index) : nullptr;
                wide.fill(respondent, quality, schoolLevel, cells);
                const lxw_row_t row = writeRow(sheet, cells, texts);
                if (excluding)
                    sheet.number(row, int(cells.size()), quality && quality->excluded ? 1 : 0);
            });
        return read ? QString() : m_respondents.error();
    }

    // The free texts, by questionnaire, then in the order the files came.
    QString writeComments(RowSheet &sheet, const std::vector<std::unique_ptr<WideTable>> &tables)
    {
        // Follows the order of the tables, so the comments are grouped in the same order as the
        // questionnaires' sheets. Texts of a questionnaire that has no table are not written.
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
                // An item or option that the codebook doesn't have is shown by its number, and the
                // text itself is written in any case. The option is looked up only when the item
                // was found.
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
        // Runs on a pool thread. The fields are read in the order add wrote them, and the numbers
        // are cast back to the enumerations they came from.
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
                // m_warned ends at the last respondent's index, so an index past its end counts as
                // not warned and the finding is shown with the plain accepted status.
                const bool warned = size_t(finding.fileIndex) < m_warned.size()
                                    && m_warned[size_t(finding.fileIndex)];
                sheet.text(row, 0, finding.path);
                sheet.text(row, 1,
                           statusText(warned ? Status::AcceptedWithWarnings : Status::Accepted));
                sheet.number(row, 2, 0);
                // A quality finding takes its severity from its rule, while a finding of the
                // checks brings its own in the record.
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
        // Reckons 55 characters to a line: a title of 120 characters gives 1 + 2 = 3 lines, 45
        // points. The height must be set while this is still the current row.
        const int lines = 1 + int(title.size()) / 55;
        worksheet_set_row(sheet, row, 15.0 * lines, nullptr);
        text(sheet, row, 0, title, m_workbook.formats.header);
        return row + 1;
    }

    void writeFrequencies(lxw_worksheet *sheet, const CodebookQuestionnaire &questionnaire)
    {
        // Must spell the name exactly as finish did when it made the sheet, since the charts'
        // ranges refer to the sheet by this name.
        const QByteArray sheetName = QStringLiteral("q%1 частоты").arg(questionnaire.code).toUtf8();
        // An empty tally for a questionnaire whose respondents were all excluded: the sheet then
        // shows zeros. It lives to the end of the method, as the reference below may point to it.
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
                               "ответами их сумма больше 100 %. «Затрудняюсь ответить» входит в "
                               "число ответивших, но не в средние",
                               nullptr);
        ++row;
        for (const CodebookItem &item : questionnaire.items) {
            const ItemTally &counts = tally.item(item.item);
            const lxw_row_t top = row;
            row = writeItemTitle(sheet, row, item);
            worksheet_write_string(sheet, row, 0, "Ответили на вопрос", nullptr);
            worksheet_write_number(sheet, row++, 1, counts.respondents, nullptr);
            const Table table = frequencyTable(item, counts);
            // The title and the count of answers have taken two rows, so row is already top + 2,
            // and one blank row is added before the next item.
            if (table.columns.empty()) {
                row = std::max(row, top + 2) + 1;
                continue;
            }
            const Placed placed = writeTable(sheet, row, table);
            // An empty table has lastCategory one below firstCategory, which gives 0 here, and no
            // chart is made.
            const int categories = int(placed.lastCategory + 1 - placed.firstCategory);
            // Rows to keep free for the chart: 3 categories need 10 and get the minimum of 14, 10
            // categories get 24. insertChart scales the chart by the same formula, so the two have
            // to change together.
            const int chartRows = std::max(14, categories * 2 + 4);
            if (categories > 0)
                insertChart(sheet, sheetName, item, placed, top, categories);
            // The next item starts below whichever reaches further down, the table or the chart
            // beside it, so charts don't run into each other.
            row = std::max(placed.end, top + lxw_row_t(chartRows)) + 1;
        }
    }

    void insertChart(lxw_worksheet *sheet, const QByteArray &sheetName, const CodebookItem &item,
                     const Placed &placed, lxw_row_t top, int categories)
    {
        // An item with entries has several count columns, drawn as stacked bars with the headings
        // as series names in a legend. Without entries the bars carry their numbers and no legend
        // is shown.
        const bool dropDown = !item.entries.isEmpty();
        lxw_chart *chart = nullptr;
        {
            // Adding a chart changes the workbook that the data threads are using at the same
            // time. The lock covers this one call; what follows changes only the chart and this
            // thread's own sheet.
            const std::lock_guard lock(m_workbook.adding);
            chart = workbook_add_chart(m_workbook.book,
                                       dropDown ? LXW_CHART_BAR_STACKED : LXW_CHART_BAR);
        }
        const QByteArray title = cellText(itemName(item));
        chart_title_set_name(chart, title.constData());
        const char *sheetC = sheetName.constData();
        const lxw_row_t first = placed.firstCategory, last = placed.lastCategory;
        for (int c = 0; c < placed.counts; ++c) {
            const lxw_col_t column = lxw_col_t(placed.firstCount + c);
            lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
            // The categories are the labels in column 0, over the same rows as the values, so each
            // bar stands for one row of the table.
            chart_series_set_categories(series, sheetC, first, 0, last, 0);
            chart_series_set_values(series, sheetC, first, column, last, column);
            if (dropDown)
                chart_series_set_name_range(series, sheetC, placed.heading, column);
            else
                chart_series_set_labels(series);
        }
        chart_legend_set_position(chart,
                                  dropDown ? LXW_CHART_LEGEND_BOTTOM : LXW_CHART_LEGEND_NONE);
        // Options read from the top down, as in the table.
        chart_axis_set_reverse(chart->y_axis);
        // In a bar chart the counts run along the x axis. Starting it at zero keeps the bars'
        // lengths in proportion to the counts.
        chart_axis_set_min(chart->x_axis, 0);
        lxw_chart_options options{};
        options.x_offset = 10;
        options.x_scale = 1.6;
        // A chart is 288 pixels high by default and a row 20. Ten categories give 24 * 20 / 288,
        // about 1.67, which is 480 pixels or 24 rows; the scale never goes below 1.
        options.y_scale = std::max(1.0, (categories * 2 + 4) * 20.0 / 288.0);
        // Placed at the item's title row though later rows are already written: a chart is kept
        // apart from the rows until the workbook closes, so the top-down rule doesn't apply. The
        // column skipped leaves a gap beside the table.
        worksheet_insert_chart_opt(sheet, top, lxw_col_t(placed.width + 1), chart, &options);
    }

    // Per item the groups by the answers, the region's total last: one
    // table, or one per list of a matrix or a ranking.
    void writeCrossTables(lxw_worksheet *sheet, const CodebookQuestionnaire &questionnaire)
    {
        const QuestionnaireTally none(questionnaire);
        const QuestionnaireTally &total = shownTally(questionnaire, none);
        // A reference into the tally shown, whose item tallies parts points at below, so the tally
        // must not change while the sheet is written.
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
            std::vector<std::pair<QString, const ItemTally *>> parts;
            parts.reserve(groups.size());
            // The groups are those of the tally shown, but their names are asked of the sink's own
            // tally, which has seen every file.
            for (const auto &[key, part] : groups)
                parts.emplace_back(m_tally->groupName(key), &part.item(item.item));
            const std::vector<Table> tables =
                crossTables(item, m_options.split, parts, total.item(item.item));
            // Checked before the title is written, so an item without cross-tables leaves no trace
            // on the sheet.
            if (tables.empty())
                continue;
            row = writeItemTitle(sheet, row, item);
            for (const Table &table : tables)
                row = writeTable(sheet, row, table).end + 1;
            const Table years = m_options.split.byYear
                                    ? yearTable(item, questionnaire.code, shownTally())
                                    : Table();
            // The table is empty both when no split by year was asked for and when the item has
            // nothing to show by year, so this one test covers both.
            if (!years.columns.empty()) {
                text(sheet, row++, 0, yearTableCaption(m_options.split));
                row = writeTable(sheet, row, years).end + 1;
            }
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
            // Goes through the same columns as the data sheet, so the rows here follow the order
            // of its headings, one variable a row.
            for (const WideColumn &column : wide->columns()) {
                const lxw_row_t row = sheet.next();
                sheet.text(row, 0, QStringLiteral("q%1").arg(wide->questionnaire().code));
                sheet.text(row, 1, column.name);
                sheet.text(row, 2, column.label, m_workbook.formats.wrap);
                QStringList values;
                for (const auto &[value, label] : column.values)
                    values += QStringLiteral("%1 = %2").arg(value).arg(label);
                // 0 means that the variable has no such value; otherwise the note says which
                // number the .sav treats as missing.
                if (column.cannotSay > 0)
                    values +=
                        QStringLiteral("%1 — пропущенное значение в .sav").arg(column.cannotSay);
                if (column.type == WideColumn::Text && column.item)
                    values += QStringLiteral("текст ответа");
                // Column 6 is filled before 3, 4, 5 and 7, so that the respondent's own columns,
                // which have no item, get their values before the loop moves on. Order within one
                // row is free.
                sheet.text(row, 6, values.join(QStringLiteral("; ")), m_workbook.formats.wrap);
                if (!column.item)
                    continue;
                sheet.text(row, 3, itemName(*column.item));
                sheet.text(row, 4, kindName(column.item->kind));
                // The variable of a single choice covers all its options and so leaves this cell
                // empty.
                if (column.option)
                    sheet.number(row, 5, column.option->option);
                sheet.text(row, 7, oneLine(column.item->wording), m_workbook.formats.wrap);
            }
        }
        sheet.close();
    }

    // Used for messages and for Qt's calls; the C library gets m_name instead.
    QString m_path;
    OutputOptions m_options;
    QByteArray m_name;      // the workbook's, as the C library opens it
    QByteArray m_temporary; // the folder of its temporary files, likewise
    const Codebook *m_codebook = nullptr;
    // Made in begin, since it needs the codebook, which the constructor doesn't have.
    std::unique_ptr<Tally> m_tally;
    RespondentSpool m_respondents;
    RecordSpool m_findings;
    // Filled by add and read by the one thread that writes the comments.
    std::map<int, RecordSpool> m_comments;     // by questionnaire
    std::vector<bool> m_warned;                // by file index: a respondent accepted with warnings
    const QualityResults *m_quality = nullptr; // given before finish, alive until the run ends
    // Its book is set only between workbook_new_opt and workbook_close in finish, which is how the
    // destructor knows whether there is anything to free.
    Workbook m_workbook;
};

} // namespace

std::unique_ptr<Sink> createXlsxSink(const OutputOptions &options)
{
    return std::make_unique<XlsxSink>(options);
}

} // namespace collect
