#pragma once

// The data-quality checks of a run, over every accepted respondent: copies
// with a few answers changed, straight-lining, questionnaires cut short, a
// territory unlike the rest of its folder, and saves too close together for
// anyone to have read the questions. Respondents are given one by one as they
// are accepted; only a compact code per item is kept of each, and the flags
// are worked out once every respondent is known. Flags never drop a
// respondent.

#include "checks/nearduplicates.h"
#include "model/checkedfile.h"
#include "model/codebook.h"
#include "model/rules.h"
#include "model/sink.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace collect {

class Tally;

enum QualityFlag : quint8 {
    NearDuplicate = 1 << 0,
    Straightline = 1 << 1,
    Incomplete = 1 << 2,
    WrongTerritory = 1 << 3,
    Pace = 1 << 4,
};
constexpr std::array<QualityFlag, 5> QualityFlags{NearDuplicate, Straightline, Incomplete,
                                                  WrongTerritory, Pace};

// The rule of the flag's findings, quality.near_duplicate and so on.
Rule qualityRule(QualityFlag flag);
// "near_duplicate": the flag's column in the outputs, its rule's code without "quality.".
QString qualityColumn(QualityFlag flag);
// «Почти копия другой анкеты» and so on: its rule's title.
QString qualityTitle(QualityFlag flag);
// The flags of a comma list such as "near_duplicate,quality.pace", or
// nothing with the unknown name in *unknown.
std::optional<quint8> parseQualityFlags(const QString &list, QString *unknown);

struct QualityOptions
{
    int secondsPerItem = 3; // the least time in which anyone reads and answers an item
    quint8 exclude = 0;     // flags whose respondents stay out of the tallies
    // The tallies without them are split as the outputs' own.
    Split split;
    // --school-level, 0 for the level the respondents' folders give (SchoolTree).
    int schoolLevel = 0;
};

struct RespondentQuality
{
    QString respondent; // its identifier
    int fileIndex = 0;
    quint8 flags = 0;
    QString nearRespondent;    // the closest other respondent, empty when none
    int nearMatches = 0;       // items answered alike with it
    int nearCommon = 0;        // items both answered
    bool excluded = false;     // left out of the tallies by --exclude
    double straightShare = -1; // most frequent answer's share in the most uniform battery; -1 none
    int itemsPresent = 0;      // items with an answer
};

struct QualityFinding
{
    QString respondent;
    int fileIndex = 0;
    QString path;
    Rule rule{};
    QString text;
    QString otherRespondent; // empty when the finding names no other respondent
};

struct QuestionnaireQuality
{
    int code = 0;
    int respondents = 0;
    int comparedItems = 0;
    MatchTest::Outcome test = MatchTest::Tested;
    int strata = 0;
    int nearDuplicates = 0; // respondents flagged
    int overFixed = 0;      // respondents whose closest match exceeds the fixed 85 %
    // Respondents whose closest match agrees on every item both answered,
    // not flagged: so many answer alike that it is no sign of a copy.
    int commonCopies = 0;
    int largestAlike = 0; // the most respondents with one and the same answers
};

struct FolderQuality
{
    QString folder;
    int respondents = 0;
    int flagged = 0;
};

struct QualityResults
{
    std::vector<RespondentQuality> respondents; // in input order
    std::vector<QualityFinding> findings;       // in respondent order
    std::map<int, QuestionnaireQuality> questionnaires;
    std::vector<FolderQuality> folders; // by share of flagged questionnaires, highest first
    std::map<QualityFlag, int> counts;  // respondents per flag
    int secondsPerItem = 0;
    quint8 exclude = 0;
    std::vector<QString> excluded; // respondents left out of the tallies
    int straightAlone = 0;         // straight-lined with no other flag: not flagged
    int territoryUnchecked = 0;    // respondents outside any school's folder
    int paceUnchecked = 0;         // saves named by their time outside a workstation's folder
    // With --exclude: the tallies of the respondents kept, for the report and
    // the workbook; null without.
    std::shared_ptr<const Tally> keptTally;

    // The respondent of the file (its index in the run), null for a file
    // that is not a respondent.
    const RespondentQuality *of(int fileIndex) const;
};

// The columns that every output with a row per respondent adds, in this
// order: "quality_flags", the rules of the respondent's flags joined by
// blanks, then whole numbers and the identifier of the closest respondent,
// null where there is none.
struct QualityColumn
{
    QString name;
    QString label;     // in Russian
    bool text = false; // a respondent's identifier, not a number
};
const std::vector<QualityColumn> &qualityValueColumns();
QString qualityFlagsText(quint8 flags);
std::vector<QVariant> qualityValues(const RespondentQuality *respondent);
// The same values handed in order to out.text(const QString &),
// out.number(qint64) and out.blank(), as a CSV row takes them: no QVariant
// per value.
template<typename Out>
void putQualityValues(const RespondentQuality *respondent, Out &out);

// Where a file lies in the tree of folders: the school whose folder holds
// it (its folders down to the school's level; empty where the file lies above
// that level, in a district's folder or the input itself) and whether its own
// folder is a workstation's, below the school's. A school's own folder may
// hold several workstations' files side by side. The one place that knows
// which folder level is a school's.
struct Placement
{
    QString school;
    bool workstation = false;
};
Placement placementOf(const QString &provenance, int schoolLevel);

// The names the result file's name gives the time of saving: the units digit
// of the hour, the minutes and the seconds as seconds since a multiple of ten
// hours, and the units digit of the day; nothing for another name.
struct SaveTime
{
    int dayUnits = 0;
    int seconds = 0; // 0 to 35 999
};
std::optional<SaveTime> saveTimeOfName(const QString &name);

class QualityCheck
{
public:
    QualityCheck(const Codebook &codebook, const QualityOptions &options);

    // Every file of the run in input order; only respondents are kept.
    void add(const CheckedFile &file);

    QualityResults results(int threads);

private:
    struct Battery
    {
        int firstItem = 0;
        int lastItem = 0;
        std::vector<std::pair<int, int>> elements; // (item, option) of each statement or row
    };
    struct Kept
    {
        QString respondent;
        int fileIndex = 0;
        int folder = 0;
        int code = 0;
        int territory = 0;
        QDate date;
        QString name;
        int saveSeconds = -1; // the time of saving its name gives for its date, -1 none
        int identicalTo = -1; // file index
        bool hasText = false; // a free text given
        int itemsPresent = 0;
        int itemsMissing = 0;
        double straightShare = -1;
        int straightBattery = -1; // a battery answered with one answer throughout
        int straightAnswer = 0;
        int straightAnswered = 0;
    };
    struct Questionnaire
    {
        const CodebookQuestionnaire *codebook = nullptr;
        std::vector<int> compared; // 1-based items compared for near-duplicates
        std::vector<Battery> batteries;
        std::vector<std::unordered_map<quint64, uint16_t>> patterns; // per compared item
        std::vector<uint16_t> codes;
        std::vector<int> members; // indices into m_kept
    };

    Questionnaire &questionnaire(int code);
    void encode(const CheckedFile &file, Questionnaire &q);
    void straightline(const CheckedFile &file, const Questionnaire &q, Kept &kept);

    const Codebook &m_codebook;
    QualityOptions m_options;
    std::map<int, Questionnaire> m_questionnaires;
    std::vector<Kept> m_kept;
    QStringList m_folders;
    QHash<QString, int> m_folderIds;
    QStringList m_folderProvenances; // by folder
    SchoolTree m_schoolTree;         // of the respondents, as the outputs' own
    // Of each folder, once the level of the schools is known: its school's
    // number, -1 outside any school's folder, and whether it is a workstation's.
    std::vector<int> m_folderSchool;
    std::vector<bool> m_folderWorkstation;
    QHash<QString, int> m_schoolIds;
    // Reused from respondent to respondent, not allocated for each.
    std::vector<quint64> m_pattern;
    std::vector<int> m_values, m_counts;
};

template<typename Out>
void putQualityValues(const RespondentQuality *r, Out &out)
{
    if (!r) {
        for (size_t i = 0; i < qualityValueColumns().size(); ++i)
            out.blank();
        return;
    }
    const auto flag = [r, &out](QualityFlag f) { out.number((r->flags & f) ? 1 : 0); };
    const bool near = !r->nearRespondent.isEmpty();
    const auto ifNear = [near, &out](int value) {
        if (near)
            out.number(value);
        else
            out.blank();
    };
    flag(NearDuplicate);
    if (near)
        out.text(r->nearRespondent);
    else
        out.blank();
    ifNear(r->nearMatches);
    ifNear(r->nearCommon);
    flag(Straightline);
    if (r->straightShare >= 0)
        out.number(qRound(r->straightShare * 100));
    else
        out.blank();
    flag(Incomplete);
    out.number(r->itemsPresent);
    flag(WrongTerritory);
    flag(Pace);
}

} // namespace collect
