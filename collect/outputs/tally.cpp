/*
 * Counts the respondents' answers one checked file at a time, and turns the counts and the run's
 * summary into the names and titles that the outputs print. Tally::add() passes a respondent to
 * the total of its questionnaire and, under a split, to its group, the group's year and the
 * region's year; QuestionnaireTally::add() does the counting in each, so groups and totals follow
 * the same rules. The same call gathers folder counts and input names, so schools(), topFolder()
 * and shownPaths() are right only once every file is added.
 */
#include "outputs/tally.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

#include "outputs/outputtexts.h"
#include "outputs/widetable.h"

namespace collect {

// m_why is one flat table of items by options: option o of item i stands at (i - 1) * OptionCount
// + (o - 1), and add() reads it by the same formula.
QuestionnaireTally::QuestionnaireTally(const CodebookQuestionnaire &questionnaire)
    : m_why(questionnaire.items.size() * QuestionItem::OptionCount, false)
{
    items.resize(questionnaire.items.size());
    for (const CodebookItem &item : questionnaire.items) {
        // Placed by the item's own number, not by its position in the codebook, so the numbers
        // have to run from 1 to the count of items.
        ItemTally &tally = items[item.item - 1];
        // Every item gets all OptionCount places, even with fewer options of its own, so add()
        // needs to check an option number only against OptionCount.
        tally.options.resize(QuestionItem::OptionCount);
        for (OptionTally &option : tally.options)
            option.entries.assign(item.entries.size(), 0);
        // Options that the codebook doesn't list stay false and count as ordinary answers.
        for (const CodebookOption &option : item.options)
            m_why[size_t(item.item - 1) * QuestionItem::OptionCount + size_t(option.option - 1)] =
                option.why;
    }
}

void QuestionnaireTally::add(const CheckedFile &file)
{
    // Counted before the answers are read: a respondent who answered nothing still belongs to the
    // questionnaire's total.
    ++respondents;
    // Lines out of order keep the respondent; each item still counts them once.
    std::vector<bool> counted(items.size(), false);
    for (const Answer &answer : file.answers) {
        // Numbers outside the tables are passed over before anything is indexed with them.
        if (answer.item < 1 || answer.item > int(items.size()) || answer.option < 1
            || answer.option > QuestionItem::OptionCount)
            continue;
        ItemTally &item = items[answer.item - 1];
        const bool why =
            m_why[size_t(answer.item - 1) * QuestionItem::OptionCount + size_t(answer.option - 1)];
        // Boxes 1 and 3 ticked in one item raise its respondents by one and each option's ticks by
        // one, so the shares of check boxes can add up to more than 100%. A "Почему?" alone adds
        // to its option's count but not to the base.
        if (!why && !counted[size_t(answer.item - 1)]) {
            ++item.respondents;
            counted[size_t(answer.item - 1)] = true;
        }
        OptionTally &option = item.options[answer.option - 1];
        if (answer.kind == Answer::Entry) {
            // An entry number beyond the list leaves the sum and the count alike untouched, so the
            // mean stays one of listed entries: entries 2 and 5 give 7 / 2 = 3.5. The respondent
            // is in the item's base all the same.
            if (answer.entry >= 1 && answer.entry <= int(option.entries.size())) {
                ++option.entries[answer.entry - 1];
                option.entrySum += answer.entry;
                ++option.entryCount;
            }
        } else {
            ++option.ticked;
        }
    }
}

// The codebook is held by reference and has to outlive the tally; the split is copied.
Tally::Tally(const Codebook &codebook, const Split &split) : m_codebook(codebook), m_split(split) {}

void Tally::add(const CheckedFile &file)
{
    if (!file.isRespondent())
        return;
    const int code = file.header.questionnaireCode;
    const CodebookQuestionnaire *questionnaire = m_codebook.questionnaire(code);
    if (!questionnaire)
        return;
    // try_emplace() builds the zeroed tally only for a code not met before; otherwise it returns
    // the one already there.
    m_total.try_emplace(code, *questionnaire).first->second.add(file);
    const QStringList folders = folderLevels(file.source.provenance);
    const int year = schoolYearOf(file.header.date);
    if (m_split.by != Split::None) {
        // The respondents without a school year after the years.
        const GroupKey key = m_split.by == Split::Territory ? GroupKey{file.header.territory, {}}
                             : m_split.by == Split::SchoolYear
                                 ? GroupKey{year > 0 ? year : std::numeric_limits<int>::max(), {}}
                                 : GroupKey{0, folders.value(m_split.level - 1)};
        // The map's order is the order of the groups: territories and years by number, folders,
        // which share the number 0, by name. A respondent with fewer folders than the split's
        // level gets an empty name, which groupName() shows as "(без папки)".
        m_groups[code].try_emplace(key, *questionnaire).first->second.add(file);
        if (m_split.byYear) {
            m_groupYears[code].try_emplace({key, year}, *questionnaire).first->second.add(file);
            m_yearTotals[code].try_emplace(year, *questionnaire).first->second.add(file);
        }
    }
    ++m_folders[folders][code];
    // The input is the path before the folders below it and the name.
    const Source &source = file.source;
    // For "in/Белово/1.dat" with the folders "Белово" and the name "1.dat", 15 - 5 - (6 + 1) = 3
    // characters are left: "in/". The 1 is the slash after the folders, absent when there are
    // none.
    const QString input =
        source.path.left(source.path.size() - source.name.size()
                         - (source.provenance.isEmpty() ? 0 : source.provenance.size() + 1));
    auto known = m_inputs.find(input);
    // The name is worked out once per input, not per respondent. cleanPath() drops the slash at
    // the end, after which fileName() would find nothing.
    if (known == m_inputs.end())
        // "." and "in/" name the folder they stand for.
        known =
            m_inputs
                .emplace(input,
                         QFileInfo(QDir::cleanPath(QFileInfo(input).absoluteFilePath())).fileName())
                .first;
    // A null m_input means no respondent yet. Later inputs are compared with the first as written,
    // and one that differs is enough for topFolder() to give no name.
    if (m_input.isNull()) {
        m_input = input;
        m_topFolder = known->second;
    } else if (input != m_input) {
        m_severalInputs = true;
    }
}

// Null when nobody answered this questionnaire. The pointer stays valid while more files are
// added, since a std::map doesn't move its elements.
const QuestionnaireTally *Tally::questionnaire(int code) const
{
    const auto found = m_total.find(code);
    return found == m_total.end() ? nullptr : &found->second;
}

const std::map<GroupKey, QuestionnaireTally> &Tally::groups(int code) const
{
    // A shared empty map, so that the reference returned outlives the call and callers can loop
    // over it without a check.
    static const std::map<GroupKey, QuestionnaireTally> none;
    const auto found = m_groups.find(code);
    return found == m_groups.end() ? none : found->second;
}

const std::map<GroupYear, QuestionnaireTally> &Tally::groupYears(int code) const
{
    static const std::map<GroupYear, QuestionnaireTally> none;
    const auto found = m_groupYears.find(code);
    return found == m_groupYears.end() ? none : found->second;
}

const std::map<int, QuestionnaireTally> &Tally::yearTotals(int code) const
{
    static const std::map<int, QuestionnaireTally> none;
    const auto found = m_yearTotals.find(code);
    return found == m_yearTotals.end() ? none : found->second;
}

// Reads a key back by the same split that add() built it with; the largest int is the group of
// those without a school year.
QString Tally::groupName(const GroupKey &key) const
{
    switch (m_split.by) {
    case Split::Territory:
        return territoryTitle(m_codebook, key.first);
    case Split::SchoolYear:
        return key.first < std::numeric_limits<int>::max()
                   ? schoolYearText(key.first)
                   : QStringLiteral("(учебный год не указан)");
    case Split::Folder:
    case Split::None:
        break;
    }
    return key.second.isEmpty() ? QStringLiteral("(без папки)") : key.second;
}

QString Tally::shownPaths(const QString &text) const
{
    QString shown = text;
    for (const auto &[input, name] : m_inputs) {
        // Replacing an empty text would put the name between all the characters.
        if (input.isEmpty())
            continue;
        // The input folder itself, named without its closing slash, isn't found by the replacement
        // below: "/data/in" for the input "/data/in/" becomes "in".
        if (shown + QLatin1Char('/') == input)
            return name;
        shown.replace(input, name + QLatin1Char('/'));
    }
    return shown;
}

std::map<QString, std::map<int, int>> Tally::schools(int level) const
{
    std::map<QString, std::map<int, int>> schools;
    for (const auto &[folders, counts] : m_folders) {
        // Folder paths that come to the same school at this level are added together: 12 and 8
        // respondents of one questionnaire make 20.
        std::map<int, int> &school = schools[schoolOf(folders, level)];
        for (const auto &[code, count] : counts)
            school[code] += count;
    }
    return schools;
}

// A given region goes before the top folder's name; with neither, as when the respondents come
// from several inputs, the title stands without a name.
QString surveyTitle(const QString &region, const Tally &tally)
{
    const QString name = region.isEmpty() ? tally.topFolder() : region;
    return name.isEmpty() ? QStringLiteral("Результаты анкетирования")
                          : QStringLiteral("Результаты анкетирования: %1").arg(name);
}

QStringList schoolYears(const Summary &summary)
{
    QStringList years;
    for (const auto &[year, respondents] : summary.schoolYears) {
        // Key 0 holds the dates outside the school years, which surveyPeriod() reports as a number
        // instead.
        if (year > 0)
            years += schoolYearText(year);
    }
    return years;
}

QString surveyPeriod(const Summary &summary)
{
    if (summary.respondentCount() == 0)
        return QStringLiteral("нет анкет");
    const auto none = summary.schoolYears.find(0);
    const int outside = none == summary.schoolYears.end() ? 0 : none->second;
    // Respondents exist here, but none with a date that sets a period, so only their number can be
    // told.
    if (!summary.earliest.isValid())
        return QStringLiteral("не определён (анкет с датой вне учебных лет: %1)").arg(outside);
    const QString format = QStringLiteral("dd.MM.yyyy");
    QString period =
        summary.earliest.toString(format) + QStringLiteral(" — ") + summary.latest.toString(format);
    const QStringList years = schoolYears(summary);
    // The years are listed only from two on; a single one adds nothing to the dates.
    if (years.size() > 1)
        period += QStringLiteral(", анкеты %1 учебных лет: %2")
                      .arg(years.size())
                      .arg(years.join(QStringLiteral(", ")));
    if (outside > 0)
        period += QStringLiteral("; анкет с датой вне учебных лет: %1").arg(outside);
    return period;
}

QString schoolsTitle(int schoolLevel)
{
    return QStringLiteral("Респонденты по школам (папка %1)").arg(schoolLevel);
}

} // namespace collect
