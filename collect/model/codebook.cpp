/*
 * Builds a lookup of questionnaires, their items and options, with the variable name under which
 * each answer is stored. Codebook::load walks the registry, turns each table row into an item with
 * itemOf, then makes a second pass that sets lead-ins and calls nameVariables, which relies on
 * shapeOf. The lookups then search or index what load built, and give nullptr or an empty string
 * for a number they do not know.
 */
#include "model/codebook.h"

#include "questionnaire/answertexts.h"
#include "questionnaire/presentation.h"
#include "questionnaire/registry.h"
#include "setup/setupcodes.h"

namespace collect {

namespace {

// The item's text is its label, two carriage returns, then the wording.
std::pair<QString, QString> labelAndWording(const QString &text)
{
    const QString separator = QStringLiteral("\r\r");
    const qsizetype at = text.indexOf(separator);
    // Without a separator the whole text is the wording and the label stays empty. Only the first
    // separator splits: "A\r\rB\r\rC" gives "A" and "B\r\rC".
    if (at < 0)
        return {QString(), text};
    return {text.left(at), text.mid(at + separator.size())};
}

CodebookItem itemOf(const QuestionItem &row, int n)
{
    CodebookItem item;
    item.item = n;
    item.kind = row.kind.isEmpty() ? 0 : row.kind.front().toLatin1();
    std::tie(item.label, item.wording) = labelAndWording(row.text);
    item.comment = row.comment;
    // Entries stay empty for check boxes; shapeOf tells drop-down items by this.
    if (!answertexts::usesCheckBoxes(row.choices))
        item.entries = answertexts::dropDownEntries(row.choices);
    for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
        const RowPresentation shown = presentRow(row, k);
        // Hidden options are left out but the others keep their numbers, so the list may have gaps
        // and an option's position is not its number.
        if (shown.control == RowPresentation::Hidden)
            continue;
        CodebookOption option;
        option.option = k;
        option.text = row.option(k);
        option.label = shown.label;
        option.control = shown.control == RowPresentation::DropDown ? CodebookOption::DropDown
                                                                    : CodebookOption::CheckBox;
        option.freeText = answertexts::isFreeText(option.text);
        option.why = item.kind == '1' && answertexts::isWhyOption(option.text);
        item.options += option;
    }
    return item;
}

// Sets each option's variable and text variable by the item's shape.
void nameVariables(CodebookItem &item)
{
    // For item 3, option 2, a Choice gives "i3", shared by its options, while Ticks and Entries
    // give "i3_2"; free text adds "i3_2_text". A why option or a Comment has no variable but its
    // text one, which is empty if the option takes no free text.
    const ItemShape shape = shapeOf(item);
    for (CodebookOption &option : item.options) {
        const QString base = QStringLiteral("i%1_%2").arg(item.item).arg(option.option);
        option.textVariable = option.freeText ? base + QStringLiteral("_text") : QString();
        if (option.why || shape == ItemShape::Comment)
            option.variable = option.textVariable;
        else if (shape == ItemShape::Choice)
            option.variable = QStringLiteral("i%1").arg(item.item);
        else
            option.variable = base;
    }
}

} // namespace

ItemShape shapeOf(const CodebookItem &item)
{
    // Entries are tested before the kind, so an item of kind '1' with a drop-down list is Entries,
    // not Choice.
    if (!item.entries.isEmpty())
        return ItemShape::Entries;
    if (item.kind == '1')
        return ItemShape::Choice;
    if (item.kind == '7')
        return ItemShape::Comment;
    return ItemShape::Ticks;
}

const CodebookOption *CodebookItem::option(int n) const
{
    for (const CodebookOption &candidate : options) {
        if (candidate.option == n)
            return &candidate;
    }
    return nullptr;
}

const CodebookItem *CodebookQuestionnaire::item(int n) const
{
    // Indexing works because load adds every row in order, numbered from 1.
    return n >= 1 && n <= items.size() ? &items[n - 1] : nullptr;
}

QString CodebookQuestionnaire::ageGroupLabel(int ageGroupCode) const
{
    for (const setup::AgeGroup &group : setup::ageGroups(code)) {
        if (group.code != ageGroupCode)
            continue;
        // A negative age or kindergarten means that the group has none; it must not reach at() as
        // an index.
        if (group.age < 0)
            return QStringLiteral("возраст не указывается");
        QString label = setup::ageOptions(code).at(group.age);
        if (group.kindergarten >= 0)
            label +=
                QStringLiteral(", д/сад: ") + setup::kindergartenAnswers().at(group.kindergarten);
        return label;
    }
    return QString();
}

Codebook Codebook::load()
{
    Codebook codebook;
    codebook.m_territories = setup::territories();
    for (const registry::Questionnaire &row : registry::questionnaires()) {
        if (!row.opens())
            continue;
        const int code = row.code;
        CodebookQuestionnaire questionnaire;
        questionnaire.code = code;
        // The table must be loaded before lastQuestion and row are asked of it; lastQuestion is an
        // index, hence the inclusive loop below.
        questionnaire.caption = questionnaire.table.load(row.content());
        questionnaire.survey = QString::fromUtf8(row.survey);
        questionnaire.category = registry::categories().at(int(row.category));
        for (int index = 0; index <= questionnaire.table.lastQuestion(); ++index)
            questionnaire.items += itemOf(questionnaire.table.row(index), index + 1);
        // The two parts of a pair differ by the stance that the first line
        // of their hints names.
        for (int n = 0; n < questionnaire.items.size(); ++n) {
            CodebookItem &item = questionnaire.items[n];
            // Kind '5' marks the second part of a pair, and the first is known only by the item
            // after it, so this pass waits until all items exist.
            const bool firstPart =
                n + 1 < questionnaire.items.size() && questionnaire.items.at(n + 1).kind == '5';
            if (item.kind == '5' || firstPart)
                item.leadIn = item.comment.section(QLatin1Char('\r'), 0, 0).trimmed();
            nameVariables(item);
        }
        for (const setup::AgeGroup &group : setup::ageGroups(code))
            questionnaire.ageGroupCodes += group.code;
        codebook.m_questionnaires.emplace(code, std::move(questionnaire));
    }
    return codebook;
}

const CodebookQuestionnaire *Codebook::questionnaire(int code) const
{
    // The pointer leads into the codebook's own map, so it must not outlive the codebook.
    const auto found = m_questionnaires.find(code);
    return found == m_questionnaires.end() ? nullptr : &found->second;
}

QString Codebook::territoryName(int territory) const
{
    // Territories count from 1: 1 reads position 0, and 0, a header's default, gives an empty
    // name.
    return territory >= 1 && territory <= m_territories.size() ? m_territories.at(territory - 1)
                                                               : QString();
}

} // namespace collect
