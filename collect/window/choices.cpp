/*
 * Turns what the analyst picks in the window into the command line's arguments and carries it from
 * one start to the next. The choice lists pair an option's word with a title, and the same lists
 * decide which saved words loadChoices still accepts. defaultChoices supplies the base that
 * loadChoices overlays with the settings, and saveChoices writes the same keys back. commandLineOf
 * adds no checks of its own and passes an empty folder or format list on as it stands, so
 * missingChoice has to be asked first.
 */
#include "window/choices.h"

#include "checks/quality.h"
#include "model/split.h"
#include "outputs/formats.h"

#include <QDir>
#include <QSettings>

#include <algorithm>

namespace collect {

namespace {

// Keys in the settings, shared by loadChoices and saveChoices: under a changed string, a value
// saved by an earlier start is no longer found.
const QString Inputs = QStringLiteral("inputs");
const QString OutDir = QStringLiteral("outDir");
const QString From = QStringLiteral("from");
const QString To = QStringLiteral("to");
const QString By = QStringLiteral("by");
const QString Exclude = QStringLiteral("exclude");
const QString Dialect = QStringLiteral("csvDialect");
const QString Formats = QStringLiteral("formats");

bool offered(const std::vector<Choice> &choices, const QString &value)
{
    return std::any_of(choices.cbegin(), choices.cend(),
                       [&value](const Choice &choice) { return choice.value == value; });
}

// Keeps the order of the values given and drops repeats: with a and b offered, {b, x, b, a} comes
// out as {b, a}.
QStringList onlyOffered(const std::vector<Choice> &choices, const QStringList &values)
{
    QStringList kept;
    for (const QString &value : values) {
        if (offered(choices, value) && !kept.contains(value))
            kept += value;
    }
    return kept;
}

QStringList valuesOf(const std::vector<Choice> &choices)
{
    QStringList values;
    for (const Choice &choice : choices)
        values += choice.value;
    return values;
}

} // namespace

std::vector<Choice> splitChoices()
{
    std::vector<Choice> choices;
    for (const Split &split : offeredSplits())
        choices.push_back({splitName(split), split.by == Split::None ? QStringLiteral("не строить")
                                                                     : splitChoiceText(split)});
    return choices;
}

std::vector<Choice> flagChoices()
{
    std::vector<Choice> choices;
    choices.reserve(QualityFlags.size());
    for (const QualityFlag flag : QualityFlags)
        choices.push_back({qualityColumn(flag), qualityTitle(flag)});
    return choices;
}

std::vector<Choice> dialectChoices()
{
    return {{QStringLiteral("excel"), QStringLiteral("для Excel (UTF-8 с меткой, «;»)")},
            {QStringLiteral("rfc4180"), QStringLiteral("для R и pandas (UTF-8, «,», RFC 4180)")}};
}

std::vector<Choice> formatChoices()
{
    std::vector<Choice> choices;
    choices.reserve(formats().size());
    for (const Format &format : formats())
        choices.push_back({format.name, format.description});
    return choices;
}

QString datedOutputFolder(const QString &documents, const QDate &day)
{
    // The ISO form puts the year first, so the folders sort by name in the order of their days.
    return QDir(documents).filePath(QStringLiteral("Результаты анкетирования ")
                                    + day.toString(Qt::ISODate));
}

CollectorChoices defaultChoices(const QString &documents, const QDate &today)
{
    CollectorChoices choices;
    choices.outDir = datedOutputFolder(documents, today);
    // The first dialect listed is the default, so reordering dialectChoices changes what a first
    // start gets.
    choices.csvDialect = dialectChoices().front().value;
    choices.formats = valuesOf(formatChoices());
    return choices;
}

QStringList commandLineOf(const CollectorChoices &choices)
{
    // Each value is joined to its option with "=", so one that begins with a dash stays a value. A
    // list becomes one argument: {html, xlsx} gives --formats=html,xlsx.
    QStringList arguments{QStringLiteral("anketa-collect"),
                          QStringLiteral("--output=") + choices.outDir,
                          QStringLiteral("--formats=") + choices.formats.join(QLatin1Char(',')),
                          QStringLiteral("--csv-dialect=") + choices.csvDialect};
    if (!choices.split.isEmpty())
        arguments += QStringLiteral("--by=") + choices.split;
    // Day first here, unlike the ISO dates in the settings: 4 January 2027 is passed as
    // --from=04.01.2027. A side of the period without a valid date leaves its option out.
    const QString dateFormat = QStringLiteral("dd.MM.yyyy");
    if (choices.period.from.isValid())
        arguments += QStringLiteral("--from=") + choices.period.from.toString(dateFormat);
    if (choices.period.to.isValid())
        arguments += QStringLiteral("--to=") + choices.period.to.toString(dateFormat);
    if (!choices.excluded.isEmpty())
        arguments += QStringLiteral("--exclude=") + choices.excluded.join(QLatin1Char(','));
    arguments += QStringLiteral("--");
    arguments += choices.inputs;
    return arguments;
}

// Stops at the first gap it finds, so the analyst is told of one thing at a time: inputs, then the
// folder, then the formats.
QString missingChoice(const CollectorChoices &choices)
{
    if (choices.inputs.isEmpty())
        return QStringLiteral("Добавьте папки или архивы с результатами: кнопками «Добавить "
                              "папку» и «Добавить архив» или перетащив их в окно.");
    if (choices.outDir.trimmed().isEmpty())
        return QStringLiteral("Укажите папку, куда записать результаты.");
    if (choices.formats.isEmpty())
        return QStringLiteral("Отметьте хотя бы один вид результатов, который нужно записать.");
    return QString();
}

CollectorChoices loadChoices(const QSettings &settings, const CollectorChoices &defaults)
{
    CollectorChoices choices = defaults;
    choices.inputs = settings.value(Inputs, defaults.inputs).toStringList();
    // An empty saved folder counts as none: the default dated one stays, with outDirChosen unset.
    if (const QString outDir = settings.value(OutDir).toString(); !outDir.isEmpty()) {
        choices.outDir = outDir;
        choices.outDirChosen = true;
    }
    // A missing or unreadable date becomes an invalid QDate, which commandLineOf takes as no bound
    // on that side.
    choices.period.from = QDate::fromString(settings.value(From).toString(), Qt::ISODate);
    choices.period.to = QDate::fromString(settings.value(To).toString(), Qt::ISODate);
    if (const QString split = settings.value(By).toString(); offered(splitChoices(), split))
        choices.split = split;
    choices.excluded = onlyOffered(flagChoices(), settings.value(Exclude).toStringList());
    if (const QString dialect = settings.value(Dialect).toString();
        offered(dialectChoices(), dialect))
        choices.csvDialect = dialect;
    // A key that was never saved leaves the default formats in place; a list saved empty stays
    // empty, and missingChoice then asks for a format.
    if (settings.contains(Formats))
        choices.formats = onlyOffered(formatChoices(), settings.value(Formats).toStringList());
    return choices;
}

void saveChoices(const CollectorChoices &choices, QSettings &settings)
{
    settings.setValue(Inputs, choices.inputs);
    // A dated default is removed instead of stored: kept on 4 January, it would come back on the
    // 5th as the analyst's own choice, in place of the new day's folder.
    if (choices.outDirChosen)
        settings.setValue(OutDir, choices.outDir);
    else
        settings.remove(OutDir);
    // An invalid date is written as an empty string, which loadChoices reads back as invalid.
    settings.setValue(From, choices.period.from.toString(Qt::ISODate));
    settings.setValue(To, choices.period.to.toString(Qt::ISODate));
    settings.setValue(By, choices.split);
    settings.setValue(Exclude, choices.excluded);
    settings.setValue(Dialect, choices.csvDialect);
    settings.setValue(Formats, choices.formats);
}

} // namespace collect
