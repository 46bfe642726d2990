// The CSV files: every answer in one long table, the respondents, the files
// and the findings, and per questionnaire a wide table with its codebook.

#include "csvfile.h"
#include "outputs.h"

#include <array>
#include <map>
#include <vector>

namespace collect {

namespace {

// An invalid date yields an empty string, so the date column then carries no date.
QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// The codes are characters, not numbers. A code outside '1' to '8' gives a null string, so the
// codebook row is still written, just without a kind.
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

// Numbers the entries from 1 in list order: "a" and "b" become "1=a; 2=b". The same numbers stand
// in the data cells, where writeRespondent() subtracts 1 to find an entry's text, so the order of
// the entries must not change between the two.
QString valuesOf(const QStringList &entries)
{
    QStringList values;
    for (int i = 0; i < entries.size(); ++i)
        values += QStringLiteral("%1=%2").arg(i + 1).arg(entries.at(i));
    return values.join(QStringLiteral("; "));
}

// One questionnaire's wide table: a column per option (its tick or its
// entry), and a second one for the text of a free-text option.
class WideTable
{
public:
    // Lays out the columns once, in codebook order. m_columns and m_names grow together, so the
    // header at a position always names the cell that add() computes for the same position. The
    // questionnaire is kept by reference and must outlive the table.
    WideTable(const CodebookQuestionnaire &questionnaire, const QStringList &territories,
              CsvDialect dialect)
        : m_questionnaire(questionnaire),
          m_territories(territories),
          m_dialect(dialect),
          m_file(dialect)
    {
        for (const CodebookItem &item : questionnaire.items) {
            for (const CodebookOption &option : item.options) {
                // A checkbox with free text gives two neighbouring columns: {item, option, false,
                // true} for the tick and {item, option, true, false} for the text. An option that
                // is no checkbox has tick false, so its cell is left blank rather than 0 when it
                // is not answered.
                m_columns.push_back(
                    {item.item, option.option, false, option.control == CodebookOption::CheckBox});
                m_names += option.variable;
                if (option.freeText) {
                    m_columns.push_back({item.item, option.option, true, false});
                    m_names += option.textVariable;
                }
            }
        }
    }

    // Must succeed before the first add(). Questionnaire code 3 gives q3.csv and q3-codebook.csv;
    // the codebook is written whole here, since it depends on the questionnaire and territories
    // alone and on no answer.
    bool open(const QDir &directory)
    {
        const QString base = QStringLiteral("q%1").arg(m_questionnaire.code);
        if (!m_file.open(directory.filePath(base + QStringLiteral(".csv"))))
            return false;
        // These seven fixed names come before the option columns, and add() writes its first seven
        // fields in the same order; change both together.
        m_file.row(QStringList{"respondent", "file_id", "file", "provenance", "date", "age_group",
                               "territory"}
                   + m_names);
        return writeCodebook(directory.filePath(base + QStringLiteral("-codebook.csv")));
    }

    // Writes one respondent's row. The answers are first indexed by item and option, then the
    // columns are walked in header order, so the order of the answers in the file has no effect on
    // the row.
    void add(const CheckedFile &file)
    {
        QStringList cells(m_columns.size());
        // Holds pointers into file.answers, which stay good for the length of this call. If two
        // answers share an item and option, the later one replaces the earlier.
        std::map<std::pair<int, int>, const Answer *> answers;
        QSet<int> answeredItems;
        for (const Answer &answer : file.answers) {
            answers[{answer.item, answer.option}] = &answer;
            answeredItems.insert(answer.item);
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column &column = m_columns[i];
            const auto found = answers.find({column.item, column.option});
            if (found != answers.end()) {
                const Answer &answer = *found->second;
                // One answer to a free-text option serves both of its columns: the text column
                // takes its value, and the tick column gets 1, as the answer is not an Entry.
                if (column.text)
                    cells[i] = answer.value;
                else if (answer.kind == Answer::Entry)
                    cells[i] = QString::number(answer.entry);
                else
                    cells[i] = QStringLiteral("1");
            } else if (column.tick && answeredItems.contains(column.item)) {
                // A 0 means that the item was answered but this option was not chosen. With three
                // checkboxes and only the second ticked the cells are 0, 1, 0; with no answer to
                // the item all three stay blank, so a skipped question is not counted as three
                // refusals.
                cells[i] = QStringLiteral("0");
            }
        }
        m_file.number(file.respondent);
        // The index counts from 0 and file_id from 1; the same sum is used in all the tables, so
        // rows can be joined on it.
        m_file.number(file.index + 1);
        m_file.text(file.source.path);
        m_file.text(file.source.provenance);
        m_file.text(isoDate(file.header.date));
        m_file.number(file.header.ageGroupCode);
        m_file.number(file.header.territory);
        for (const QString &cell : cells) {
            // An empty cell is either an unanswered column or a free text without characters; both
            // are written as blank.
            if (cell.isEmpty())
                m_file.blank();
            else
                m_file.text(cell);
        }
        m_file.endRow();
    }

    bool close() { return m_file.close(); }
    // m_error is set only by a codebook failure, whose own CsvFile is gone by the time anyone
    // asks; otherwise the reason is that of the wide table's file.
    QString error() const { return m_error.isEmpty() ? m_file.error() : m_error; }

private:
    // The item and option form the key by which add() looks up the answer for this position.
    struct Column
    {
        int item;
        int option;
        bool text; // the free text rather than the tick
        bool tick; // 0 or 1; blank when the item has no answer at all
    };

    // Writes a row for age_group and territory, then one per option column in the order of the
    // wide table. Each row has eight fields to match the header: the variable, five descriptive
    // ones, the values and the wording. The file is local, so its error is copied to m_error
    // before it goes away.
    bool writeCodebook(const QString &path)
    {
        CsvFile codebook(m_dialect);
        if (!codebook.open(path)) {
            m_error = codebook.error();
            return false;
        }
        codebook.row({"variable", "item", "item_label", "kind", "option", "option_text", "values",
                      "wording"});
        QStringList ageGroups;
        // Age groups keep the codes the questionnaire gives them, which need not run from 1,
        // unlike the territories below.
        for (int code : m_questionnaire.ageGroupCodes)
            ageGroups += QStringLiteral("%1=%2").arg(code).arg(m_questionnaire.ageGroupLabel(code));
        codebook.row({"age_group", "", "", "", "", "", ageGroups.join(QStringLiteral("; ")),
                      "возрастная группа"});
        // A territory's code is its place in the list counted from 1, so the first name, at(0), is
        // written as 1.
        QStringList territories;
        for (int t = 1; t <= m_territories.size(); ++t)
            territories += QStringLiteral("%1=%2").arg(t).arg(m_territories.at(t - 1));
        codebook.row({"territory", "", "", "", "", "", territories.join(QStringLiteral("; ")),
                      "территория"});
        for (const CodebookItem &item : m_questionnaire.items) {
            for (const CodebookOption &option : item.options) {
                // A drop-down's cell holds the number of the chosen entry, so its legend lists the
                // item's entries; other controls get the legend of 1, 0 and blank.
                const QString values = option.control == CodebookOption::DropDown
                                           ? valuesOf(item.entries)
                                           : QStringLiteral("1=отмечен; 0=не отмечен; пусто=нет "
                                                            "ответа на вопрос");
                const QStringList common{QString::number(item.item), item.label,
                                         kindName(item.kind), QString::number(option.option),
                                         option.label};
                codebook.row(QStringList{option.variable} + common
                             + QStringList{values, item.wording});
                // The text variable's row follows its option's row at once, as its column does in
                // the wide table.
                if (option.freeText)
                    codebook.row(QStringList{option.textVariable} + common
                                 + QStringList{QStringLiteral("текст ответа"), item.wording});
            }
        }
        // A failed close fails the codebook too, and open() with it.
        if (!codebook.close()) {
            m_error = codebook.error();
            return false;
        }
        return true;
    }

    // Borrowed: the codebook that holds it has to stay alive until the table is closed.
    const CodebookQuestionnaire &m_questionnaire;
    QStringList m_territories;
    CsvDialect m_dialect;
    QString m_error;
    CsvFile m_file;
    std::vector<Column> m_columns;
    QStringList m_names;
};

// Keeps four tables open for the whole run, from begin() through each add() to finish(), and adds
// a wide table when the first respondent of a questionnaire appears. Rows go out as files arrive,
// so the tables keep the order of the add() calls.
class CsvSink final : public Sink
{
public:
    explicit CsvSink(const OutputOptions &options)
        : m_options(options),
          m_answers(options.csvDialect),
          m_respondents(options.csvDialect),
          m_files(options.csvDialect),
          m_findings(options.csvDialect)
    {}

    // Keeps a pointer to the codebook, which must therefore live until finish(). All four files
    // are opened before any header is written, and the first that cannot be opened ends the call
    // with its reason.
    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
        const QDir &dir = m_options.directory;
        if (!m_answers.open(dir.filePath(QStringLiteral("answers.csv"))))
            return fail(m_answers.error());
        if (!m_respondents.open(dir.filePath(QStringLiteral("respondents.csv"))))
            return fail(m_respondents.error());
        if (!m_files.open(dir.filePath(QStringLiteral("files.csv"))))
            return fail(m_files.error());
        if (!m_findings.open(dir.filePath(QStringLiteral("findings.csv"))))
            return fail(m_findings.error());
        // The first nine names are the fields that writeRespondent() joins into one prepared
        // piece; the last six are written per answer. A column added here needs its field at the
        // same place there.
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

    // Each file gets a row in files.csv and one row per finding, whether or not it counts as a
    // respondent. Only respondents go on to the respondents, the answers and the wide table.
    bool add(const CheckedFile &file) override
    {
        writeFile(file);
        for (const Finding &finding : file.findings) {
            m_findings.number(file.index + 1);
            m_findings.text(file.source.path);
            m_findings.number(finding.line);
            m_findings.text(finding.rule);
            m_findings.text(severityName(finding.severity));
            m_findings.text(finding.text);
            m_findings.endRow();
        }
        if (file.isRespondent())
            return writeRespondent(file);
        return true;
    }

    // close() stands first in each condition so that it runs even after an earlier failure; with
    // ok first, the remaining tables would be left unclosed. Only the first failure is reported.
    bool finish(const Summary &) override
    {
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
    void writeFile(const CheckedFile &file)
    {
        m_files.number(file.index + 1);
        m_files.text(file.source.path);
        m_files.text(file.source.provenance);
        m_files.text(file.source.name);
        m_files.number(file.source.size);
        m_files.text(statusName(file.status));
        optionalNumber(m_files, file.copyOf);
        optionalNumber(m_files, file.identicalTo);
        // Respondents are numbered from 1; zero means that the file is not one, and the field
        // stays blank.
        if (file.respondent > 0)
            m_files.number(file.respondent);
        else
            m_files.blank();
        m_files.number(file.findings.size());
        m_files.endRow();
    }

    // Writes a reference to another file as its file_id: index 0 becomes 1, and a negative index,
    // meaning no such file, becomes a blank.
    static void optionalNumber(CsvFile &csv, int index)
    {
        if (index >= 0)
            csv.number(index + 1);
        else
            csv.blank();
    }

    // Writes the respondent's own row, then one row per answer, then the row of the wide table.
    // The header's questionnaire code must be one the codebook knows, since the result of the
    // lookup is used at once.
    bool writeRespondent(const CheckedFile &file)
    {
        const Header &header = file.header;
        const CodebookQuestionnaire &questionnaire =
            *m_codebook->questionnaire(header.questionnaireCode);
        const QString date = isoDate(header.date);
        const QString territoryName = m_codebook->territoryName(header.territory);

        m_respondents.number(file.respondent);
        m_respondents.number(file.index + 1);
        m_respondents.text(file.source.path);
        m_respondents.text(file.source.provenance);
        m_respondents.text(file.source.name);
        m_respondents.text(statusName(file.status));
        m_respondents.text(date);
        m_respondents.number(header.questionnaireCode);
        m_respondents.text(questionnaire.caption);
        m_respondents.number(header.ageGroupCode);
        m_respondents.text(questionnaire.ageGroupLabel(header.ageGroupCode));
        m_respondents.number(header.territory);
        m_respondents.text(territoryName);
        optionalNumber(m_respondents, file.identicalTo);
        m_respondents.endRow();

        // The fields that every answer line of the respondent repeats.
        const QByteArray respondent =
            QByteArray::number(file.respondent) + separator() + QByteArray::number(file.index + 1)
            + separator() + m_answers.encoded(file.source.path) + separator()
            + m_answers.encoded(file.source.provenance) + separator() + m_answers.encoded(date)
            + separator() + QByteArray::number(header.questionnaireCode) + separator()
            + QByteArray::number(header.ageGroupCode) + separator()
            + QByteArray::number(header.territory) + separator() + m_answers.encoded(territoryName);
        const EncodedTexts &texts = encodedTexts(questionnaire);
        for (const Answer &answer : file.answers) {
            // Items, options and entries are numbered from 1 and found by position, so item 1 is
            // items[0]. The codebook's items must therefore be numbered without gaps; at() throws
            // on a number out of range.
            const EncodedTexts::Item &item = texts.items.at(answer.item - 1);
            // One call puts down nine columns: the piece is already encoded, with separators
            // inside.
            m_answers.encodedField(respondent);
            m_answers.number(answer.item);
            m_answers.encodedField(item.label);
            m_answers.number(answer.option);
            m_answers.encodedField(item.options.at(answer.option - 1));
            // The value column holds the text, the entry's number or 1 for a tick, by the kind of
            // answer. entry_text is filled only for an entry, and blank() keeps the row at its
            // full width otherwise.
            if (answer.kind == Answer::Text) {
                m_answers.text(answer.value);
                m_answers.blank();
            } else if (answer.kind == Answer::Entry) {
                m_answers.number(answer.entry);
                m_answers.encodedField(item.entries.at(answer.entry - 1));
            } else {
                m_answers.number(1);
                m_answers.blank();
            }
            m_answers.endRow();
        }

        // The lookup creates an empty slot for a new code, which is filled here, so a
        // questionnaire without respondents gets no wide table and no codebook file.
        std::unique_ptr<WideTable> &wide = m_wide[header.questionnaireCode];
        if (!wide) {
            wide = std::make_unique<WideTable>(questionnaire, m_codebook->territories(),
                                               m_options.csvDialect);
            if (!wide->open(m_options.directory))
                return fail(wide->error());
        }
        wide->add(file);
        return true;
    }

    // A questionnaire's texts as the long table writes them, encoded once.
    struct EncodedTexts
    {
        struct Item
        {
            QByteArray label;
            // Indexed by option number less one, so numbers 1 to 16 fit; a larger one makes at()
            // throw. Numbers the item does not use stay empty.
            std::array<QByteArray, 16> options;
            std::vector<QByteArray> entries;
        };
        std::vector<Item> items;
    };

    // Fills the cache on the first call for a code and returns the stored texts afterwards. Empty
    // items mark a set not yet built. The reference stays valid as more questionnaires are added,
    // because a std::map does not move its elements.
    const EncodedTexts &encodedTexts(const CodebookQuestionnaire &questionnaire)
    {
        EncodedTexts &texts = m_texts[questionnaire.code];
        if (!texts.items.empty())
            return texts;
        for (const CodebookItem &item : questionnaire.items) {
            EncodedTexts::Item encoded;
            encoded.label = m_answers.encoded(item.label);
            for (const CodebookOption &option : item.options)
                encoded.options.at(size_t(option.option - 1)) = m_answers.encoded(option.label);
            for (const QString &entry : item.entries)
                encoded.entries.push_back(m_answers.encoded(entry));
            texts.items.push_back(std::move(encoded));
        }
        return texts;
    }

    // Must be the separator that m_answers writes itself, since the prepared piece of nine fields
    // is joined by hand with this one.
    char separator() const { return m_options.csvDialect == CsvDialect::Excel ? ';' : ','; }

    OutputOptions m_options;
    // Borrowed from begin(); null before it.
    const Codebook *m_codebook = nullptr;
    std::map<int, EncodedTexts> m_texts;
    CsvFile m_answers;
    CsvFile m_respondents;
    CsvFile m_files;
    CsvFile m_findings;
    // One table per questionnaire code that has had a respondent, closed by finish().
    std::map<int, std::unique_ptr<WideTable>> m_wide;
};

} // namespace

// No table is opened here; that waits for begin(), which can report a failure.
std::unique_ptr<Sink> createCsvSink(const OutputOptions &options)
{
    return std::make_unique<CsvSink>(options);
}

} // namespace collect
