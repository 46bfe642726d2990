/*
 * Names statuses and severities for the outputs, converts between dates, school years and their
 * text, and tallies checked files. Summary::count() takes the files one by one and adds each to
 * the totals, so a file passed twice counts twice. Respondents are kept under a pair of
 * questionnaire and territory, and the two breakdowns at the end are summed from that one map.
 */
#include "model/checkedfile.h"
#include "model/sink.h"

#include <atomic>

namespace collect {

QString statusName(Status status)
{
    switch (status) {
    case Status::Accepted:
        return QStringLiteral("accepted");
    case Status::AcceptedWithWarnings:
        return QStringLiteral("warnings");
    case Status::Rejected:
        return QStringLiteral("rejected");
    case Status::Copy:
        return QStringLiteral("copy");
    case Status::Unreadable:
        return QStringLiteral("unreadable");
    case Status::OutsidePeriod:
        return QStringLiteral("outside_period");
    case Status::WithoutResults:
        return QStringLiteral("no_results");
    }
    // Reached by a value outside the enumeration alone; leaving out a default lets the compiler
    // point at a status without a name.
    return QString();
}

QString severityName(Finding::Severity severity)
{
    switch (severity) {
    case Finding::Note:
        return QStringLiteral("note");
    case Finding::Warning:
        return QStringLiteral("warning");
    case Finding::Error:
        return QStringLiteral("error");
    }
    return QString();
}

namespace {

// Whether the date is not after today. The clock is asked only for a date
// after the last today it gave: the system's time zone is read again on each
// asking, a few microseconds for every file, and today only moves forward.
bool notAfterToday(const QDate &date)
{
    // Atomic so that threads may share it. Relaxed order is enough, as no other data depends on
    // it: a thread that sees an older day merely asks the clock again.
    static std::atomic<qint64> knownToday{0};
    if (date.toJulianDay() <= knownToday.load(std::memory_order_relaxed))
        return true;
    const qint64 today = QDate::currentDate().toJulianDay();
    knownToday.store(today, std::memory_order_relaxed);
    return date.toJulianDay() <= today;
}

} // namespace

int schoolYearOf(const QDate &date)
{
    // 0 stands for no school year: an invalid date, one before 2000 or one still to come.
    if (!date.isValid() || date < QDate(2000, 1, 1) || !notAfterToday(date))
        return 0;
    // The year is named by its autumn: 1 September 2023 gives 2023, 31 August 2023 gives 2022.
    return date.month() >= 9 ? date.year() : date.year() - 1;
}

QString schoolYearText(int year)
{
    return year > 0 ? QStringLiteral("%1/%2").arg(year).arg(year + 1) : QString();
}

int schoolYearOfText(const QString &text)
{
    // value() below gives an empty string for a part that is absent, which toInt() refuses, so the
    // number of parts can be tested last.
    const QStringList years = text.trimmed().split(QLatin1Char('/'));
    bool first = false, second = false;
    const int year = years.value(0).toInt(&first);
    const int next = years.value(1).toInt(&second);
    // "2023/2024" gives 2023, "2023/2025" gives 0. The limit of 9998 keeps the second year at four
    // digits.
    return years.size() == 2 && first && second && next == year + 1 && year >= 2000 && year <= 9998
               ? year
               : 0;
}

void Summary::count(const CheckedFile &file)
{
    // A folder or archive without results is not a file found, so it has its own count and stays
    // out of this one.
    if (file.status != Status::WithoutResults)
        ++found;
    switch (file.status) {
    case Status::Accepted:
        ++accepted;
        break;
    case Status::AcceptedWithWarnings:
        ++withWarnings;
        break;
    case Status::Rejected:
        ++rejected;
        break;
    case Status::Copy:
        ++copies;
        break;
    case Status::Unreadable:
        ++unreadable;
        break;
    case Status::OutsidePeriod:
        ++outsidePeriod;
        break;
    case Status::WithoutResults:
        ++withoutResults;
        break;
    }
    if (file.isRespondent()) {
        const QDate date = file.header.date;
        const int schoolYear = schoolYearOf(date);
        // A date that no school year holds (a workstation's clock gone
        // wrong) would stretch the period over years of no survey.
        if (schoolYear > 0 && (!earliest.isValid() || date < earliest))
            earliest = date;
        if (schoolYear > 0 && (!latest.isValid() || date > latest))
            latest = date;
        ++respondents[{file.header.questionnaireCode, file.header.territory}];
        // Dates outside the school years gather under key 0, so these counts still add up to all
        // respondents.
        ++schoolYears[schoolYear];
        schools.add(file.source);
        // Counted on top of the file's status, not instead of it.
        if (file.identicalTo >= 0)
            ++identical;
    }
}

std::vector<std::pair<const char *, int>> Summary::fileCounts() const
{
    // The six counts after the first, up to the period, add up to it. The last overlaps them.
    return {
        {"Найдено", found},
        {"Принято", accepted},
        {"Принято с замечаниями", withWarnings},
        {"Отклонено", rejected},
        {"Копии", copies},
        {"Не прочитано", unreadable},
        {"Вне периода --from/--to", outsidePeriod},
        {"Папки и архивы без результатов", withoutResults},
        {"Совпадающие ответы", identical},
    };
}

std::map<int, int> Summary::respondentsByQuestionnaire() const
{
    std::map<int, int> byCode;
    // Sums over territories: 3 under {5, 1} and 4 under {5, 2} make 7 for questionnaire 5.
    for (const auto &[key, count] : respondents)
        byCode[key.first] += count;
    return byCode;
}

std::map<int, std::map<int, int>> Summary::respondentsByTerritory() const
{
    std::map<int, std::map<int, int>> byTerritory;
    for (const auto &[key, count] : respondents)
        byTerritory[key.second][key.first] += count;
    return byTerritory;
}

} // namespace collect
