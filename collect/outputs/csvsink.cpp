// The CSV files: every answer in one long table, the respondents, the files
// and the findings, and per questionnaire a wide table with its codebook.
// Runs of files are turned into rows on several threads and written in order.

#include "outputs/csvfile.h"
#include "outputs/outputfiles.h"
#include "outputs/outputs.h"
#include "outputs/writeerror.h"

#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <array>
#include <deque>
#include <map>
#include <vector>

namespace collect {

namespace {

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString kindName(char kind)
{
    switch (kind) {
    case '1':
        return QStringLiteral("один ответ");
    case '2':
        return QStringLiteral("несколько ответов");
    case '3':
        return QStringLiteral("матрица оценок");
    case '4':
        return QStringLiteral("ранжирование");
    case '5':
        return QStringLiteral("вторая часть пары а/б");
    case '6':
        return QStringLiteral("первый вариант исключает остальные");
    case '7':
        return QStringLiteral("комментарий");
    case '8':
        return QStringLiteral("не более трёх ответов");
    default:
        return QString();
    }
}

QString valuesOf(const QStringList &entries)
{
    QStringList values;
    for (int i = 0; i < entries.size(); ++i)
        values += QStringLiteral("%1=%2").arg(i + 1).arg(entries.at(i));
    return values.join(QStringLiteral("; "));
}

// A questionnaire as the tables write it: its texts encoded once, and the
// columns of its wide table, one per option (its tick or its entry) and a
// second one for the text of a free-text option.
struct Layout
{
    struct Item
    {
        QByteArray label;
        std::array<QByteArray, QuestionItem::OptionCount> options;
        std::vector<QByteArray> entries;
    };
    struct Column
    {
        int item;
        int option;
        bool text; // the free text rather than the tick
        bool tick; // 0 or 1; blank when the item has no answer at all
    };

    Layout(const CodebookQuestionnaire &questionnaire, const CsvRows &encoder)
    {
        for (const CodebookItem &item : questionnaire.items) {
            Item encoded;
            encoded.label = encoder.encoded(item.label);
            for (const CodebookOption &option : item.options) {
                encoded.options.at(size_t(option.option - 1)) = encoder.encoded(option.label);
                columns.push_back(
                    {item.item, option.option, false, option.control == CodebookOption::CheckBox});
                names += option.variable;
                if (option.freeText) {
                    columns.push_back({item.item, option.option, true, false});
                    names += option.textVariable;
                }
            }
            for (const QString &entry : item.entries)
                encoded.entries.push_back(encoder.encoded(entry));
            items.push_back(std::move(encoded));
        }
    }

    std::vector<Item> items;
    std::vector<Column> columns;
    QStringList names;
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

    CsvRows answers, respondents, files, findings;
    std::map<int, CsvRows> wide; // by questionnaire code
};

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
    Formatter(const Codebook &codebook, CsvDialect dialect)
        : m_codebook(codebook),
          m_dialect(dialect)
    {
        const CsvRows encoder(dialect);
        for (const auto &[code, questionnaire] : codebook.questionnaires())
            m_layouts.emplace(code, Layout(questionnaire, encoder));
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
            out.text(finding.rule);
            out.text(severityName(finding.severity));
            out.text(finding.text);
            out.endRow();
        }
        if (!file.isRespondent())
            return;
        respondentRow(file, rows.respondents);
        answerRows(file, rows.answers);
        const auto [wide, added] = rows.wide.try_emplace(file.header.questionnaireCode, m_dialect);
        wideRow(file, wide->second);
    }

private:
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

    void respondentRow(const CheckedFile &file, CsvRows &out) const
    {
        const Header &header = file.header;
        const CodebookQuestionnaire &questionnaire =
            *m_codebook.questionnaire(header.questionnaireCode);
        out.text(file.respondent);
        out.number(file.index + 1);
        out.text(file.source.path);
        out.text(file.source.provenance);
        out.text(file.source.name);
        out.text(statusName(file.status));
        out.text(isoDate(header.date));
        out.number(header.questionnaireCode);
        out.text(questionnaire.caption);
        out.number(header.ageGroupCode);
        out.text(questionnaire.ageGroupLabel(header.ageGroupCode));
        out.number(header.territory);
        out.text(m_codebook.territoryName(header.territory));
        optionalNumber(out, file.identicalTo);
        out.endRow();
    }

    void answerRows(const CheckedFile &file, CsvRows &out) const
    {
        const Header &header = file.header;
        const char separator = out.separator();
        // The fields that every answer line of the respondent repeats.
        const QByteArray respondent =
            out.encoded(file.respondent) + separator + QByteArray::number(file.index + 1)
            + separator + out.encoded(file.source.path) + separator
            + out.encoded(file.source.provenance) + separator + out.encoded(isoDate(header.date))
            + separator + QByteArray::number(header.questionnaireCode) + separator
            + QByteArray::number(header.ageGroupCode) + separator
            + QByteArray::number(header.territory) + separator
            + out.encoded(m_codebook.territoryName(header.territory));
        const Layout &texts = layout(header.questionnaireCode);
        for (const Answer &answer : file.answers) {
            const Layout::Item &item = texts.items.at(size_t(answer.item - 1));
            out.encodedField(respondent);
            out.number(answer.item);
            out.encodedField(item.label);
            out.number(answer.option);
            out.encodedField(item.options.at(size_t(answer.option - 1)));
            if (answer.kind == Answer::Text) {
                out.text(answer.value);
                out.blank();
            } else if (answer.kind == Answer::Entry) {
                out.number(answer.entry);
                out.encodedField(item.entries.at(size_t(answer.entry - 1)));
            } else {
                out.number(1);
                out.blank();
            }
            out.endRow();
        }
    }

    void wideRow(const CheckedFile &file, CsvRows &out) const
    {
        const Layout &columns = layout(file.header.questionnaireCode);
        std::map<std::pair<int, int>, const Answer *> answers;
        QSet<int> answeredItems;
        for (const Answer &answer : file.answers) {
            answers[{answer.item, answer.option}] = &answer;
            answeredItems.insert(answer.item);
        }
        out.text(file.respondent);
        out.number(file.index + 1);
        out.text(file.source.path);
        out.text(file.source.provenance);
        out.text(isoDate(file.header.date));
        out.number(file.header.ageGroupCode);
        out.number(file.header.territory);
        for (const Layout::Column &column : columns.columns) {
            const auto found = answers.find({column.item, column.option});
            if (found != answers.end()) {
                const Answer &answer = *found->second;
                if (column.text)
                    out.text(answer.value);
                else
                    out.number(answer.kind == Answer::Entry ? answer.entry : 1);
            } else if (column.tick && answeredItems.contains(column.item)) {
                out.number(0);
            } else {
                out.blank();
            }
        }
        out.endRow();
    }

    const Codebook &m_codebook;
    CsvDialect m_dialect;
    std::map<int, Layout> m_layouts;
};

class CsvSink final : public Sink
{
public:
    explicit CsvSink(const OutputOptions &options)
        : m_options(options),
          m_answers(options.csvDialect),
          m_respondents(options.csvDialect),
          m_files(options.csvDialect),
          m_findings(options.csvDialect)
    {
        m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    }

    ~CsvSink() override { m_pool.waitForDone(); }

    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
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
        m_answers.row({"respondent", "file_id", "file", "provenance", "date", "questionnaire",
                       "age_group", "territory", "territory_name", "item", "item_label", "option",
                       "option_text", "value", "entry_text"});
        m_respondents.row({"respondent", "file_id", "file", "provenance", "name", "status", "date",
                           "questionnaire", "questionnaire_caption", "age_group", "age_group_text",
                           "territory", "territory_name", "identical_to_file"});
        m_files.row({"file_id", "file", "provenance", "name", "size", "status", "copy_of_file",
                     "identical_to_file", "respondent", "findings"});
        m_findings.row({"file_id", "file", "line", "rule", "severity", "text"});
        return true;
    }

    bool add(const CheckedFile &file) override
    {
        m_batch.push_back(file);
        m_batchBytes += file.textBytes();
        if (m_batch.size() < BatchSize && m_batchBytes < BatchBytes)
            return true;
        submit();
        while (m_jobs.size() > 2 * size_t(m_pool.maxThreadCount())
               || m_jobsBytes > 4 * BatchBytes) {
            if (!writeFirstJob())
                return false;
        }
        return true;
    }

    bool finish(const Summary &) override
    {
        submit();
        while (!m_jobs.empty()) {
            if (!writeFirstJob())
                return false;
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
    static constexpr size_t BatchSize = 256;
    static constexpr qint64 BatchBytes =
        qint64(4) * 1024 * 1024; // of texts, so that few long ones wait

    struct Job
    {
        explicit Job(CsvDialect dialect) : rows(dialect) {}
        std::vector<CheckedFile> files;
        qint64 textBytes = 0;
        Rows rows;
        QSemaphore done;
    };

    void submit()
    {
        if (m_batch.empty())
            return;
        auto job = std::make_shared<Job>(m_options.csvDialect);
        job->files = std::move(m_batch);
        job->textBytes = m_batchBytes;
        m_jobsBytes += m_batchBytes;
        // A moved-from vector is valid but unspecified: emptied for the next batch.
        // cppcheck-suppress accessMoved
        m_batch.clear();
        m_batchBytes = 0;
        m_pool.start([job, formatter = m_formatter.get()] {
            for (const CheckedFile &file : job->files)
                formatter->format(file, job->rows);
            job->files.clear();
            job->done.release();
        });
        m_jobs.push_back(std::move(job));
    }

    bool writeFirstJob()
    {
        const std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_jobsBytes -= job->textBytes;
        job->done.acquire();
        m_answers.write(job->rows.answers.bytes());
        m_respondents.write(job->rows.respondents.bytes());
        m_files.write(job->rows.files.bytes());
        m_findings.write(job->rows.findings.bytes());
        for (auto &[code, rows] : job->rows.wide) {
            std::unique_ptr<CsvFile> &table = m_wide[code];
            if (!table && !openWide(code, table))
                return false;
            table->write(rows.bytes());
        }
        return true;
    }

    bool openWide(int code, std::unique_ptr<CsvFile> &table)
    {
        const QString base = QStringLiteral("q%1").arg(code);
        table = std::make_unique<CsvFile>(m_options.csvDialect);
        if (!table->open(m_options.directory.filePath(base + QStringLiteral(".csv"))))
            return fail(table->error());
        table->row(QStringList{"respondent", "file_id", "file", "provenance", "date", "age_group",
                               "territory"}
                   + m_formatter->layout(code).names);
        return writeCodebook(*m_codebook->questionnaire(code),
                             m_options.directory.filePath(base + QStringLiteral("-codebook.csv")));
    }

    bool writeCodebook(const CodebookQuestionnaire &questionnaire, const QString &path)
    {
        CsvFile codebook(m_options.csvDialect);
        if (!codebook.open(path))
            return fail(codebook.error());
        codebook.row({"variable", "item", "item_label", "kind", "option", "option_text", "values",
                      "wording"});
        QStringList ageGroups;
        for (int code : questionnaire.ageGroupCodes)
            ageGroups += QStringLiteral("%1=%2").arg(code).arg(questionnaire.ageGroupLabel(code));
        codebook.row({"age_group", "", "", "", "", "", ageGroups.join(QStringLiteral("; ")),
                      "возрастная группа"});
        QStringList territories;
        for (int t = 1; t <= m_codebook->territories().size(); ++t)
            territories += QStringLiteral("%1=%2").arg(t).arg(m_codebook->territoryName(t));
        codebook.row({"territory", "", "", "", "", "", territories.join(QStringLiteral("; ")),
                      "территория"});
        for (const CodebookItem &item : questionnaire.items) {
            for (const CodebookOption &option : item.options) {
                const QString values = option.control == CodebookOption::DropDown
                                           ? valuesOf(item.entries)
                                           : QStringLiteral("1=отмечен; 0=не отмечен; пусто=нет "
                                                            "ответа на вопрос");
                const QStringList common{QString::number(item.item), item.label,
                                         kindName(item.kind), QString::number(option.option),
                                         option.label};
                codebook.row(QStringList{option.variable} + common
                             + QStringList{values, item.wording});
                if (option.freeText)
                    codebook.row(QStringList{option.textVariable} + common
                                 + QStringList{QStringLiteral("текст ответа"), item.wording});
            }
        }
        return codebook.close() || fail(codebook.error());
    }

    OutputOptions m_options;
    const Codebook *m_codebook = nullptr;
    std::unique_ptr<Formatter> m_formatter;
    CsvFile m_answers;
    CsvFile m_respondents;
    CsvFile m_files;
    CsvFile m_findings;
    std::map<int, std::unique_ptr<CsvFile>> m_wide;
    std::vector<CheckedFile> m_batch;
    qint64 m_batchBytes = 0;
    qint64 m_jobsBytes = 0; // texts of the jobs not yet written
    std::deque<std::shared_ptr<Job>> m_jobs;
    QThreadPool m_pool;
};

} // namespace

std::unique_ptr<Sink> createCsvSink(const OutputOptions &options)
{
    return std::make_unique<CsvSink>(options);
}

} // namespace collect
