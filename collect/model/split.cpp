/*
 * Reads, names and describes the ways of splitting respondents into groups. parseSplit takes the
 * kind of group from groupsOf and then settles whether school years go beside it; the other
 * functions turn a Split into its option text, list entries, headings and captions. What splitName
 * writes for a split must stay readable by parseSplit, so the two change together.
 */
#include "model/split.h"

#include "model/schools.h"

namespace collect {

namespace {

const QString Year = QStringLiteral("school_year");

std::optional<Split> groupsOf(const QString &name)
{
    Split split;
    if (name == QLatin1String("territory")) {
        split.by = Split::Territory;
        return split;
    }
    if (name == Year) {
        split.by = Split::SchoolYear;
        return split;
    }
    bool number = false;
    // The flag stays false without the prefix or when no integer follows it, so "folder_" and
    // "folder_x" are refused along with "folder_0" and "folder_5".
    split.level = name.startsWith(QLatin1String("folder_")) ? name.mid(7).toInt(&number) : 0;
    if (!number || split.level < 1 || split.level > FolderLevels)
        return std::nullopt;
    split.by = Split::Folder;
    return split;
}

} // namespace

std::optional<Split> parseSplit(const QString &text, QString *error)
{
    // Lowering the case here lets groupsOf and the comparison with Year match exactly. Empty text
    // still yields one empty part, which groupsOf refuses.
    const QStringList parts = text.trimmed().toLower().split(QLatin1Char(','));
    std::optional<Split> split = groupsOf(parts.value(0).trimmed());
    if (split && parts.size() == 2) {
        // The year beside groups of another kind.
        if (parts.at(1).trimmed() != Year || split->by == Split::SchoolYear)
            split.reset();
        else
            split->byYear = true;
    }
    // Three or more parts skip the pair check and are refused here. The message is written only on
    // this path, through a pointer that must not be null; the user's text goes in last, so a "%1"
    // in it stays as typed.
    if (!split || parts.size() > 2) {
        *error = QStringLiteral("--by знает territory, school_year и folder_1 … folder_%1, а "
                                "также territory,school_year или folder_N,school_year, а не «%2»")
                     .arg(FolderLevels)
                     .arg(text);
        return std::nullopt;
    }
    return split;
}

QString splitName(const Split &split)
{
    QString name;
    switch (split.by) {
    case Split::None:
        // parseSplit refuses empty text, so None does not survive a round trip.
        return QString();
    case Split::Territory:
        name = QStringLiteral("territory");
        break;
    case Split::Folder:
        name = QStringLiteral("folder_%1").arg(split.level);
        break;
    case Split::SchoolYear:
        name = Year;
        break;
    }
    return split.byYear ? name + QLatin1Char(',') + Year : name;
}

QList<Split> offeredSplits()
{
    QList<Split> choices{Split{}, Split{Split::Territory, 0, false},
                         Split{Split::SchoolYear, 0, false}};
    for (int level = 1; level <= FolderLevels; ++level)
        choices += Split{Split::Folder, level, false};
    choices += Split{Split::Territory, 0, true};
    return choices;
}

QString splitChoiceText(const Split &split)
{
    QString text;
    switch (split.by) {
    case Split::None:
        return QStringLiteral("без таблиц сопряжённости");
    case Split::Territory:
        text = QStringLiteral("по территориям");
        break;
    case Split::Folder:
        text = QStringLiteral("по папкам уровня %1").arg(split.level);
        break;
    case Split::SchoolYear:
        text = QStringLiteral("по учебным годам");
        break;
    }
    return split.byYear ? text + QStringLiteral(" и по учебным годам рядом") : text;
}

QString splitTitle(const Split &split)
{
    switch (split.by) {
    case Split::Territory:
        return QStringLiteral("Территория");
    case Split::Folder:
        return QStringLiteral("Папка %1").arg(split.level);
    case Split::SchoolYear:
        return QStringLiteral("Учебный год");
    case Split::None:
        break;
    }
    return QString();
}

QString crossTableCaption(const Split &split)
{
    return splitChoiceText(Split{split.by, split.level, false})
           + QStringLiteral(": ответившие на вопрос, число и % строки; у оценок и рангов — "
                            "распределение и среднее");
}

QString yearTableCaption(const Split &split)
{
    // The suffix names the years; with byYear kept, splitChoiceText would name them a second time.
    return splitChoiceText(Split{split.by, split.level, false})
           + QStringLiteral(" и учебным годам рядом: % ответивших на вопрос (у оценок и рангов — "
                            "среднее) в каждом году и изменение");
}

} // namespace collect
