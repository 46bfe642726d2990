#pragma once

// Every questionnaire the setup screen can open, read from the program's own
// question tables once, with the names that the outputs give its answers.

#include "questionnaire/questiontable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace collect {

struct CodebookOption
{
    enum Control { CheckBox, DropDown };

    int option = 0; // 1 to 16
    QString text;   // as the question table holds it ("Текст|другое")
    QString label;  // as the screen shows it ("другое")
    Control control = CheckBox;
    bool freeText = false;
    bool why = false; // "Почему?" beside a single choice: a comment on it, not a category
    // The wide table's variable that holds the option's answer (see
    // widetable.h): "i9_5" for a tick or an entry, "i1" for an option of a
    // single choice, the text variable for an option known by its text alone.
    QString variable;
    QString textVariable; // "i9_5_text" for a free-text option, else empty
};

struct CodebookItem
{
    int item = 0;    // 1-based
    char kind = 0;   // '1'..'8'
    QString label;   // "Вопрос 9а.", empty for the closing comment
    QString wording; // the question
    QString comment; // the hint
    QString leadIn; // of either part of an а/б pair: "- такое взаимодействие не нужно, так как:"
    QStringList entries; // of the drop-down lists, empty for a check-box item
    QList<CodebookOption> options;

    const CodebookOption *option(int n) const;
};

struct CodebookQuestionnaire
{
    int code = 0;
    QString caption;  // "Социальный опыт 6кл Родитель"
    QString survey;   // "Социальный опыт 6 класс"
    QString category; // "Родитель"
    QList<CodebookItem> items;
    QList<int> ageGroupCodes; // those the setup screen can write for it
    QuestionTable table;      // as the question screen loads it

    const CodebookItem *item(int n) const;
    // "12 лет", "7 лет, посещал д/сад: Да"; empty for a code it does not allow.
    QString ageGroupLabel(int ageGroupCode) const;
};

// What the outputs make of an item (widetable.h): one choice, ticks, entries
// of drop-down lists, or the closing comment's text alone.
enum class ItemShape { Choice, Ticks, Entries, Comment };
ItemShape shapeOf(const CodebookItem &item);

class Codebook
{
public:
    // Loads every questionnaire that the setup screen can open.
    static Codebook load();

    const std::map<int, CodebookQuestionnaire> &questionnaires() const { return m_questionnaires; }
    const CodebookQuestionnaire *questionnaire(int code) const;
    const QStringList &territories() const { return m_territories; } // position 0 is territory 1

    // "" where the territory is out of range.
    QString territoryName(int territory) const;

private:
    std::map<int, CodebookQuestionnaire> m_questionnaires;
    QStringList m_territories;
};

} // namespace collect
