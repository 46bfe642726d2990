/*
 * Ties each quality flag, one bit of a byte, to its rule, and takes the flag's column name, title
 * and joined text from that rule's row. Reading a list of names goes the other way, from those
 * same codes back to bits. The rest serves the outputs: the look-up of a file's respondent, the
 * added columns and the values that fill them. Columns and values are two separate lists that have
 * to stay in one order.
 */
#include "model/qualityresults.h"

#include <QStringList>

#include <algorithm>

namespace collect {

Rule qualityRule(QualityFlag flag)
{
    // With no default, a compiler can warn of a flag without a case. The argument has to be one
    // flag: a combination such as 3 would reach Q_UNREACHABLE, which is undefined behaviour.
    switch (flag) {
    case NearDuplicate:
        return Rule::QualityNearDuplicate;
    case Straightline:
        return Rule::QualityStraightline;
    case Incomplete:
        return Rule::QualityIncomplete;
    case WrongTerritory:
        return Rule::QualityTerritory;
    case Pace:
        return Rule::QualityPace;
    }
    Q_UNREACHABLE();
}

QString qualityColumn(QualityFlag flag)
{
    return ruleCode(qualityRule(flag)).section(QLatin1Char('.'), 1);
}

QString qualityTitle(QualityFlag flag)
{
    return ruleTitle(qualityRule(flag));
}

std::optional<quint8> parseQualityFlags(const QString &list, QString *unknown)
{
    quint8 flags = 0;
    // Empty parts are skipped, so an empty list yields 0, a valid result distinct from the nullopt
    // for an unknown name.
    for (QString name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        name = name.trimmed().toLower();
        const auto found =
            std::find_if(QualityFlags.begin(), QualityFlags.end(), [&](QualityFlag flag) {
                return qualityColumn(flag) == name || ruleCode(qualityRule(flag)) == name;
            });
        if (found == QualityFlags.end()) {
            *unknown = name;
            return std::nullopt;
        }
        // Names add up as bits and a repeat changes nothing: "near_duplicate,quality.pace" gives 1
        // | 16 = 17.
        flags |= *found;
    }
    return flags;
}

const RespondentQuality *QualityResults::of(int fileIndex) const
{
    // The binary search needs the respondents in ascending order of fileIndex. It stops at the
    // first index not below the one asked, so the equality test below is needed: with 0, 2 and 5,
    // asking for 3 finds 5 and returns null.
    const auto found =
        std::lower_bound(respondents.begin(), respondents.end(), fileIndex,
                         [](const RespondentQuality &r, int n) { return r.fileIndex < n; });
    return found != respondents.end() && found->fileIndex == fileIndex ? &*found : nullptr;
}

const std::vector<QualityColumn> &qualityValueColumns()
{
    // putQualityValues() hands out its values in this order, and writes as many blanks as there
    // are rows here for a file without a respondent. A column added here needs its value there at
    // the same place.
    static const std::vector<QualityColumn> columns{
        {QStringLiteral("quality_near_duplicate"), QStringLiteral("Отметка: почти копия (1)")},
        {QStringLiteral("quality_near_respondent"),
         QStringLiteral("Ближайший по ответам респондент той же анкеты"), true},
        {QStringLiteral("quality_near_matches"),
         QStringLiteral("Вопросов с теми же ответами, что у ближайшего")},
        {QStringLiteral("quality_near_common"),
         QStringLiteral("Вопросов, на которые ответили оба")},
        {QStringLiteral("quality_straightline"),
         QStringLiteral("Отметка: один ответ на весь блок утверждений (1)")},
        {QStringLiteral("quality_straight_percent"),
         QStringLiteral("Доля самого частого ответа в блоке утверждений, % (100 — один ответ "
                        "на весь блок: внимание, не признак подделки)")},
        {QStringLiteral("quality_incomplete"), QStringLiteral("Отметка: не до конца (1)")},
        {QStringLiteral("quality_items_present"), QStringLiteral("Вопросов с ответом")},
        {QStringLiteral("quality_territory"), QStringLiteral("Отметка: территория не та, что у "
                                                             "школы (1)")},
        {QStringLiteral("quality_pace"),
         QStringLiteral("Отметка: сохранена чаще, чем успевает одно рабочее место (1)")},
    };
    return columns;
}

QString qualityFlagsText(quint8 flags)
{
    // Every row of every output asks: each of the few combinations is joined once.
    static const std::array<QString, 1 << QualityFlags.size()> texts = [] {
        std::array<QString, 1 << QualityFlags.size()> joined;
        for (size_t combination = 0; combination < joined.size(); ++combination) {
            QStringList rules;
            for (QualityFlag flag : QualityFlags) {
                if (combination & flag)
                    rules += ruleCode(qualityRule(flag));
            }
            // Combination 17 becomes "quality.near_duplicate quality.pace"; 0 stays empty.
            joined[combination] = rules.join(QLatin1Char(' '));
        }
        return joined;
    }();
    // The remainder keeps the index below 32 by dropping bits that belong to no flag.
    return texts[flags % texts.size()];
}

std::vector<QVariant> qualityValues(const RespondentQuality *r)
{
    // Offers the three calls that putQualityValues() makes of its output; a blank becomes a null
    // QVariant.
    struct Values
    {
        std::vector<QVariant> values;
        void text(const QString &text) { values.emplace_back(text); }
        void number(qint64 number) { values.emplace_back(number); }
        void blank() { values.emplace_back(); }
    } out;
    putQualityValues(r, out);
    // A member of a local is not moved out by itself, so without std::move the vector would be
    // copied.
    return std::move(out.values);
}

} // namespace collect
