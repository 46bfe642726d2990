#pragma once

// The frequencies of every item, counted once from the respondents and read
// by the workbook and the report alike, so that their numbers agree.

#include "checks/checkedfile.h"
#include "outputs/codebook.h"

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
    int respondents = 0;              // who gave the item at least one answer line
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
};

// A tally per questionnaire, and optionally per questionnaire and territory.
class Tally
{
public:
    Tally(const Codebook &codebook, bool byTerritory);

    void add(const CheckedFile &file); // respondents only; others are ignored

    const std::map<int, QuestionnaireTally> &questionnaires() const { return m_total; }
    const QuestionnaireTally *questionnaire(int code) const;
    // Territories with respondents of the questionnaire, each with its tally;
    // empty unless split by territory.
    const std::map<int, QuestionnaireTally> &territories(int code) const;

private:
    const Codebook &m_codebook;
    bool m_byTerritory;
    std::map<int, QuestionnaireTally> m_total;
    std::map<int, std::map<int, QuestionnaireTally>> m_byTerritoryTally;
};

// Share of a base, as a fraction; 0 for an empty base.
inline double share(int count, int base)
{
    return base > 0 ? double(count) / base : 0.0;
}

} // namespace collect
