#include "outputs/formats.h"

#include "outputs/outputs.h"

namespace collect {

const std::vector<Format> &formats()
{
    static const std::vector<Format> table{
        {QStringLiteral("sqlite"), QStringLiteral("база данных results.sqlite"), createSqliteSink},
        {QStringLiteral("csv"),
         QStringLiteral("таблицы CSV: answers, respondents, files, findings, qNN, qNN-codebook"),
         createCsvSink},
        {QStringLiteral("xlsx"), QStringLiteral("рабочая книга Excel results.xlsx"),
         createXlsxSink},
        {QStringLiteral("sav"), QStringLiteral("данные SPSS qNN.sav с наборами ответов qNN.sps"),
         createSavSink},
        {QStringLiteral("html"), QStringLiteral("отчёт с диаграммами report.html"), createHtmlSink},
    };
    return table;
}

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

QString allFormatNames()
{
    QStringList names;
    for (const Format &format : formats())
        names += format.name;
    return names.join(QLatin1Char(','));
}

} // namespace collect
