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
#include "model/qualityresults.h"
#include "model/sink.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace collect {

struct QualityOptions
{
    int secondsPerItem = 3; // the least time in which anyone reads and answers an item
    quint8 exclude = 0;     // flags whose respondents stay out of the tallies
    // The tallies without them are split as the outputs' own.
    Split split;
    // --school-level, 0 for the level the respondents' folders give (SchoolTree).
    int schoolLevel = 0;
};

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

} // namespace collect
