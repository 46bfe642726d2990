// qNN.sav per questionnaire, written with ReadStat, and qNN.sps beside it
// with the multiple-response sets of its multiple-choice items. A data file
// needs its case count and string widths before its first case, so the
// respondents are kept on disk until the end of the run.
//
// The variables are those of the wide table (widetable.h), labelled.

#include "model/qualityresults.h"
#include "outputs/outputfiles.h"
#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/respondentspool.h"
#include "outputs/textlimits.h"
#include "outputs/widetable.h"
#include "outputs/writeerror.h"

#include <QFile>
#include <QSaveFile>

#include <readstat.h>

namespace collect {

namespace {

// SPSS keeps a variable label to 255 bytes and a value label to 120.
constexpr int VariableLabelBytes = 255;
constexpr int ValueLabelBytes = 120;

// UTF-8 of the text, cut at a character's boundary to fit the bytes.
QByteArray fitted(const QString &text, int bytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return utf8;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back while the first
    // byte left out is one. For "aя" (61 D1 8F) and 2 bytes, 8F moves the end to 1, D1 stops it,
    // and "a" remains.
    int end = bytes;
    while (end > 0 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}

// Midnight of 14 October 1582 is zero, so 15 October gives 86400.
double spssDate(const QDate &date)
{
    // Seconds since the first day of the Gregorian calendar.
    return double(QDate(1582, 10, 14).daysTo(date)) * 86400.0;
}

// ReadStat's output callback. The context is the pointer given to readstat_begin_writing_sav(),
// which must therefore be a QSaveFile; the count returned is how ReadStat learns of a failed
// write.
ssize_t writeBytes(const void *data, size_t length, void *context)
{
    auto *file = static_cast<QSaveFile *>(context);
    return ssize_t(file->write(static_cast<const char *>(data), qint64(length)));
}

// A string literal of SPSS syntax, where a quote inside is written twice: d'or becomes 'd''or'.
QString quoted(const QString &text)
{
    QString doubled = oneLine(text);
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Each respondent passes through twice: add() measures its texts and spools it, then finish()
// reads it back, questionnaire by questionnaire, into a file whose string widths are by then
// known. The codebook and the quality results are held by pointer and must stay alive until
// finish() returns.
class SavSink : public Sink
{
public:
    explicit SavSink(const OutputOptions &options)
        : m_directory(options.directory),
          m_files(options.files),
          m_schoolLevel(options.schoolLevel)
    {}

    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
        // The pattern must match the names that writeData() and writeSets() give their files, such
        // as q12.sav and q12.sps.
        m_files->replaceEarlier(QStringLiteral("q[0-9]+\\.(sav|sps)"));
        return true;
    }

    bool add(const CheckedFile &file) override
    {
        if (!file.isRespondent())
            return true;
        // The widths of the respondent's own texts; those of the answers the
        // spool keeps. Its school's at each level, one of which the end of
        // the run chooses.
        std::vector<int> &widths = m_widths[file.header.questionnaireCode];
        // The layout is respondent, file, the folders by level, then the schools by level: with
        // four levels, folders are at 2 to 5 and schools at 6 to 9. The first resize fills with
        // zeros, later ones change nothing.
        widths.resize(2 + 2 * FolderLevels);
        // Widths are counted in UTF-8 bytes, not characters, as the string variables are.
        widths[0] = std::max(widths[0], int(file.respondent.toUtf8().size()));
        widths[1] = std::max(widths[1], int(file.source.path.toUtf8().size()));
        const QStringList folders = folderLevels(file.source.provenance);
        for (size_t level = 0; level < size_t(FolderLevels); ++level) {
            // The index of a level starts at 0 here, while schoolOf() takes levels from 1.
            int &folder = widths[level + 2], &school = widths[level + 2 + FolderLevels];
            folder = std::max(folder, int(folders.at(qsizetype(level)).toUtf8().size()));
            school = std::max(school, int(schoolOf(folders, int(level) + 1).toUtf8().size()));
        }
        return m_respondents.add(file) || fail(m_respondents.error());
    }

    // Quality: kept until the data files are written from the spool, the
    // wide table's last variables.
    bool addQuality(const QualityResults &quality) override
    {
        m_quality = &quality;
        return true;
    }

    bool finish(const Summary &summary) override
    {
        // Settled before any file is written: widthOf() picks the school's width by this level and
        // fill() is given the same one, so the two must agree.
        m_schoolLevel = summary.schools.level(m_schoolLevel);
        // Only questionnaires with respondents are listed, so the others get no files.
        for (int code : m_respondents.codes()) {
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(code);
            if (!questionnaire)
                continue;
            const WideTable wide(*questionnaire, *m_codebook);
            QString error = writeData(wide);
            if (error.isEmpty())
                error = writeSets(wide);
            // A file that fails fails the whole output: the rest would be thrown away.
            if (!error.isEmpty())
                return fail(error);
        }
        return true;
    }

private:
    // The bytes that a text variable of the wide table must hold.
    int widthOf(const WideTable &wide, const WideColumn &column) const
    {
        const int code = wide.questionnaire().code;
        // A column tied to an item holds an option's free text, measured by the spool; the columns
        // below belong to the respondent itself.
        if (column.item)
            return m_respondents.longestText(code, column.item->item, column.option->option);
        // at() throws for an unknown code, but add() makes the entry before it spools the
        // respondent, so each code that finish() takes from the spool has one.
        const std::vector<int> &widths = m_widths.at(code);
        // The closest respondent is one of the same questionnaire.
        if (column.name == QLatin1String("respondent")
            || column.name == QLatin1String("quality_near_respondent"))
            return widths[0];
        if (column.name == QLatin1String("file"))
            return widths[1];
        // With four levels, level 1 reads index 6 and level 4 index 9. The clamp keeps a level of
        // 0 from reading a folder's width instead.
        if (column.name == QLatin1String("school"))
            return widths[size_t(std::clamp(m_schoolLevel, 1, FolderLevels)) + 1 + FolderLevels];
        // The sample stands for the form of the text: nine bytes.
        if (column.name == QLatin1String("school_year"))
            return int(QByteArrayLiteral("2014/2015").size());
        if (column.name == QLatin1String("quality_flags")) {
            // The text of all flags together gives the width, so the quality results need not be
            // searched for the longest.
            quint8 every = 0;
            for (QualityFlag flag : QualityFlags)
                every |= flag;
            return int(qualityFlagsText(every).toUtf8().size());
        }
        for (int level = 1; level <= FolderLevels; ++level) {
            if (column.name == folderVariable(level))
                return widths[size_t(level) + 1];
        }
        // A text column not named above gets one byte, so a new one in the wide table needs a
        // branch of its own here.
        return 1;
    }

    // Describes one column to ReadStat, to be done before writing begins. The writer owns the
    // variable returned, which is valid until the writer is freed.
    readstat_variable_t *addVariable(readstat_writer_t *writer, const WideTable &wide,
                                     const WideColumn &column, int index)
    {
        const QByteArray name = column.name.toUtf8();
        readstat_variable_t *variable = nullptr;
        if (column.type == WideColumn::Text) {
            // An option whose text nobody filled in has length 0 and still gets a variable of one
            // byte. The upper bound is the one writeData() cuts texts to, so a cut text fits its
            // variable.
            const int width = std::clamp(widthOf(wide, column), 1, SpssStringBytes);
            variable = readstat_add_variable(writer, name.constData(), READSTAT_TYPE_STRING,
                                             size_t(width));
        } else {
            // Numbers and dates are both stored as doubles; the format alone makes SPSS show one
            // as a date.
            variable = readstat_add_variable(writer, name.constData(), READSTAT_TYPE_DOUBLE, 0);
            readstat_variable_set_format(variable,
                                         column.type == WideColumn::Date ? "DATE11" : "F8.0");
        }
        readstat_variable_set_label(variable, fitted(column.label, VariableLabelBytes).constData());
        // Indexed by column.measure, so the order here must follow that enumeration's values.
        static const readstat_measure_t measures[] = {READSTAT_MEASURE_SCALE,
                                                      READSTAT_MEASURE_NOMINAL,
                                                      READSTAT_MEASURE_ORDINAL};
        readstat_variable_set_measure(variable, measures[column.measure]);
        // Its users' means and valid percents leave «затрудняюсь ответить» out.
        if (column.cannotSay > 0)
            readstat_variable_add_missing_double_value(variable, column.cannotSay);
        if (!column.values.empty()) {
            // The column's index makes the set's name unique within the file: v0, v1 and so on.
            readstat_label_set_t *labels =
                readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE,
                                       QStringLiteral("v%1").arg(index).toUtf8().constData());
            for (const auto &[value, text] : column.values)
                label(labels, value, text);
            readstat_variable_set_label_set(variable, labels);
        }
        return variable;
    }

    // The text is put on one line before it is cut, so the limit applies to the bytes actually
    // stored.
    static void label(readstat_label_set_t *labels, double value, const QString &text)
    {
        readstat_label_double_value(labels, value,
                                    fitted(oneLine(text), ValueLabelBytes).constData());
    }

    // Returns an empty string on success, otherwise the message to fail with. QSaveFile puts the
    // file under its name only at commit(), so a return before that leaves no partial data file
    // there.
    QString writeData(const WideTable &wide)
    {
        const CodebookQuestionnaire &questionnaire = wide.questionnaire();
        const int code = questionnaire.code;
        const QString path = m_directory.filePath(QStringLiteral("q%1.sav").arg(code));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(path, fileErrorReason(file));

        readstat_writer_t *writer = readstat_writer_init();
        readstat_set_data_writer(writer, writeBytes);
        readstat_writer_set_file_label(writer,
                                       fitted(questionnaireTitle(questionnaire), 64).constData());
        // Kept in the order of the columns, so that one index n serves variables, columns and
        // cells alike.
        std::vector<readstat_variable_t *> variables;
        for (const WideColumn &column : wide.columns())
            variables.push_back(addVariable(writer, wide, column, int(variables.size())));

        // The case count goes into the header ahead of the rows and must equal the number of
        // respondents that read() delivers below.
        readstat_error_t status =
            readstat_begin_writing_sav(writer, &file, m_respondents.count(code));
        std::vector<WideCell> cells;
        // The callback has no way to stop the read: after an error it returns at once for each
        // remaining respondent, which keeps the first error's status. The cells' vector is reused
        // from row to row.
        const bool read = m_respondents.read(code, [&](const CheckedFile &respondent) {
            if (status != READSTAT_OK)
                return;
            readstat_begin_row(writer);
            // Without quality results fill() gets a null pointer for them.
            wide.fill(respondent, m_quality ? m_quality->of(respondent.index) : nullptr,
                      m_schoolLevel, cells);
            for (size_t n = 0; n < cells.size() && status == READSTAT_OK; ++n) {
                const WideCell &cell = cells[n];
                readstat_variable_t *variable = variables[n];
                switch (cell.kind) {
                case WideCell::Blank:
                    // A string variable has no system-missing value in SPSS, so a blank text is
                    // stored as an empty string and a blank number or date as missing.
                    status = wide.columns()[n].type == WideColumn::Text
                                 ? readstat_insert_string_value(writer, variable, "")
                                 : readstat_insert_missing_value(writer, variable);
                    break;
                case WideCell::Number:
                    status = readstat_insert_double_value(writer, variable, double(cell.number));
                    break;
                case WideCell::Text:
                    status = readstat_insert_string_value(
                        writer, variable, fitted(cell.text, SpssStringBytes).constData());
                    break;
                case WideCell::Date:
                    status = readstat_insert_double_value(writer, variable, spssDate(cell.date));
                    break;
                }
            }
            if (status == READSTAT_OK)
                status = readstat_end_row(writer);
        });
        // The file is completed only if every row went in; otherwise the status of the first error
        // stands.
        if (status == READSTAT_OK && read)
            status = readstat_end_writing(writer);
        // Freed before the results are looked at, so that each return below has released the
        // writer and its variables.
        readstat_writer_free(writer);
        // A failed read is reported first: the status may still be OK then, with rows lacking.
        if (!read)
            return m_respondents.error();
        // Only a write error has its reason in the file; ReadStat's other errors are told by their
        // code.
        if (status != READSTAT_OK)
            return cannotWrite(path,
                               status == READSTAT_ERROR_WRITE
                                   ? fileErrorReason(file)
                                   : QStringLiteral("ошибка ReadStat с кодом %1").arg(status));
        if (!file.commit())
            return cannotWrite(path, fileErrorReason(file));
        return QString();
    }

    // Writes the syntax that defines one set for each multiple-choice item, and returns an empty
    // string or the message to fail with, as writeData() does. Item 7 with variables a and b
    // becomes /MDGROUP NAME=$i7 with VARIABLES=a b.
    QString writeSets(const WideTable &wide)
    {
        const CodebookQuestionnaire &questionnaire = wide.questionnaire();
        const QString path =
            m_directory.filePath(QStringLiteral("q%1.sps").arg(questionnaire.code));
        QStringList sets;
        for (const CodebookItem &item : questionnaire.items) {
            // A multiple-response set needs at least two variables, so an item with a single
            // option gets none.
            if (shapeOf(item) != ItemShape::Ticks || item.options.size() < 2)
                continue;
            QStringList names;
            for (const CodebookOption &option : item.options)
                names += option.variable;
            // VALUE=1 makes SPSS count a variable as chosen when it holds 1. The label is cut
            // before it is quoted, so that the cut cannot fall between the two halves of a doubled
            // quote.
            sets += QStringLiteral("  /MDGROUP NAME=$i%1 LABEL=%2\n    VARIABLES=%3 VALUE=1")
                        .arg(item.item)
                        .arg(quoted(QString::fromUtf8(fitted(itemTitle(item), VariableLabelBytes))),
                             names.join(QLatin1Char(' ')));
        }
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return cannotWrite(path, fileErrorReason(file));
        // In SPSS syntax a line that starts with an asterisk is a comment up to its closing full
        // stop.
        QString syntax =
            QStringLiteral("* Наборы множественных ответов анкеты %1: запустите после того, "
                           "как открыт q%1.sav.\n")
                .arg(questionnaire.code);
        // One MRSETS command holds all the sets, ended by the full stop. With no sets the file is
        // still written, with its comment alone.
        if (!sets.isEmpty())
            syntax +=
                QStringLiteral("MRSETS\n") + sets.join(QLatin1Char('\n')) + QStringLiteral(".\n");
        // The byte-order mark tells SPSS that the syntax is UTF-8.
        file.write("\xEF\xBB\xBF");
        // The writes' results need no check here: QSaveFile remembers a failed write and commit()
        // then returns false.
        file.write(syntax.toUtf8());
        if (!file.commit())
            return cannotWrite(path, fileErrorReason(file));
        return QString();
    }

    QDir m_directory;
    OutputFiles *m_files;
    const Codebook *m_codebook = nullptr;
    RespondentSpool m_respondents;
    int m_schoolLevel; // --school-level, then the level the run decided
    std::map<int, std::vector<int>>
        m_widths; // per questionnaire: respondent, file, folders, schools
    const QualityResults *m_quality = nullptr; // given before finish, alive until the run ends
};

} // namespace

std::unique_ptr<Sink> createSavSink(const OutputOptions &options)
{
    return std::make_unique<SavSink>(options);
}

} // namespace collect
