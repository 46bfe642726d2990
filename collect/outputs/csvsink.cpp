// The CSV files: every answer in one long table with the codebook of its
// labels, the respondents, the files and the findings, and per questionnaire
// a wide table with its codebook.
// Runs of files are turned into rows on several threads and written in order.

#include "model/rules.h"
#include "outputs/csvfile.h"
#include "outputs/heldrows.h"
#include "outputs/outputfiles.h"
#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/rowjobs.h"
#include "outputs/widetable.h"
#include "outputs/writeerror.h"

#include <array>
#include <map>
#include <vector>

namespace collect {

namespace {

// A questionnaire's wide table, its rule made once, and the texts that its
// respondents' rows repeat, encoded once.
struct Layout
{
    Layout(const CodebookQuestionnaire &questionnaire, const Codebook &codebook,
           const CsvRows &encoder)
        : wide(questionnaire, codebook),
          caption(encoder.encoded(questionnaire.caption))
    {
        for (int code : questionnaire.ageGroupCodes)
            ageGroups.emplace(code, encoder.encoded(questionnaire.ageGroupLabel(code)));
    }

    WideTable wide;
    QByteArray caption;
    std::map<int, QByteArray> ageGroups; // by code
};

// The rows that a run of files adds to each table.
struct Rows
{
    explicit Rows(CsvDialect dialect)
        : answers(dialect),
          respondents(dialect),
          files(dialect),
          findings(dialect)
    {}

    // Emptied for the next run of files, the memory kept: a run's rows are
    // megabytes, and fresh memory costs more than reused.
    void clear()
    {
        for (CsvRows *rows : {&answers, &respondents, &files, &findings})
            rows->clear();
        // The map entries stay and only their bytes go, so a reused Rows can hold a questionnaire
        // code that has no rows in the current run. write() skips those.
        for (auto &[code, rows] : wide)
            rows.clear();
        respondentRows.clear();
        for (auto &[code, rows] : wideRows)
            rows.clear();
    }

    CsvRows answers, respondents, files, findings;
    std::map<int, CsvRows> wide; // by questionnaire code
    // Quality: which respondent each row of the respondents and wide tables is.
    std::vector<HeldRow> respondentRows;
    // Keyed like wide and filled together with it, one record for each row with the row's length
    // in bytes and its file index.
    std::map<int, std::vector<HeldRow>> wideRows;
};

// Indexes are 0-based in memory and 1-based in the tables: 0 is written as 1, and a negative
// index, meaning no such file, leaves the field blank.
void optionalNumber(CsvRows &rows, int index)
{
    if (index >= 0)
        rows.number(index + 1);
    else
        rows.blank();
}

class Formatter
{
public:
    Formatter(const Codebook &codebook, CsvDialect dialect) : m_dialect(dialect)
    {
        const CsvRows encoder(dialect);
        for (const auto &[code, questionnaire] : codebook.questionnaires())
            m_layouts.emplace(std::piecewise_construct, std::forward_as_tuple(code),
                              std::forward_as_tuple(questionnaire, codebook, encoder));
        for (int t = 1; t <= codebook.territories().size(); ++t)
            m_territories.push_back(encoder.encoded(codebook.territoryName(t)));
        // Every school year that a date of a survey can fall in.
        for (int year = 2000; year <= QDate::currentDate().year(); ++year)
            m_schoolYears.emplace(year, encoder.encoded(schoolYearText(year)));
    }

    const Layout &layout(int code) const { return m_layouts.at(code); }

    void format(const CheckedFile &file, Rows &rows) const
    {
        fileRow(file, rows.files);
        for (const Finding &finding : file.findings) {
            CsvRows &out = rows.findings;
            out.number(file.index + 1);
            out.text(file.source.path);
            out.number(finding.line);
            out.text(ruleCode(finding.rule));
            out.text(severityName(finding.severity));
            out.text(finding.text);
            out.endRow();
        }
        if (!file.isRespondent())
            return;
        const size_t before = rows.respondents.bytes().size();
        const int schoolAt = respondentRow(file, rows.respondents);
        rows.respondentRows.push_back({int(rows.respondents.bytes().size() - before), file.index,
                                       schoolAt, file.source.provenance});
        answerRows(file, rows.answers);
        const auto [wide, added] = rows.wide.try_emplace(file.header.questionnaireCode, m_dialect);
        const size_t wideBefore = wide->second.bytes().size();
        const int wideSchoolAt = wideRow(file, wide->second);
        rows.wideRows[file.header.questionnaireCode].push_back(
            {int(wide->second.bytes().size() - wideBefore), file.index, wideSchoolAt,
             file.source.provenance});
    }

private:
    // The order of the fields must match the header that begin() writes for the files table.
    static void fileRow(const CheckedFile &file, CsvRows &out)
    {
        out.number(file.index + 1);
        out.text(file.source.path);
        out.text(file.source.provenance);
        out.text(file.source.name);
        out.number(file.source.size);
        out.text(statusName(file.status));
        optionalNumber(out, file.copyOf);
        optionalNumber(out, file.identicalTo);
        out.text(file.respondent);
        out.number(file.findings.size());
        out.endRow();
    }

    // The row without its school, which goes in at the bytes returned once
    // the level of the schools is known.
    int respondentRow(const CheckedFile &file, CsvRows &out) const
    {
        const Header &header = file.header;
        const Layout &texts = layout(header.questionnaireCode);
        const size_t begin = out.bytes().size();
        out.text(file.respondent);
        out.number(file.index + 1);
        out.text(file.source.path);
        out.text(file.source.provenance);
        for (const QString &folder : folderLevels(file.source.provenance))
            out.text(folder);
        const int schoolAt = int(out.bytes().size() - begin);
        out.text(file.source.name);
        out.text(statusName(file.status));
        out.date(header.date);
        const int year = schoolYearOf(header.date);
        if (const auto known = m_schoolYears.find(year); known != m_schoolYears.end())
            out.encodedField(known->second);
        else
            out.text(schoolYearText(year));
        out.number(header.questionnaireCode);
        out.encodedField(texts.caption);
        out.number(header.ageGroupCode);
        out.encodedField(texts.ageGroups.at(header.ageGroupCode));
        out.number(header.territory);
        out.encodedField(m_territories.at(size_t(header.territory - 1)));
        optionalNumber(out, file.identicalTo);
        out.endRow();
        return schoolAt;
    }

    // One row per answer, keyed as respondents.csv and answers-codebook.csv
    // are: the labels are the codebook's, the respondent's own columns its
    // row's.
    static void answerRows(const CheckedFile &file, CsvRows &out)
    {
        const QByteArray respondent = out.encoded(file.respondent);
        for (const Answer &answer : file.answers) {
            out.encodedField(respondent);
            out.number(answer.item);
            out.number(answer.option);
            // A typed answer's option is ticked as well.
            out.number(answer.kind == Answer::Entry ? answer.entry : 1);
            if (answer.kind == Answer::Text)
                out.text(answer.value);
            else
                out.blank();
            out.endRow();
        }
    }

    // The row without its school, which goes in at the bytes returned, and
    // without the quality columns that end it: both are known once every
    // respondent is (heldrows.h).
    int wideRow(const CheckedFile &file, CsvRows &out) const
    {
        const WideTable &wide = layout(file.header.questionnaireCode).wide;
        std::vector<WideCell> cells;
        wide.fill(file, nullptr, 0, cells);
        cells.resize(size_t(wide.qualityColumn()));
        const size_t begin = out.bytes().size();
        int schoolAt = 0;
        for (int n = 0; n < int(cells.size()); ++n) {
            if (n == wide.schoolColumn()) {
                schoolAt = int(out.bytes().size() - begin);
                continue;
            }
            const WideCell &cell = cells[size_t(n)];
            switch (cell.kind) {
            case WideCell::Blank:
                out.blank();
                break;
            case WideCell::Number:
                out.number(cell.number);
                break;
            case WideCell::Text:
                out.text(cell.text);
                break;
            case WideCell::Date:
                out.date(cell.date);
                break;
            }
        }
        out.endRow();
        return schoolAt;
    }

    CsvDialect m_dialect;
    std::map<int, Layout> m_layouts;
    std::vector<QByteArray> m_territories;   // by territory from 1
    std::map<int, QByteArray> m_schoolYears; // by the year each begins in
};

class CsvSink final : public Sink
{
public:
    explicit CsvSink(const OutputOptions &options)
        : m_options(options),
          m_answers(options.csvDialect),
          m_respondents(options.csvDialect),
          m_files(options.csvDialect),
          m_findings(options.csvDialect),
          m_jobs([dialect = options.csvDialect] { return std::make_unique<Rows>(dialect); },
                 [this](const CheckedFile &file, Rows &rows) { m_formatter->format(file, rows); },
                 [this](Rows &rows) { return write(rows); })
    {}

    bool begin(const Codebook &codebook) override
    {
        m_formatter = std::make_unique<Formatter>(codebook, m_options.csvDialect);
        const QDir &dir = m_options.directory;
        m_options.files->replaceEarlier(QStringLiteral("q[0-9]+(-codebook)?\\.csv"));
        for (const auto &[file, name] : {std::pair{&m_answers, "answers.csv"},
                                         {&m_respondents, "respondents.csv"},
                                         {&m_files, "files.csv"},
                                         {&m_findings, "findings.csv"}}) {
            if (!file->open(dir.filePath(QString::fromLatin1(name))))
                return fail(file->error());
        }
        m_answers.row({"respondent", "item", "option", "value", "text"});
        if (!writeAnswersCodebook(codebook, dir.filePath(QStringLiteral("answers-codebook.csv"))))
            return false;
        QStringList respondentColumns{"respondent", "file_id", "file", "provenance"};
        for (int level = 1; level <= FolderLevels; ++level)
            respondentColumns += folderVariable(level);
        m_respondents.row(respondentColumns
                          + QStringList{"school", "name", "status", "date", "school_year",
                                        "questionnaire", "questionnaire_caption", "age_group",
                                        "age_group_text", "territory", "territory_name",
                                        "identical_to_file"}
                          + HeldRows::columns());
        m_files.row({"file_id", "file", "provenance", "name", "size", "status", "copy_of_file",
                     "identical_to_file", "respondent", "findings"});
        m_findings.row({"file_id", "file", "line", "rule", "severity", "text"});
        return true;
    }

    bool add(const CheckedFile &file) override { return m_jobs.add(file); }

    // The rows of every file written while the quality flags are worked out.
    bool allAdded() override { return m_jobs.finish(); }

    // Quality: kept for the respondents' rows, held back until the end; the
    // flags' findings follow the other findings.
    bool addQuality(const QualityResults &quality) override
    {
        if (!allAdded())
            return false;
        m_quality = &quality;
        CsvRows findings(m_options.csvDialect);
        for (const QualityFinding &finding : quality.findings) {
            findings.number(finding.fileIndex + 1);
            findings.text(finding.path);
            findings.number(0);
            findings.text(ruleCode(finding.rule));
            findings.text(severityName(ruleInfo(finding.rule).severity));
            findings.text(finding.text);
            findings.endRow();
        }
        m_findings.write(findings.bytes());
        return true;
    }

    // The respondents' rows get their school, at the level decided by every
    // respondent's folders, and their flags.
    bool finish(const Summary &summary) override
    {
        const QualityResults none;
        if (!m_quality && !addQuality(none))
            return false;
        const std::vector<QByteArray> schools =
            m_heldFolders.schools(summary.schools.level(m_options.schoolLevel),
                                  m_options.csvDialect);
        // Each table's held rows on a thread of the pool, side by side: they
        // are the last rows the run waits for.
        std::vector<std::pair<HeldRows *, CsvFile *>> tables{{&m_respondentRows, &m_respondents}};
        for (auto &[code, held] : m_wideRows)
            tables.emplace_back(&held, m_wide.at(code).get());
        std::vector<char> released(tables.size(), 0);
        for (size_t n = 0; n < tables.size(); ++n) {
            m_jobs.pool().start([&, n] {
                released[n] = tables[n].first->release(*m_quality, schools, m_options.csvDialect,
                                                       *tables[n].second);
            });
        }
        m_jobs.pool().waitForDone();
        for (size_t n = 0; n < tables.size(); ++n) {
            if (!released[n])
                return fail(tables[n].first->error());
        }
        bool ok = true;
        for (CsvFile *csv : {&m_answers, &m_respondents, &m_files, &m_findings}) {
            if (!csv->close() && ok)
                ok = fail(csv->error());
        }
        for (auto &[code, table] : m_wide) {
            if (!table->close() && ok)
                ok = fail(table->error());
        }
        return ok;
    }

private:
    bool write(const Rows &rows)
    {
        m_answers.write(rows.answers.bytes());
        if (!m_respondentRows.hold(rows.respondents.bytes(), rows.respondentRows, m_heldFolders))
            return fail(m_respondentRows.error());
        m_files.write(rows.files.bytes());
        m_findings.write(rows.findings.bytes());
        for (const auto &[code, wide] : rows.wide) {
            if (wide.bytes().empty()) // a questionnaire of an earlier run of files
                continue;
            std::unique_ptr<CsvFile> &table = m_wide[code];
            if (!table && !openWide(code, table))
                return false;
            HeldRows &held = m_wideRows[code];
            if (!held.hold(wide.bytes(), rows.wideRows.at(code), m_heldFolders))
                return fail(held.error());
        }
        return true;
    }

    bool openWide(int code, std::unique_ptr<CsvFile> &table)
    {
        const QString base = QStringLiteral("q%1").arg(code);
        table = std::make_unique<CsvFile>(m_options.csvDialect);
        if (!table->open(m_options.directory.filePath(base + QStringLiteral(".csv"))))
            return fail(table->error());
        // The header goes out now, and the rows follow it when addQuality() releases them.
        table->row(m_formatter->layout(code).wide.names());
        return writeCodebook(m_formatter->layout(code).wide,
                             m_options.directory.filePath(base + QStringLiteral("-codebook.csv")));
    }

    // The texts of answers.csv: a row for each value an answer can hold,
    // keyed by the questionnaire (of the respondent's row) and the answer's
    // item, option and value, so that one join labels every answer.
    bool writeAnswersCodebook(const Codebook &codebook, const QString &path)
    {
        CsvFile file(m_options.csvDialect);
        if (!file.open(path))
            return fail(file.error());
        file.row({"questionnaire", "item", "option", "value", "item_label", "option_text",
                  "entry_text", "wording"});
        CsvRows rows(m_options.csvDialect);
        for (const auto &[code, questionnaire] : codebook.questionnaires()) {
            for (const CodebookItem &item : questionnaire.items) {
                for (const CodebookOption &option : item.options) {
                    const bool dropDown = option.control == CodebookOption::DropDown;
                    const qsizetype values = dropDown ? item.entries.size() : 1;
                    for (qsizetype value = 1; value <= values; ++value) {
                        rows.number(code);
                        rows.number(item.item);
                        rows.number(option.option);
                        rows.number(value);
                        rows.text(item.label);
                        rows.text(option.label);
                        if (dropDown)
                            rows.text(item.entries.at(value - 1));
                        else
                            rows.blank();
                        rows.text(item.wording);
                        rows.endRow();
                    }
                }
            }
        }
        file.write(rows.bytes());
        return file.close() || fail(file.error());
    }

    bool writeCodebook(const WideTable &wide, const QString &path)
    {
        CsvFile codebook(m_options.csvDialect);
        if (!codebook.open(path))
            return fail(codebook.error());
        codebook.row({"variable", "label", "item", "item_label", "kind", "option", "option_text",
                      "values", "wording"});
        for (const WideColumn &column : wide.columns()) {
            QStringList values;
            for (const auto &[value, text] : column.values)
                values += QStringLiteral("%1=%2").arg(value).arg(text);
            if (column.cannotSay > 0)
                values += QStringLiteral("%1 — пропущенное значение в .sav").arg(column.cannotSay);
            if (column.item && column.option && column.option->control == CodebookOption::CheckBox
                && column.type == WideColumn::Number)
                values += QStringLiteral("пусто=нет ответа на вопрос");
            if (column.item && column.type == WideColumn::Text)
                values += QStringLiteral("текст ответа");
            QStringList row{column.name, column.label};
            if (column.item) {
                const CodebookItem &item = *column.item;
                row += {QString::number(item.item), item.label, kindName(item.kind),
                        column.option ? QString::number(column.option->option) : QString(),
                        column.option ? column.option->label : QString()};
            } else {
                row += {QString(), QString(), QString(), QString(), QString()};
            }
            row +=
                {values.join(QStringLiteral("; ")), column.item ? column.item->wording : QString()};
            codebook.row(row);
        }
        return codebook.close() || fail(codebook.error());
    }

    OutputOptions m_options;
    std::unique_ptr<Formatter> m_formatter;
    CsvFile m_answers;
    CsvFile m_respondents;
    CsvFile m_files;
    CsvFile m_findings;
    // Quality: the rows of the respondents and wide tables until the flags are known.
    HeldRows m_respondentRows;
    std::map<int, HeldRows> m_wideRows;
    HeldFolders m_heldFolders;                 // of them all
    const QualityResults *m_quality = nullptr; // given before finish, alive until the run ends
    std::map<int, std::unique_ptr<CsvFile>> m_wide;
    // Last, so that its threads are joined before what they use goes.
    RowJobs<Rows> m_jobs;
};

} // namespace

std::unique_ptr<Sink> createCsvSink(const OutputOptions &options)
{
    return std::make_unique<CsvSink>(options);
}

} // namespace collect
