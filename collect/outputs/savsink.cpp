// qNN.sav per questionnaire, written with ReadStat, and qNN.sps beside it
// with the multiple-response sets of its multiple-choice items. A data file
// needs its case count and string widths before its first case, so the
// respondents are kept on disk until the end of the run.
//
// Variables: respondent, file, folders, date, territory, agegroup, then per
// item and option the codebook's variable (a tick 0/1 or the chosen entry),
// and for a free-text option its text variable.

#include "outputs/outputfiles.h"
#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/respondentspool.h"
#include "outputs/writeerror.h"

#include <QFile>
#include <QSaveFile>

#include <readstat.h>

namespace collect {

namespace {

// SPSS keeps a variable label to 255 bytes and a value label to 120.
constexpr int VariableLabelBytes = 255;
constexpr int ValueLabelBytes = 120;
// The widest string variable SPSS holds; a longer free text is cut to it.
constexpr int MaxStringBytes = 32767;

// UTF-8 of the text, cut at a character's boundary to fit the bytes.
QByteArray fitted(const QString &text, int bytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return utf8;
    int end = bytes;
    while (end > 0 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}

double spssDate(const QDate &date)
{
    // Seconds since the first day of the Gregorian calendar.
    return double(QDate(1582, 10, 14).daysTo(date)) * 86400.0;
}

ssize_t writeBytes(const void *data, size_t length, void *context)
{
    auto *file = static_cast<QSaveFile *>(context);
    return ssize_t(file->write(static_cast<const char *>(data), qint64(length)));
}

bool isMultipleChoice(const CodebookItem &item)
{
    return item.entries.isEmpty() && item.options.size() > 1
           && (item.kind == '2' || item.kind == '5' || item.kind == '6' || item.kind == '8');
}

// "Вопрос 9а. другое(указать) — wording": the option first, since a long
// wording is cut to the label's length.
QString variableLabel(const CodebookItem &item, const CodebookOption &option, const QString &suffix)
{
    QString label = oneLine(option.label) + suffix + QStringLiteral(" — ") + oneLine(item.wording);
    if (!item.label.isEmpty())
        label.prepend(oneLine(item.label) + QLatin1Char(' '));
    return label;
}

QString quoted(const QString &text)
{
    QString doubled = oneLine(text);
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

class SavSink : public Sink
{
public:
    explicit SavSink(const OutputOptions &options)
        : m_directory(options.directory),
          m_files(options.files)
    {}

    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
        m_files->replaceEarlier(QStringLiteral("q[0-9]+\\.(sav|sps)"));
        return true;
    }

    bool add(const CheckedFile &file) override
    {
        if (!file.isRespondent())
            return true;
        Widths &widths = m_widths[file.header.questionnaireCode];
        widths.path = std::max(widths.path, int(file.source.path.toUtf8().size()));
        widths.provenance =
            std::max(widths.provenance, int(file.source.provenance.toUtf8().size()));
        return m_respondents.add(file) || fail(m_respondents.error());
    }

    bool finish(const Summary &) override
    {
        QStringList errors;
        for (int code : m_respondents.codes()) {
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(code);
            if (!questionnaire)
                continue;
            QString error = writeData(*questionnaire);
            if (error.isEmpty())
                error = writeSets(*questionnaire);
            if (!error.isEmpty())
                errors += error;
        }
        return errors.isEmpty() || fail(errors.join(QLatin1Char('\n')));
    }

private:
    struct Widths
    {
        int path = 0;
        int provenance = 0;
    };

    // The variables of one data file, in order, with what each holds.
    struct Variable
    {
        readstat_variable_t *variable = nullptr;
        int item = 0;
        int option = 0;
        bool text = false;
        bool checkBox = false; // 0 where its item was answered and it was not ticked
    };

    static readstat_variable_t *addString(readstat_writer_t *writer, const char *name, int width,
                                          const QString &label)
    {
        readstat_variable_t *variable =
            readstat_add_variable(writer, name, READSTAT_TYPE_STRING,
                                  size_t(std::clamp(width, 1, MaxStringBytes)));
        readstat_variable_set_label(variable, fitted(label, VariableLabelBytes).constData());
        return variable;
    }

    static readstat_variable_t *addNumber(readstat_writer_t *writer, const QString &name,
                                          const QString &label, readstat_label_set_t *labels,
                                          readstat_measure_t measure)
    {
        readstat_variable_t *variable =
            readstat_add_variable(writer, name.toUtf8().constData(), READSTAT_TYPE_DOUBLE, 0);
        readstat_variable_set_label(variable, fitted(label, VariableLabelBytes).constData());
        readstat_variable_set_format(variable, "F8.0");
        if (labels)
            readstat_variable_set_label_set(variable, labels);
        readstat_variable_set_measure(variable, measure);
        return variable;
    }

    static void label(readstat_label_set_t *labels, double value, const QString &text)
    {
        readstat_label_double_value(labels, value,
                                    fitted(oneLine(text), ValueLabelBytes).constData());
    }

    QString writeData(const CodebookQuestionnaire &questionnaire)
    {
        const int code = questionnaire.code;
        const QString path = m_directory.filePath(QStringLiteral("q%1.sav").arg(code));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(path, fileErrorReason(file));

        readstat_writer_t *writer = readstat_writer_init();
        readstat_set_data_writer(writer, writeBytes);
        readstat_writer_set_file_label(writer,
                                       fitted(questionnaireTitle(questionnaire), 64).constData());

        readstat_label_set_t *ticks = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "ticks");
        label(ticks, 0, QStringLiteral("не отмечен"));
        label(ticks, 1, QStringLiteral("отмечен"));
        readstat_label_set_t *territories =
            readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "territory");
        for (int n = 0; n < m_codebook->territories().size(); ++n)
            label(territories, n + 1, m_codebook->territories().at(n));
        readstat_label_set_t *ageGroups =
            readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "agegroup");
        for (int ageGroup : questionnaire.ageGroupCodes)
            label(ageGroups, ageGroup, questionnaire.ageGroupLabel(ageGroup));

        const Widths widths = m_widths[code];
        // The identifier holds the file's name, shorter than its path, and a digest.
        readstat_variable_t *respondent =
            addString(writer, "respondent", widths.path + 8, QStringLiteral("Респондент"));
        readstat_variable_t *source =
            addString(writer, "file", widths.path, QStringLiteral("Файл"));
        readstat_variable_t *folders =
            addString(writer, "folders", widths.provenance, QStringLiteral("Папки"));
        readstat_variable_t *date = readstat_add_variable(writer, "date", READSTAT_TYPE_DOUBLE, 0);
        readstat_variable_set_label(
            date, fitted(QStringLiteral("Дата анкетирования"), VariableLabelBytes).constData());
        readstat_variable_set_format(date, "DATE11");
        readstat_variable_set_measure(date, READSTAT_MEASURE_SCALE);
        readstat_variable_t *territory =
            addNumber(writer, QStringLiteral("territory"), QStringLiteral("Территория"),
                      territories, READSTAT_MEASURE_NOMINAL);
        readstat_variable_t *ageGroup =
            addNumber(writer, QStringLiteral("agegroup"), QStringLiteral("Возрастная группа"),
                      ageGroups, READSTAT_MEASURE_NOMINAL);

        std::vector<Variable> variables;
        std::map<std::pair<int, int>, int> indexOf; // (item, option) → its variable
        for (const CodebookItem &item : questionnaire.items) {
            readstat_label_set_t *entries = nullptr;
            const int cannotSay = cannotSayEntry(item);
            if (!item.entries.isEmpty()) {
                entries = readstat_add_label_set(
                    writer, READSTAT_TYPE_DOUBLE,
                    QStringLiteral("entries%1").arg(item.item).toUtf8().constData());
                for (int e = 0; e < item.entries.size(); ++e)
                    label(entries, e + 1, item.entries.at(e));
            }
            for (const CodebookOption &option : item.options) {
                const QString wording = variableLabel(item, option, QString());
                const bool dropDown = option.control == CodebookOption::DropDown;
                Variable tick;
                tick.variable =
                    addNumber(writer, option.variable, wording, dropDown ? entries : ticks,
                              dropDown ? READSTAT_MEASURE_ORDINAL : READSTAT_MEASURE_NOMINAL);
                if (dropDown && cannotSay > 0)
                    readstat_variable_add_missing_double_value(tick.variable, cannotSay);
                tick.item = item.item;
                tick.option = option.option;
                tick.checkBox = !dropDown;
                indexOf[{item.item, option.option}] = int(variables.size());
                variables.push_back(tick);
                if (option.freeText) {
                    Variable text = tick;
                    text.text = true;
                    text.checkBox = false;
                    text.variable =
                        addString(writer, option.textVariable.toUtf8().constData(),
                                  m_respondents.longestText(code, item.item, option.option),
                                  variableLabel(item, option, QStringLiteral(" (текст)")));
                    variables.push_back(text);
                }
            }
        }

        readstat_error_t status =
            readstat_begin_writing_sav(writer, &file, m_respondents.count(code));
        std::vector<bool> answered;
        std::vector<const Answer *> values(variables.size());
        const bool read = m_respondents.read(code, [&](const SpooledRespondent &spooled) {
            if (status != READSTAT_OK)
                return;
            readstat_begin_row(writer);
            readstat_insert_string_value(writer, respondent,
                                         spooled.respondent.toUtf8().constData());
            readstat_insert_string_value(writer, source, spooled.path.toUtf8().constData());
            readstat_insert_string_value(writer, folders, spooled.provenance.toUtf8().constData());
            readstat_insert_double_value(writer, date, spssDate(spooled.header.date));
            readstat_insert_double_value(writer, territory, spooled.header.territory);
            readstat_insert_double_value(writer, ageGroup, spooled.header.ageGroupCode);
            answered.assign(questionnaire.items.size() + 1, false);
            std::fill(values.begin(), values.end(), nullptr);
            for (const Answer &answer : spooled.answers) {
                if (answer.item >= 1 && answer.item < int(answered.size()))
                    answered[answer.item] = true;
                const auto found = indexOf.find({answer.item, answer.option});
                if (found != indexOf.end())
                    values[found->second] = &answer;
            }
            for (size_t n = 0; n < variables.size(); ++n) {
                const Variable &variable = variables[n];
                // The text of a free-text option follows its tick.
                const Answer *answer = variable.text ? values[n - 1] : values[n];
                if (variable.text) {
                    const QByteArray text =
                        answer ? fitted(answer->value, MaxStringBytes) : QByteArray();
                    status =
                        readstat_insert_string_value(writer, variable.variable, text.constData());
                } else if (answer) {
                    status =
                        readstat_insert_double_value(writer, variable.variable,
                                                     answer->kind == Answer::Entry ? answer->entry
                                                                                   : 1);
                } else if (variable.checkBox && answered[variable.item]) {
                    status = readstat_insert_double_value(writer, variable.variable, 0);
                } else {
                    status = readstat_insert_missing_value(writer, variable.variable);
                }
                if (status != READSTAT_OK)
                    return;
            }
            status = readstat_end_row(writer);
        });
        if (status == READSTAT_OK && read)
            status = readstat_end_writing(writer);
        readstat_writer_free(writer);
        if (!read)
            return m_respondents.error();
        if (status != READSTAT_OK)
            return cannotWrite(path,
                               status == READSTAT_ERROR_WRITE
                                   ? fileErrorReason(file)
                                   : QStringLiteral("ошибка ReadStat с кодом %1").arg(status));
        if (!file.commit())
            return cannotWrite(path, fileErrorReason(file));
        return QString();
    }

    QString writeSets(const CodebookQuestionnaire &questionnaire)
    {
        const QString path =
            m_directory.filePath(QStringLiteral("q%1.sps").arg(questionnaire.code));
        QStringList sets;
        for (const CodebookItem &item : questionnaire.items) {
            if (!isMultipleChoice(item))
                continue;
            QStringList names;
            for (const CodebookOption &option : item.options)
                names += option.variable;
            sets += QStringLiteral("  /MDGROUP NAME=$i%1 LABEL=%2\n    VARIABLES=%3 VALUE=1")
                        .arg(item.item)
                        .arg(quoted(QString::fromUtf8(fitted(itemTitle(item), VariableLabelBytes))))
                        .arg(names.join(QLatin1Char(' ')));
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(path, fileErrorReason(file));
        QString syntax =
            QStringLiteral("* Наборы множественных ответов анкеты %1: запустите после того, "
                           "как открыт q%1.sav.\n")
                .arg(questionnaire.code);
        if (!sets.isEmpty())
            syntax +=
                QStringLiteral("MRSETS\n") + sets.join(QLatin1Char('\n')) + QStringLiteral(".\n");
        // The byte-order mark tells SPSS that the syntax is UTF-8.
        file.write("\xEF\xBB\xBF");
        file.write(syntax.toUtf8());
        if (!file.commit())
            return cannotWrite(path, fileErrorReason(file));
        return QString();
    }

    QDir m_directory;
    OutputFiles *m_files;
    const Codebook *m_codebook = nullptr;
    RespondentSpool m_respondents;
    std::map<int, Widths> m_widths;
};

} // namespace

std::unique_ptr<Sink> createSavSink(const OutputOptions &options)
{
    return std::make_unique<SavSink>(options);
}

} // namespace collect
