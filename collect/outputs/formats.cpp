/*
 * Keeps one static table of output formats and answers from it. chooseFormats turns a comma list
 * into pointers into that table, and outputsOf joins their bits into a set. The table is built on
 * first use and not changed afterwards, so the pointers stay valid while the program runs.
 */
#include "outputs/formats.h"

#include "outputs/outputs.h"

namespace collect {

const std::vector<Format> &formats()
{
    static const std::vector<Format> table{
        {QStringLiteral("sqlite"), QStringLiteral("база данных results.sqlite"), DatabaseOutput,
         createSqliteSink},
        {QStringLiteral("csv"),
         QStringLiteral("таблицы CSV: answers, respondents, files, findings, qNN, qNN-codebook"),
         CsvOutput, createCsvSink},
        {QStringLiteral("xlsx"), QStringLiteral("рабочая книга Excel results.xlsx"), WorkbookOutput,
         createXlsxSink},
        {QStringLiteral("sav"), QStringLiteral("данные SPSS qNN.sav с наборами ответов qNN.sps"),
         SpssOutput, createSavSink},
        {QStringLiteral("html"), QStringLiteral("отчёт с диаграммами report.html"), ReportOutput,
         createHtmlSink},
    };
    return table;
}

// " CSV,sqlite,,csv" gives sqlite and csv, each once. A list of blanks and commas gives an empty
// vector, not nullopt. *unknown is written only for a name not in the table, and must not be null
// then.
std::optional<std::vector<const Format *>> chooseFormats(const QString &list, QString *unknown)
{
    std::vector<const Format *> chosen;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        if (name.isEmpty())
            continue;
        const auto found = std::find_if(formats().begin(), formats().end(),
                                        [&](const Format &format) { return format.name == name; });
        if (found == formats().end()) {
            *unknown = part.trimmed();
            return std::nullopt;
        }
        if (std::find(chosen.begin(), chosen.end(), &*found) == chosen.end())
            chosen.push_back(&*found);
    }
    // Written in the table's order whatever the order of the list.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

quint8 outputsOf(const std::vector<const Format *> &formats)
{
    // sqlite and xlsx together give 1 | 4 = 5.
    quint8 outputs = 0;
    for (const Format *format : formats)
        outputs |= format->output;
    return outputs;
}

QString allFormatNames()
{
    QStringList names;
    for (const Format &format : formats())
        names += format.name;
    return names.join(QLatin1Char(','));
}

} // namespace collect
