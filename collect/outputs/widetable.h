#pragma once

// The rule of a wide table, written once for the wide CSV, the workbook's data
// sheets and the .sav: one row per respondent, the respondent's own columns
// first, then the variables of the questionnaire's items, then the
// respondent's data-quality flags (known only once every respondent is, so
// they end the row), and what each cell holds.
//
// What an item gives, by its shape:
//   single choice (kind 1)   one variable iN, the number of the option chosen,
//                            its values labelled with the option texts; each
//                            free-text option (a "Почему?" among them) adds
//                            its text iN_K_text beside it
//   several choices          one variable iN_K per option: 1 ticked, 0 not
//   (kinds 2, 5, 6, 8)       ticked on an answered item, blank when the item
//                            has no answer at all; iN_K_text for a free text
//   matrix, ranking          one variable iN_K per row: the entry chosen (the
//   (kinds 3, 4)             rating, the rank); a free-text row is a tick and
//                            its text
//   closing comment (kind 7) its text iN_K_text alone
//
// The respondent's own: respondent, file_id, file, folder_1 … folder_4,
// school, date, school_year, age_group, territory.

#include "model/checkedfile.h"
#include "model/codebook.h"
#include "model/schools.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace collect {

struct RespondentQuality;

struct WideCell
{
    enum Kind { Blank, Number, Text, Date };
    Kind kind = Blank;
    qint64 number = 0;
    QString text;
    QDate date;
};

struct WideColumn
{
    enum Type { Number, Text, Date };
    enum Measure { Scale, Nominal, Ordinal };

    QString name;  // the variable's name, alike in every output
    QString label; // tells it apart from every other variable of the questionnaire
    Type type = Number;
    Measure measure = Nominal;
    std::vector<std::pair<int, QString>> values; // value labels, in order
    int cannotSay = 0; // the value of «затрудняюсь ответить», user-missing in the .sav; 0 none
    const CodebookItem *item = nullptr;     // null for a respondent's own column
    const CodebookOption *option = nullptr; // null for the variable of a single choice
};

class WideTable
{
public:
    WideTable(const CodebookQuestionnaire &questionnaire, const Codebook &codebook);

    const CodebookQuestionnaire &questionnaire() const { return *m_questionnaire; }
    const std::vector<WideColumn> &columns() const { return m_columns; }
    QStringList names() const;

    // The first of the quality columns, which end the row.
    int qualityColumn() const { return m_qualityColumn; }
    // The school's column, known only at the level decided once every
    // respondent is (SchoolTree).
    int schoolColumn() const { return m_schoolColumn; }

    // One cell per column for the respondent, its school at the level and
    // its quality flags (none when null); cells is reused from row to row.
    void fill(const CheckedFile &respondent, const RespondentQuality *quality, int schoolLevel,
              std::vector<WideCell> &cells) const;

private:
    void addItem(const CodebookItem &item);

    const CodebookQuestionnaire *m_questionnaire;
    std::vector<WideColumn> m_columns;
    int m_respondentColumns = 0;
    int m_qualityColumn = 0;
    int m_schoolColumn = 0;
    // Per (item, option): the column of its number (tick, entry, choice) and of its text.
    std::vector<std::pair<int, int>> m_columnOf;
    std::vector<std::vector<int>> m_ticksOf; // per item: columns that an answered item sets to 0
};

} // namespace collect
