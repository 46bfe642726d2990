// The database results.sqlite: the codebook of every questionnaire, every
// file with its status and findings, the respondents and their answers,
// written in one transaction through prepared statements.

#include "model/qualityresults.h"
#include "model/rules.h"
#include "model/schools.h"
#include "outputs/outputs.h"
#include "outputs/writeerror.h"
#include "platform/filesystem.h"
#include "sheet/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <vector>

#include <sqlite3.h>

namespace collect {

namespace {

// Answers are keyed by their file, in the order the files come: the table is
// filled at its end like the others, and a respondent's answers are found by
// its file_id with no index to build over millions of answers at the end.
// Identifiers come in no order: their unique indexes are built once the rows
// are in, since a B-tree filled at random places outgrows the page cache and
// is read and written again and again (15 GB of each for 10^6 files).
const char *const Schema = R"(
CREATE TABLE territories (territory INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE questionnaires (code INTEGER PRIMARY KEY, caption TEXT NOT NULL,
    survey TEXT NOT NULL, category TEXT NOT NULL, items INTEGER NOT NULL);
CREATE TABLE age_groups (code INTEGER NOT NULL, age_group INTEGER NOT NULL, label TEXT NOT NULL,
    PRIMARY KEY (code, age_group));
CREATE TABLE items (code INTEGER NOT NULL, item INTEGER NOT NULL, kind TEXT NOT NULL,
    label TEXT NOT NULL, wording TEXT NOT NULL, comment TEXT NOT NULL,
    PRIMARY KEY (code, item));
CREATE TABLE options (code INTEGER NOT NULL, item INTEGER NOT NULL, option INTEGER NOT NULL,
    text TEXT NOT NULL, label TEXT NOT NULL, control TEXT NOT NULL, free_text INTEGER NOT NULL,
    variable TEXT NOT NULL, PRIMARY KEY (code, item, option));
CREATE TABLE entries (code INTEGER NOT NULL, item INTEGER NOT NULL, entry INTEGER NOT NULL,
    text TEXT NOT NULL, PRIMARY KEY (code, item, entry));
CREATE TABLE files (file_id INTEGER PRIMARY KEY, path TEXT NOT NULL, provenance TEXT NOT NULL,
    name TEXT NOT NULL, size INTEGER NOT NULL, status TEXT NOT NULL, copy_of INTEGER,
    identical_to INTEGER, respondent TEXT);
CREATE TABLE findings (file_id INTEGER NOT NULL, line INTEGER NOT NULL, rule TEXT NOT NULL,
    severity TEXT NOT NULL, text TEXT NOT NULL);
CREATE TABLE respondents (respondent TEXT NOT NULL, file_id INTEGER NOT NULL,
    code INTEGER NOT NULL, date TEXT NOT NULL, school_year TEXT, age_group INTEGER NOT NULL,
    territory INTEGER NOT NULL, folder_1 TEXT, folder_2 TEXT, folder_3 TEXT, folder_4 TEXT,
    school TEXT);
CREATE TABLE answers (respondent TEXT NOT NULL, file_id INTEGER NOT NULL, item INTEGER NOT NULL,
    option INTEGER NOT NULL, value TEXT NOT NULL, entry INTEGER, line INTEGER NOT NULL,
    PRIMARY KEY (file_id, item, option)) WITHOUT ROWID;
CREATE VIEW answer_texts AS
    SELECT a.respondent, r.code, r.territory, a.item, i.label AS item_label, i.wording,
           a.option, o.label AS option_text, a.value, e.text AS entry_text
    FROM answers a
    JOIN respondents r ON r.file_id = a.file_id
    JOIN items i ON i.code = r.code AND i.item = a.item
    JOIN options o ON o.code = r.code AND o.item = a.item AND o.option = a.option
    LEFT JOIN entries e ON e.code = r.code AND e.item = a.item AND e.entry = a.entry;
)";

// A value of a statement's parameter; a text in UTF-8, which SQLite reads in
// place.
struct Value
{
    enum Kind { Null, Number, Text };
    Kind kind = Null;
    qint64 number = 0;
    QByteArray text;

    // The same bytes, shared: a text's bytes are compared by where they are.
    bool operator==(const Value &other) const
    {
        return kind == other.kind && number == other.number
               && text.constData() == other.text.constData() && text.size() == other.text.size();
    }
};

// The rows of one table, inserted many to a statement: one step of SQLite
// for each 64 rows rather than for each row, which is most of the cost of a
// small row. Each value is bound as it comes, the rows run once the batch is
// full or flushed, and they reach the table in the order they were added.
class RowBatch
{
public:
    RowBatch() = default;
    RowBatch(const RowBatch &) = delete;
    RowBatch &operator=(const RowBatch &) = delete;
    ~RowBatch() { finalize(); }

    bool prepare(sqlite3 *db, const char *table, int columns)
    {
        m_columns = size_t(columns);
        return m_many.prepare(db, insert(table, RowsPerStep))
               && m_one.prepare(db, insert(table, 1));
    }

    void finalize()
    {
        m_many.finalize();
        m_one.finalize();
    }

    RowBatch &add(qint64 value) { return put({Value::Number, value, {}}); }
    RowBatch &add(const QByteArray &utf8) { return put({Value::Text, 0, utf8}); }
    RowBatch &add(const QString &text) { return add(text.toUtf8()); }
    RowBatch &addNull() { return put({}); }
    RowBatch &addIndex(int index) // a file index as its file_id, or NULL
    {
        return index >= 0 ? add(index + 1) : addNull();
    }

    // After the row's last value: runs the statement once the batch is full.
    bool endRow()
    {
        if (m_filled < RowsPerStep * m_columns)
            return true;
        m_filled = 0;
        return run(m_many.statement);
    }

    // The rows still waiting, one statement each, their values taken from
    // where they are bound.
    bool flush()
    {
        for (size_t first = 0; first < m_filled; first += m_columns) {
            for (size_t column = 1; column <= m_columns; ++column)
                m_one.bind(column, Value(m_many.bound[first + column]));
            if (!run(m_one.statement))
                return false;
        }
        m_filled = 0;
        return true;
    }

private:
    static constexpr size_t RowsPerStep = 64;

    QByteArray insert(const char *table, size_t rows) const
    {
        QByteArray row = "(?";
        for (size_t column = 1; column < m_columns; ++column)
            row += ", ?";
        row += ')';
        QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES " + row;
        for (size_t more = 1; more < rows; ++more)
            sql += ", " + row;
        return sql;
    }

    // A statement and the values its parameters hold. Bindings outlast a
    // run: a value equal to the one its parameter holds, such as the tick's
    // "1", is not bound again, and `bound` keeps the texts SQLite reads in
    // place.
    struct Statement
    {
        sqlite3_stmt *statement = nullptr;
        std::vector<Value> bound; // by parameter, from 1

        bool prepare(sqlite3 *db, const QByteArray &sql)
        {
            if (sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                   &statement, nullptr)
                != SQLITE_OK)
                return false;
            bound.resize(size_t(sqlite3_bind_parameter_count(statement)) + 1);
            return true;
        }

        void finalize()
        {
            sqlite3_finalize(statement);
            statement = nullptr;
            bound.clear();
        }

        void bind(size_t parameter, Value &&value)
        {
            Value &was = bound[parameter];
            if (value == was)
                return;
            const int column = int(parameter);
            if (value.kind == Value::Number)
                sqlite3_bind_int64(statement, column, value.number);
            else if (value.kind == Value::Text)
                sqlite3_bind_text(statement, column, value.text.constData(), int(value.text.size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_null(statement, column);
            was = std::move(value);
        }
    };

    RowBatch &put(Value &&value)
    {
        m_many.bind(++m_filled, std::move(value));
        return *this;
    }

    static bool run(sqlite3_stmt *statement)
    {
        const int status = sqlite3_step(statement);
        sqlite3_reset(statement);
        return status == SQLITE_DONE;
    }

    size_t m_columns = 0;
    Statement m_many; // RowsPerStep rows
    Statement m_one;
    size_t m_filled = 0; // parameters of m_many bound for the rows waiting
};

// The values of ticks and entries, as texts made once.
const QByteArray &smallNumber(int value)
{
    static const std::vector<QByteArray> numbers = [] {
        std::vector<QByteArray> made;
        made.reserve(100);
        for (int n = 0; n < 100; ++n)
            made.push_back(QByteArray::number(n));
        return made;
    }();
    return numbers.at(size_t(value));
}

QString kindText(char kind)
{
    return QString(QLatin1Char(kind));
}

class SqliteSink final : public Sink
{
public:
    explicit SqliteSink(const OutputOptions &options)
        : m_path(options.directory.filePath(QStringLiteral("results.sqlite"))),
          m_schoolLevel(options.schoolLevel)
    {}

    ~SqliteSink() override
    {
        finalizeStatements();
        sqlite3_close_v2(m_db);
    }

    bool begin(const Codebook &codebook) override
    {
        QFile::remove(m_path);
        if (sqlite3_open_v2(platform::sqlitePath(m_path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK)
            return failed();
        // One writer and a file made anew: no journal is needed until it is
        // complete. Rows are appended, so a small page cache holds the pages
        // being filled; a larger one only costs fresh memory (16 MiB also
        // bounds each run the sort of an index keeps in memory).
        if (!exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                  "PRAGMA locking_mode = EXCLUSIVE; PRAGMA page_size = 65536; "
                  "PRAGMA cache_size = -16384; BEGIN;")
            || !exec(Schema))
            return false;
        if (!prepare(m_files, "files", 9) || !prepare(m_findings, "findings", 5)
            || !prepare(m_respondents, "respondents", 8 + FolderLevels)
            || !prepare(m_answers, "answers", 7))
            return false;
        return writeCodebook(codebook);
    }

    bool add(const CheckedFile &file) override
    {
        // The identifier in UTF-8 once for the file, not once for each answer.
        const QByteArray respondent = file.isRespondent() ? file.respondent.toUtf8() : QByteArray();
        m_files.add(file.index + 1)
            .add(file.source.path)
            .add(file.source.provenance)
            .add(file.source.name)
            .add(file.source.size)
            .add(statusNameUtf8(file.status))
            .addIndex(file.copyOf)
            .addIndex(file.identicalTo);
        if (file.isRespondent())
            m_files.add(respondent);
        else
            m_files.addNull();
        if (!m_files.endRow())
            return failed();
        for (const Finding &finding : file.findings) {
            if (!m_findings.add(file.index + 1)
                     .add(finding.line)
                     .add(ruleCode(finding.rule))
                     .add(severityNameUtf8(finding.severity))
                     .add(finding.text)
                     .endRow())
                return failed();
        }
        if (!file.isRespondent())
            return true;
        const Header &header = file.header;
        m_respondents.add(respondent)
            .add(file.index + 1)
            .add(header.questionnaireCode)
            .add(dateText(header.date));
        if (const int year = schoolYearOf(header.date); year > 0)
            m_respondents.add(schoolYearText(year));
        else
            m_respondents.addNull();
        m_respondents.add(header.ageGroupCode).add(header.territory);
        // The school once the level of the schools is known.
        const QStringList folders = folderLevels(file.source.provenance);
        m_folders.insert(folders);
        for (const QString &folder : folders) {
            if (folder.isEmpty())
                m_respondents.addNull();
            else
                m_respondents.add(folder);
        }
        if (!m_respondents.addNull().endRow())
            return failed();
        for (const Answer &answer : file.answers) {
            m_answers.add(respondent).add(file.index + 1).add(answer.item).add(answer.option);
            if (answer.kind == Answer::Text)
                m_answers.add(answer.value);
            else
                m_answers.add(smallNumber(answer.entry > 0 ? answer.entry : 1));
            if (answer.entry > 0)
                m_answers.add(answer.entry);
            else
                m_answers.addNull();
            if (!m_answers.add(answer.line).endRow())
                return failed();
        }
        return true;
    }

    // Quality: a table of every respondent's flags, and their findings.
    bool addQuality(const QualityResults &quality) override
    {
        QByteArray columns = "respondent TEXT NOT NULL, quality_flags TEXT NOT NULL";
        for (const QualityColumn &value : qualityValueColumns())
            columns += ", " + value.name.toUtf8() + (value.text ? " TEXT" : " INTEGER");
        RowBatch insert;
        if (!exec(("CREATE TABLE quality (" + columns + ");").constData())
            || !prepare(insert, "quality", 2 + int(qualityValueColumns().size())))
            return false;
        for (const RespondentQuality &respondent : quality.respondents) {
            insert.add(respondent.respondent).add(qualityFlagsText(respondent.flags));
            for (const QVariant &value : qualityValues(&respondent)) {
                if (value.typeId() == QMetaType::QString)
                    insert.add(value.toString());
                else if (!value.isNull())
                    insert.add(value.toLongLong());
                else
                    insert.addNull();
            }
            if (!insert.endRow())
                return failed();
        }
        if (!insert.flush())
            return failed();
        if (!exec("CREATE UNIQUE INDEX quality_of_respondent ON quality (respondent);"))
            return false;
        for (const QualityFinding &finding : quality.findings) {
            if (!m_findings.add(finding.fileIndex + 1)
                     .add(0)
                     .add(ruleCode(finding.rule))
                     .add(severityNameUtf8(ruleInfo(finding.rule).severity))
                     .add(finding.text)
                     .endRow())
                return failed();
        }
        return true;
    }

    // The indexes are built once the rows are in, not row by row.
    bool allAdded() override
    {
        for (RowBatch *batch : {&m_files, &m_respondents, &m_answers}) {
            if (!batch->flush())
                return failed();
        }
        return exec("CREATE INDEX findings_of_file ON findings (file_id);"
                    "CREATE INDEX respondents_of_file ON respondents (file_id);"
                    "CREATE UNIQUE INDEX respondents_by_identifier ON respondents (respondent);");
    }

    bool finish(const Summary &summary) override
    {
        if (!m_findings.flush() || !setSchools(summary.schools.level(m_schoolLevel)))
            return failed();
        if (!exec("COMMIT;"))
            return false;
        finalizeStatements();
        const int status = sqlite3_close(m_db);
        m_db = nullptr;
        return status == SQLITE_OK
               || fail(cannotWrite(m_path, QStringLiteral("база данных не закрывается")));
    }

private:
    // Each respondent's school, by its folders, in one pass over the table.
    bool setSchools(int level)
    {
        if (!exec("CREATE TEMPORARY TABLE schools (folder_1 TEXT, folder_2 TEXT, folder_3 TEXT, "
                  "folder_4 TEXT, school TEXT);"))
            return false;
        RowBatch schools;
        if (!schools.prepare(m_db, "schools", FolderLevels + 1))
            return false;
        for (const QStringList &folders : m_folders) {
            for (const QString &folder : folders) {
                if (folder.isEmpty())
                    schools.addNull();
                else
                    schools.add(folder);
            }
            if (const QString school = schoolOf(folders, level); school.isEmpty())
                schools.addNull();
            else
                schools.add(school);
            if (!schools.endRow())
                return false;
        }
        if (!schools.flush())
            return false;
        schools.finalize();
        return exec("CREATE INDEX temp.schools_by_folders ON schools (folder_1, folder_2, "
                    "folder_3, folder_4);"
                    "UPDATE respondents SET school = (SELECT s.school FROM schools s WHERE "
                    "s.folder_1 IS respondents.folder_1 AND s.folder_2 IS respondents.folder_2 "
                    "AND s.folder_3 IS respondents.folder_3 AND s.folder_4 IS "
                    "respondents.folder_4);"
                    "DROP TABLE temp.schools;");
    }

    // Texts that repeat from file to file, in UTF-8 once.
    const QByteArray &statusNameUtf8(Status status)
    {
        QByteArray &text = m_statusTexts[status];
        if (text.isNull())
            text = statusName(status).toUtf8();
        return text;
    }
    const QByteArray &severityNameUtf8(Finding::Severity severity)
    {
        QByteArray &text = m_severityTexts[severity];
        if (text.isNull())
            text = severityName(severity).toUtf8();
        return text;
    }
    // The days of a survey are few.
    const QByteArray &dateText(const QDate &date)
    {
        QByteArray &text = m_dateTexts[date];
        if (text.isNull())
            text = date.toString(Qt::ISODate).toUtf8();
        return text;
    }

    void finalizeStatements()
    {
        for (RowBatch *batch : {&m_files, &m_findings, &m_respondents, &m_answers})
            batch->finalize();
    }

    // SQLite's own texts are English: the reason in the program's words.
    bool failed()
    {
        if (!m_db)
            return fail(cannotWrite(m_path, systemErrorReason(platform::NoMemoryCode)));
        const int code = sqlite3_extended_errcode(m_db);
        const int system = sqlite3_system_errno(m_db);
        QString reason;
        if ((code & 0xFF) == SQLITE_FULL)
            reason = systemErrorReason(platform::DiskFullCode);
        else if (QFileInfo(m_path).isDir())
            reason = QStringLiteral("на его месте папка");
        else if (system != 0)
            reason = systemErrorReason(system);
        else if ((code & 0xFF) == SQLITE_NOMEM)
            reason = systemErrorReason(platform::NoMemoryCode);
        else
            reason = QStringLiteral("ошибка базы данных SQLite с кодом %1").arg(code);
        return fail(cannotWrite(m_path, reason));
    }

    bool exec(const char *sql)
    {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed();
    }

    bool prepare(RowBatch &batch, const char *table, int columns)
    {
        return batch.prepare(m_db, table, columns) || failed();
    }

    bool writeCodebook(const Codebook &codebook)
    {
        RowBatch territory, questionnaire, ageGroup, item, option, entry;
        if (!prepare(territory, "territories", 2) || !prepare(questionnaire, "questionnaires", 5)
            || !prepare(ageGroup, "age_groups", 3) || !prepare(item, "items", 6)
            || !prepare(option, "options", 8) || !prepare(entry, "entries", 4))
            return false;
        bool ok = true;
        for (int t = 1; t <= codebook.territories().size(); ++t)
            ok = ok && territory.add(t).add(codebook.territoryName(t)).endRow();
        for (const auto &[code, q] : codebook.questionnaires()) {
            ok = ok
                 && questionnaire.add(code)
                        .add(q.caption)
                        .add(q.survey)
                        .add(q.category)
                        .add(q.items.size())
                        .endRow();
            for (int group : q.ageGroupCodes)
                ok = ok && ageGroup.add(code).add(group).add(q.ageGroupLabel(group)).endRow();
            for (const CodebookItem &i : q.items) {
                ok = ok
                     && item.add(code)
                            .add(i.item)
                            .add(kindText(i.kind))
                            .add(i.label)
                            .add(i.wording)
                            .add(i.comment)
                            .endRow();
                for (const CodebookOption &o : i.options) {
                    const bool dropDown = o.control == CodebookOption::DropDown;
                    ok = ok
                         && option.add(code)
                                .add(i.item)
                                .add(o.option)
                                .add(o.text)
                                .add(o.label)
                                .add(QString::fromLatin1(dropDown ? "list" : "checkbox"))
                                .add(o.freeText ? 1 : 0)
                                .add(o.variable)
                                .endRow();
                }
                for (int e = 1; e <= i.entries.size(); ++e)
                    ok = ok && entry.add(code).add(i.item).add(e).add(i.entries.at(e - 1)).endRow();
            }
        }
        for (RowBatch *batch : {&territory, &questionnaire, &ageGroup, &item, &option, &entry})
            ok = ok && batch->flush();
        return ok || failed();
    }

    QString m_path;
    sqlite3 *m_db = nullptr;
    RowBatch m_files, m_findings, m_respondents, m_answers;
    std::set<QStringList> m_folders; // of the respondents, each once
    int m_schoolLevel;               // --school-level
    std::map<Status, QByteArray> m_statusTexts;
    std::map<Finding::Severity, QByteArray> m_severityTexts;
    std::map<QDate, QByteArray> m_dateTexts;
};

} // namespace

std::unique_ptr<Sink> createSqliteSink(const OutputOptions &options)
{
    return std::make_unique<SqliteSink>(options);
}

} // namespace collect
