#pragma once

// The tables of the report and the workbook, each built once from the tally:
// which rows are categories and which are counted apart, which column holds
// «затрудняюсь ответить», what every share is a share of and what a mean
// leaves out. The outputs only lay them out, so that the same table says the
// same in both.

#include "model/codebook.h"
#include "outputs/tally.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace collect {

// One figure of a table: a count with its share of a base, a mean, or the
// change of a share or a mean from the first school year to the last.
struct TableValue
{
    enum Kind { Empty, Count, Mean, Change };
    Kind kind = Empty;
    int count = 0;
    int base = 0;         // of the count's share; 0 shows no share
    double mean = 0;      // a Mean, or a Change: of the share (a fraction) or of the mean
    int meanBase = 0;     // the answers the mean is of; 0: no mean (shown as a dash)
    bool ofShare = false; // a Change of a share, in percentage points

    double share() const { return collect::share(count, base); }
};

struct TableColumn
{
    QString heading;      // of its counts, or of its means
    QString shareHeading; // of its shares where the workbook gives them a column of their own
    // «затрудняюсь ответить»: counted and in the base, shown after the
    // categories and left out of the mean beside them.
    bool cannotSay = false;
    enum Figure { Counts, Means, Changes };
    Figure figure = Counts; // what its values are
};

struct TableRow
{
    enum Role {
        Category, // a category of the item, or a group of respondents
        CannotSay, // «затрудняюсь ответить» among the options: in the base, shown apart
        Aside, // counted apart, not a category: a "Почему?", a list item's free-text row
        Total, // the region's total, or a table's last row
        Group, // a heading over the rows that follow, without figures
    };
    QString label;
    Role role = Category;
    int base = -1;                  // the row's respondents, for a table with a base column
    std::vector<TableValue> values; // one per column; an Aside row holds one count
    QString aside; // what an Aside row counts: "комментариев к выбору"
};

struct Table
{
    QString title; // above the table, empty for none
    QString corner; // heading of the rows' labels: "Вариант ответа", "Территория"
    QString baseHeading; // heading of the rows' bases, empty for no such column
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
    QStringList notes; // below: the base and what the means leave out

    bool hasShares() const;
};

// The mean entry of a list without «затрудняюсь ответить» (entry cannotSay,
// 0 for none), and how many answers it is of.
struct EntryMean
{
    double mean = 0;
    int answers = 0;
};
EntryMean entryMean(const OptionTally &option, int cannotSay);

// An item's frequencies: for a choice or check boxes a row per category, for
// a matrix or a ranking a row per list with a column per entry and the mean.
// Empty columns for a closing comment.
Table frequencyTable(const CodebookItem &item, const ItemTally &counts);

// The groups of a split by the answers of an item, the region's total last:
// for a choice or check boxes one table; for a matrix or a ranking one per
// list, its entries by group and the mean. None for a closing comment.
std::vector<Table> crossTables(const CodebookItem &item, const Split &split,
                               const std::vector<std::pair<QString, const ItemTally *>> &groups,
                               const ItemTally &total);

// The groups of a split school year by school year: per group its
// categories' shares (or its lists' means) in each year side by side and the
// change from the first year to the last; the region's total last. None
// for a closing comment.
struct GroupYears
{
    QString name;
    std::map<int, const ItemTally *> years; // by schoolYearOf
};
Table yearTable(const CodebookItem &item, const Split &split, const std::vector<GroupYears> &groups,
                const std::vector<int> &years);
// The same from a tally split by year (split.byYear), for the item of the questionnaire.
Table yearTable(const CodebookItem &item, int code, const Tally &tally);

// Respondents by rows (territories, schools) and questionnaires, with totals.
Table countsTable(const QString &corner, const Codebook &codebook,
                  const std::vector<std::pair<QString, std::map<int, int>>> &rows,
                  const std::map<int, int> &byQuestionnaire);

// The files by status, as the summaries list them.
Table filesTable(const Summary &summary);

} // namespace collect
