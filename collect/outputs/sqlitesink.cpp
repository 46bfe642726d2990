// The database results.sqlite: the codebook of every questionnaire, every
// file with its status and findings, the respondents and their answers,
// written in one transaction through prepared statements.

#include "checks/quality.h"
#include "outputs/outputs.h"
#include "outputs/writeerror.h"
#include "sheet/systemerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <sqlite3.h>

namespace collect {

namespace {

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
CREATE TABLE respondents (respondent TEXT PRIMARY KEY, file_id INTEGER NOT NULL,
    code INTEGER NOT NULL, date TEXT NOT NULL, age_group INTEGER NOT NULL,
    territory INTEGER NOT NULL);
CREATE TABLE answers (respondent TEXT NOT NULL, item INTEGER NOT NULL,
    option INTEGER NOT NULL, value TEXT NOT NULL, entry INTEGER, line INTEGER NOT NULL);
CREATE VIEW answer_texts AS
    SELECT a.respondent, r.code, r.territory, a.item, i.label AS item_label, i.wording,
           a.option, o.label AS option_text, a.value, e.text AS entry_text
    FROM answers a
    JOIN respondents r ON r.respondent = a.respondent
    JOIN items i ON i.code = r.code AND i.item = a.item
    JOIN options o ON o.code = r.code AND o.item = a.item AND o.option = a.option
    LEFT JOIN entries e ON e.code = r.code AND e.item = a.item AND e.entry = a.entry;
)";

class Statement
{
public:
    Statement() = default;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { finalize(); }

    void finalize()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_texts.clear();
    }

    bool prepare(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr)
            != SQLITE_OK)
            return false;
        m_texts.resize(size_t(sqlite3_bind_parameter_count(m_statement)) + 1);
        return true;
    }

    Statement &bind(int column, qint64 value)
    {
        sqlite3_bind_int64(m_statement, column, value);
        return *this;
    }
    // The UTF-8 bytes are kept with the statement until the column is bound
    // again, so that SQLite reads them in place rather than copying them.
    Statement &bind(int column, const QString &value)
    {
        return bindStatic(column, m_texts[size_t(column)] = value.toUtf8());
    }
    // A text that outlives the statement's run, such as a constant.
    Statement &bindStatic(int column, const QByteArray &utf8)
    {
        sqlite3_bind_text(m_statement, column, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        return *this;
    }
    Statement &bindNull(int column)
    {
        sqlite3_bind_null(m_statement, column);
        return *this;
    }
    Statement &bindIndex(int column, int index) // a file index as its file_id, or NULL
    {
        return index >= 0 ? bind(column, index + 1) : bindNull(column);
    }

    bool run()
    {
        const int status = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        return status == SQLITE_DONE;
    }

private:
    sqlite3_stmt *m_statement = nullptr;
    std::vector<QByteArray> m_texts; // by column, from 1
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
        : m_path(options.directory.filePath(QStringLiteral("results.sqlite")))
    {}

    ~SqliteSink() override
    {
        finalizeStatements();
        sqlite3_close_v2(m_db);
    }

    bool begin(const Codebook &codebook) override
    {
        QFile::remove(m_path);
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK)
            return failed();
        // One writer and a file made anew: no journal is needed until it is complete.
        if (!exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                  "PRAGMA locking_mode = EXCLUSIVE; PRAGMA page_size = 65536; "
                  "PRAGMA cache_size = -65536; BEGIN;")
            || !exec(Schema))
            return false;
        if (!prepare(m_file, "INSERT INTO files VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
            || !prepare(m_finding, "INSERT INTO findings VALUES (?1, ?2, ?3, ?4, ?5)")
            || !prepare(m_respondent, "INSERT INTO respondents VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            || !prepare(m_answer, answerInsert(1).constData())
            || !prepare(m_answers, answerInsert(AnswersPerInsert).constData()))
            return false;
        return writeCodebook(codebook);
    }

    bool add(const CheckedFile &file) override
    {
        m_file.bind(1, file.index + 1)
            .bind(2, file.source.path)
            .bind(3, file.source.provenance)
            .bind(4, file.source.name)
            .bind(5, file.source.size)
            .bind(6, statusName(file.status))
            .bindIndex(7, file.copyOf)
            .bindIndex(8, file.identicalTo);
        if (file.isRespondent())
            m_file.bind(9, file.respondent);
        else
            m_file.bindNull(9);
        if (!m_file.run())
            return failed();
        for (const Finding &finding : file.findings) {
            if (!m_finding.bind(1, file.index + 1)
                     .bind(2, finding.line)
                     .bind(3, finding.rule)
                     .bind(4, severityName(finding.severity))
                     .bind(5, finding.text)
                     .run())
                return failed();
        }
        if (!file.isRespondent())
            return true;
        const Header &header = file.header;
        if (!m_respondent.bind(1, file.respondent)
                 .bind(2, file.index + 1)
                 .bind(3, header.questionnaireCode)
                 .bind(4, header.date.toString(Qt::ISODate))
                 .bind(5, header.ageGroupCode)
                 .bind(6, header.territory)
                 .run())
            return failed();
        // The identifier in UTF-8 once for the file, not once for each answer.
        const QByteArray respondent = file.respondent.toUtf8();
        bool queued = false; // among m_respondents
        for (const Answer &answer : file.answers) {
            if (!queued)
                m_respondents.push_back(respondent);
            queued = true;
            const bool text = answer.kind == Answer::Text;
            m_pending.push_back({m_respondents.size() - 1, answer.item, answer.option, text,
                                 text ? answer.value.toUtf8() : QByteArray(), answer.entry,
                                 answer.line});
            if (m_pending.size() == AnswersPerInsert) {
                if (!insertPending(m_answers, 0, AnswersPerInsert))
                    return false;
                queued = false;
            }
        }
        return true;
    }

    // Quality: a table of every respondent's flags, and their findings.
    bool addQuality(const QualityResults &quality) override
    {
        QByteArray columns = "respondent TEXT PRIMARY KEY, quality_flags TEXT NOT NULL";
        QByteArray values = "?1, ?2";
        int column = 2;
        for (const QualityColumn &value : qualityValueColumns()) {
            columns += ", " + value.name.toUtf8() + (value.text ? " TEXT" : " INTEGER");
            values += ", ?" + QByteArray::number(++column);
        }
        Statement insert;
        if (!exec(("CREATE TABLE quality (" + columns + ");").constData())
            || !prepare(insert, ("INSERT INTO quality VALUES (" + values + ")").constData()))
            return false;
        for (const RespondentQuality &respondent : quality.respondents) {
            insert.bind(1, respondent.respondent).bind(2, qualityFlagsText(respondent.flags));
            column = 2;
            for (const QVariant &value : qualityValues(&respondent)) {
                if (value.typeId() == QMetaType::QString)
                    insert.bind(++column, value.toString());
                else if (!value.isNull())
                    insert.bind(++column, value.toLongLong());
                else
                    insert.bindNull(++column);
            }
            if (!insert.run())
                return failed();
        }
        for (const QualityFinding &finding : quality.findings) {
            if (!m_finding.bind(1, finding.fileIndex + 1)
                     .bind(2, 0)
                     .bind(3, finding.rule)
                     .bind(4, severityName(Finding::Note))
                     .bind(5, finding.text)
                     .run())
                return failed();
        }
        return true;
    }

    bool finish(const Summary &) override
    {
        for (size_t row = 0; row < m_pending.size(); ++row) {
            if (!insertPending(m_answer, row, 1))
                return false;
        }
        m_pending.clear();
        m_respondents.clear();
        if (!exec("CREATE INDEX findings_of_file ON findings (file_id);"
                  "CREATE INDEX answers_of_respondent ON answers (respondent); COMMIT;"))
            return false;
        finalizeStatements();
        const int status = sqlite3_close(m_db);
        m_db = nullptr;
        return status == SQLITE_OK
               || fail(cannotWrite(m_path, QStringLiteral("база данных не закрывается")));
    }

private:
    // Answers go in many rows to one statement: one step for each 64 rows
    // rather than for each row.
    static constexpr size_t AnswersPerInsert = 64;

    struct Pending
    {
        size_t respondent; // in m_respondents
        int item;
        int option;
        bool isText;
        QByteArray text; // the free text in UTF-8
        int entry;       // the chosen entry, 0 for a tick or a text
        int line;
    };

    static QByteArray answerInsert(size_t rows)
    {
        QByteArray sql = "INSERT INTO answers VALUES ";
        for (size_t row = 0; row < rows; ++row)
            sql += row == 0 ? "(?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?)";
        return sql;
    }

    // Rows first to first + count of the pending answers, through a
    // statement of that many rows; a full statement empties the list.
    bool insertPending(Statement &statement, size_t first, size_t count)
    {
        for (size_t row = first; row < first + count; ++row) {
            const Pending &answer = m_pending[row];
            const int column = int(row - first) * 6; // before this row's first
            statement.bindStatic(column + 1, m_respondents[answer.respondent])
                .bind(column + 2, answer.item)
                .bind(column + 3, answer.option)
                .bindStatic(column + 4, answer.isText
                                            ? answer.text
                                            : smallNumber(answer.entry > 0 ? answer.entry : 1));
            if (answer.entry > 0)
                statement.bind(column + 5, answer.entry);
            else
                statement.bindNull(column + 5);
            statement.bind(column + 6, answer.line);
        }
        const bool ok = statement.run();
        if (count == AnswersPerInsert) {
            m_pending.clear();
            m_respondents.clear();
        }
        return ok || failed();
    }

    void finalizeStatements()
    {
        for (Statement *statement : {&m_file, &m_finding, &m_respondent, &m_answer, &m_answers})
            statement->finalize();
    }

    // SQLite's own texts are English: the reason in the program's words.
    bool failed()
    {
        if (!m_db)
            return fail(cannotWrite(m_path, systemErrorReason(ENOMEM)));
        const int code = sqlite3_extended_errcode(m_db);
        const int system = sqlite3_system_errno(m_db);
        QString reason;
        if ((code & 0xFF) == SQLITE_FULL)
            reason = systemErrorReason(ENOSPC);
        else if (QFileInfo(m_path).isDir())
            reason = QStringLiteral("на его месте папка");
        else if (system != 0)
            reason = systemErrorReason(system);
        else if ((code & 0xFF) == SQLITE_NOMEM)
            reason = systemErrorReason(ENOMEM);
        else
            reason = QStringLiteral("ошибка базы данных SQLite с кодом %1").arg(code);
        return fail(cannotWrite(m_path, reason));
    }

    bool exec(const char *sql)
    {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed();
    }

    bool prepare(Statement &statement, const char *sql)
    {
        return statement.prepare(m_db, sql) || failed();
    }

    bool writeCodebook(const Codebook &codebook)
    {
        Statement territory, questionnaire, ageGroup, item, option, entry;
        if (!prepare(territory, "INSERT INTO territories VALUES (?1, ?2)")
            || !prepare(questionnaire, "INSERT INTO questionnaires VALUES (?1, ?2, ?3, ?4, ?5)")
            || !prepare(ageGroup, "INSERT INTO age_groups VALUES (?1, ?2, ?3)")
            || !prepare(item, "INSERT INTO items VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            || !prepare(option, "INSERT INTO options VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
            || !prepare(entry, "INSERT INTO entries VALUES (?1, ?2, ?3, ?4)"))
            return false;
        bool ok = true;
        for (int t = 1; t <= codebook.territories().size(); ++t)
            ok = ok && territory.bind(1, t).bind(2, codebook.territoryName(t)).run();
        for (const auto &[code, q] : codebook.questionnaires()) {
            ok = ok
                 && questionnaire.bind(1, code)
                        .bind(2, q.caption)
                        .bind(3, q.survey)
                        .bind(4, q.category)
                        .bind(5, q.items.size())
                        .run();
            for (int group : q.ageGroupCodes)
                ok = ok
                     && ageGroup.bind(1, code).bind(2, group).bind(3, q.ageGroupLabel(group)).run();
            for (const CodebookItem &i : q.items) {
                ok = ok
                     && item.bind(1, code)
                            .bind(2, i.item)
                            .bind(3, kindText(i.kind))
                            .bind(4, i.label)
                            .bind(5, i.wording)
                            .bind(6, i.comment)
                            .run();
                for (const CodebookOption &o : i.options) {
                    const bool dropDown = o.control == CodebookOption::DropDown;
                    ok = ok
                         && option.bind(1, code)
                                .bind(2, i.item)
                                .bind(3, o.option)
                                .bind(4, o.text)
                                .bind(5, o.label)
                                .bind(6, QString::fromLatin1(dropDown ? "list" : "checkbox"))
                                .bind(7, o.freeText ? 1 : 0)
                                .bind(8, o.variable)
                                .run();
                }
                for (int e = 1; e <= i.entries.size(); ++e)
                    ok = ok
                         && entry.bind(1, code)
                                .bind(2, i.item)
                                .bind(3, e)
                                .bind(4, i.entries.at(e - 1))
                                .run();
            }
        }
        return ok || failed();
    }

    QString m_path;
    sqlite3 *m_db = nullptr;
    Statement m_file, m_finding, m_respondent, m_answer, m_answers;
    std::vector<Pending> m_pending;
    std::vector<QByteArray> m_respondents; // the identifiers of the pending answers, in UTF-8
};

} // namespace

std::unique_ptr<Sink> createSqliteSink(const OutputOptions &options)
{
    return std::make_unique<SqliteSink>(options);
}

} // namespace collect
