#pragma once

// The frequencies of every item, counted once from the respondents and read
// by the workbook and the report alike, so that their numbers agree.

#include "model/checkedfile.h"
#include "model/codebook.h"
#include "model/sink.h"

#include <QDate>

#include <map>
#include <vector>

namespace collect {

struct OptionTally
{
    int ticked = 0;           // check boxes ticked, free texts given
    std::vector<int> entries; // per drop-down entry (0-based), how many chose it
    qint64 entrySum = 0;      // of the chosen entry numbers: a ranking's rank sum
    int entryCount = 0;       // respondents who chose any entry

    double meanEntry() const { return entryCount > 0 ? double(entrySum) / entryCount : 0.0; }
};

struct ItemTally
{
    // The base of every percentage of the item: who answered it, a "Почему?"
    // beside a single choice aside (a comment on the choice, not one).
    int respondents = 0;
    std::vector<OptionTally> options; // index 0 is option 1

    const OptionTally &option(int n) const { return options.at(n - 1); }
};

struct QuestionnaireTally
{
    int respondents = 0;
    std::vector<ItemTally> items; // index 0 is item 1

    explicit QuestionnaireTally(const CodebookQuestionnaire &questionnaire);
    void add(const CheckedFile &file);
    const ItemTally &item(int n) const { return items.at(n - 1); }

private:
    std::vector<bool> m_why; // per (item, option): a "Почему?" beside a single choice
};

// A group of respondents: a territory or a school year (its number) or a
// folder (its name).
using GroupKey = std::pair<int, QString>;
// A group in one school year (schoolYearOf).
using GroupYear = std::pair<GroupKey, int>;

// A tally per questionnaire, and optionally per questionnaire and group, and
// per group and school year; respondents by their folders; the input they
// come from.
class Tally
{
public:
    Tally(const Codebook &codebook, const Split &split);

    void add(const CheckedFile &file); // respondents only; others are ignored

    const std::map<int, QuestionnaireTally> &questionnaires() const { return m_total; }
    const QuestionnaireTally *questionnaire(int code) const;
    // Groups with respondents of the questionnaire, each with its tally;
    // empty unless split.
    const std::map<GroupKey, QuestionnaireTally> &groups(int code) const;
    // With split.byYear, the groups school year by school year, and the
    // region by school year.
    const std::map<GroupYear, QuestionnaireTally> &groupYears(int code) const;
    const std::map<int, QuestionnaireTally> &yearTotals(int code) const;
    // "2. Белово г.", "Школа 5", "2016/2017", "(без папки)"
    QString groupName(const GroupKey &key) const;
    const Split &split() const { return m_split; }

    // School (schoolOf at the level) → questionnaire code → count.
    std::map<QString, std::map<int, int>> schools(int level) const;
    // The name of the folder or archive given as the input that holds every
    // respondent; empty when they come from several.
    QString topFolder() const { return m_severalInputs ? QString() : m_topFolder; }
    // A path of the run, or a text that names some, as the report shows
    // it: every path from its input folder's own name down
    // ("анкеты/Белово/Школа 1/1.dat"), never where the input lies on this
    // machine.
    QString shownPaths(const QString &text) const;

private:
    const Codebook &m_codebook;
    Split m_split;
    std::map<int, QuestionnaireTally> m_total;
    std::map<int, std::map<GroupKey, QuestionnaireTally>> m_groups;
    std::map<int, std::map<GroupYear, QuestionnaireTally>> m_groupYears;
    std::map<int, std::map<int, QuestionnaireTally>> m_yearTotals;
    // The level of the schools is known once every respondent is: counted
    // by their folders until then.
    std::map<QStringList, std::map<int, int>> m_folders;
    QString m_input; // as the first respondent's path gives it
    QString m_topFolder;
    std::map<QString, QString> m_inputs; // every input as the paths begin with it → its name
    bool m_severalInputs = false;
};

// "Кемеровская область: анкетирование": the region from --region or the top folder.
QString surveyTitle(const QString &region, const Tally &tally);
// The school years of the respondents' questionnaires: "2015/2016".
QStringList schoolYears(const Summary &summary);
// "14.03.2016 — 01.04.2017, анкеты 2 учебных лет: 2015/2016, 2016/2017": the
// dates that a school year holds, and how many questionnaires bear another.
QString surveyPeriod(const Summary &summary);
// "Респонденты по школам (папка 2)"
QString schoolsTitle(int schoolLevel);

// Share of a base, as a fraction; 0 for an empty base.
inline double share(int count, int base)
{
    return base > 0 ? double(count) / base : 0.0;
}

} // namespace collect
