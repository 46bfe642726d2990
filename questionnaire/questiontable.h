#pragma once

#include "questionitem.h"

#include <QString>

#include <array>
#include <optional>

namespace content {
struct Questionnaire;
}

// The one questionnaire that the respondent is answering: 47 rows, filled by
// the loader that the questionnaire code selects.
class QuestionTable
{
public:
    static constexpr int RowCount = 47;

    // Empties all twenty fields of every row.
    void clear();

    // Clears the table and writes the questionnaire of the code into it.
    // Returns the questionnaire's caption, or nothing for a code without a
    // questionnaire.
    std::optional<QString> load(int questionnaireCode);

    // Clears the table and writes the questionnaire into rows 0 to its last
    // item. Returns its caption.
    QString load(const content::Questionnaire &questionnaire);

    // Row by index; an index outside the table reads as an empty row.
    const QuestionItem &row(int index) const;

    // Index of the last loaded item; kept from the previous load when a code has
    // no questionnaire.
    quint8 lastQuestion() const { return m_lastQuestion; }

private:
    std::array<QuestionItem, RowCount> m_rows;
    quint8 m_lastQuestion = 0;
};
