#pragma once

// What the data-quality checks found, for every output: the flags of each
// respondent, the findings that name them, and the counts by questionnaire
// and folder.

#include "model/rules.h"

#include <QString>
#include <QVariant>

#include <array>
#include <map>
#include <memory>
#include <optional>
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

// The outcome of the near-duplicate test of one questionnaire
// (checks/nearduplicates.h).
struct MatchTest
{
    enum Outcome {
        Tested,
        TooFewRespondents, // fewer than the strata need
        NoVariation,       // every respondent answers every item alike
    };
    Outcome outcome = Tested;
    int strata = 0;
    int leftOut = 0; // respondents left out of the second count
    // Per respondent: N·p, exact below the budget and at least this much at
    // or above it; -1 where there is no match to test or it agrees on half
    // its items or fewer.
    std::vector<double> expected;

    bool flags(int respondent) const
    {
        const double e = expected[size_t(respondent)];
        return e >= 0 && e < budget;
    }
    // Fewer than one flag in ten surveys of honest respondents, as far as
    // the strata tell how they answer.
    static constexpr double budget = 0.1;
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
    int fewestTested = 0; // the respondents the test needs at the least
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
