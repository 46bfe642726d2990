#include "outputs/tally.h"

namespace collect {

QuestionnaireTally::QuestionnaireTally(const CodebookQuestionnaire &questionnaire)
{
    items.resize(questionnaire.items.size());
    for (const CodebookItem &item : questionnaire.items) {
        ItemTally &tally = items[item.item - 1];
        tally.options.resize(QuestionItem::OptionCount);
        for (OptionTally &option : tally.options)
            option.entries.assign(item.entries.size(), 0);
    }
}

void QuestionnaireTally::add(const CheckedFile &file)
{
    ++respondents;
    // Lines out of order keep the respondent; each item still counts them once.
    std::vector<bool> counted(items.size(), false);
    for (const Answer &answer : file.answers) {
        if (answer.item < 1 || answer.item > int(items.size()) || answer.option < 1
            || answer.option > QuestionItem::OptionCount)
            continue;
        ItemTally &item = items[answer.item - 1];
        if (!counted[size_t(answer.item - 1)]) {
            ++item.respondents;
            counted[size_t(answer.item - 1)] = true;
        }
        OptionTally &option = item.options[answer.option - 1];
        if (answer.kind == Answer::Entry) {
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

Tally::Tally(const Codebook &codebook, bool byTerritory)
    : m_codebook(codebook),
      m_byTerritory(byTerritory)
{}

void Tally::add(const CheckedFile &file)
{
    if (!file.isRespondent())
        return;
    const int code = file.header.questionnaireCode;
    const CodebookQuestionnaire *questionnaire = m_codebook.questionnaire(code);
    if (!questionnaire)
        return;
    m_total.try_emplace(code, *questionnaire).first->second.add(file);
    if (m_byTerritory)
        m_byTerritoryTally[code]
            .try_emplace(file.header.territory, *questionnaire)
            .first->second.add(file);
}

const QuestionnaireTally *Tally::questionnaire(int code) const
{
    const auto found = m_total.find(code);
    return found == m_total.end() ? nullptr : &found->second;
}

const std::map<int, QuestionnaireTally> &Tally::territories(int code) const
{
    static const std::map<int, QuestionnaireTally> none;
    const auto found = m_byTerritoryTally.find(code);
    return found == m_byTerritoryTally.end() ? none : found->second;
}

} // namespace collect
