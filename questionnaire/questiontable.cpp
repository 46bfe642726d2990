/*
 * Copies a questionnaire's content into a fixed table of rows, which the screen and the checks
 * then read by index. Loading by code looks the questionnaire up first and hands its content to
 * the other overload.
 */
#include "questiontable.h"

#include "registry.h"

void QuestionTable::clear()
{
    m_rows.fill(QuestionItem());
}

std::optional<QString> QuestionTable::load(int questionnaireCode)
{
    const registry::Questionnaire *questionnaire = registry::find(questionnaireCode);
    if (!questionnaire) {
        clear();
        return std::nullopt;
    }
    return load(questionnaire->content());
}

QString QuestionTable::load(const content::Questionnaire &questionnaire)
{
    // Without this, a shorter questionnaire would keep rows and options of the longer one before
    // it.
    clear();
    // At least one item keeps index - 1 below from going negative.
    Q_ASSERT(!questionnaire.items.empty() && questionnaire.items.size() < RowCount);
    int index = 0;
    for (const content::Item &item : questionnaire.items) {
        QuestionItem &row = m_rows[index];
        row.kind = QString(QLatin1Char(item.kind));
        row.text = item.label + QStringLiteral("\r\r") + item.wording;
        row.comment = item.comment;
        row.choices = item.choices;
        Q_ASSERT(item.options.size() <= QuestionItem::OptionCount);
        std::copy(item.options.begin(), item.options.end(), row.options.begin());
        ++index;
    }
    m_lastQuestion = quint8(index - 1);
    return questionnaire.caption;
}

const QuestionItem &QuestionTable::row(int index) const
{
    // Static, so the returned reference outlives the call.
    static const QuestionItem emptyRow;
    if (index < 0 || index >= RowCount)
        return emptyRow;
    return m_rows[index];
}
