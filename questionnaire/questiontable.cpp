/*
 * Maps a questionnaire code to the function that builds its content and copies that content into a
 * fixed table of rows. Every load empties the table first, then fills it from row 0, and reads
 * outside the table give an empty row.
 */
#include "questiontable.h"

#include "content/questionnaires.h"

namespace {

using Loader = content::Questionnaire (*)();

// Questionnaire code to its content, codes 10 to 36 in order.
constexpr int FirstCode = 10;
// The position is the code minus FirstCode, so code 19 takes slot 9, Anketa19. A gap or swap here
// would load the wrong questionnaire for the codes after it.
constexpr Loader Loaders[] = {
    content::Anketa10, content::Anketa11, content::Anketa12, content::Anketa13, content::Anketa14,
    content::Anketa15, content::Anketa16, content::Anketa17, content::Anketa18, content::Anketa19,
    content::Anketa20, content::Anketa21, content::Anketa22, content::Anketa23, content::Anketa24,
    content::Anketa25, content::Anketa26, content::Anketa27, content::Anketa28, content::Anketa29,
    content::Anketa30, content::Anketa31, content::Anketa32, content::Anketa33, content::Anketa34,
    content::Anketa35, content::Anketa36,
};

Loader loaderFor(int code)
{
    const int slot = code - FirstCode;
    // Code 9 gives slot -1 and code 37 gives slot 27, one past the 27 loaders; both end as a null
    // loader.
    if (slot < 0 || slot >= int(std::size(Loaders)))
        return nullptr;
    return Loaders[slot];
}

} // namespace

void QuestionTable::clear()
{
    m_rows.fill(QuestionItem());
}

std::optional<QString> QuestionTable::load(int questionnaireCode)
{
    const Loader loader = loaderFor(questionnaireCode);
    if (!loader) {
        clear();
        return std::nullopt;
    }
    return load(loader());
}

QString QuestionTable::load(const content::Questionnaire &questionnaire)
{
    // Without this, a shorter questionnaire would leave items of the previous one behind its last
    // row.
    clear();
    // Strictly fewer items than rows, so at least one empty row follows the last item.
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
    // Static, so the returned reference stays valid after the call.
    static const QuestionItem emptyRow;
    if (index < 0 || index >= RowCount)
        return emptyRow;
    return m_rows[index];
}
