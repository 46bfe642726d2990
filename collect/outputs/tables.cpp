/*
 * Turns tallied answers to a questionnaire item into Table objects: a corner, column headings,
 * rows of TableValue cells and notes, leaving numbers unformatted. The builders for a single item
 * ask shapeOf which layout fits, then take their cells from counted for ticks and from meanOf for
 * averages. A row's cells follow the order of the columns by position alone, so headings and
 * values must be changed together. The second yearTable gathers groups and years from a Tally and
 * hands them to the first, which lays them out.
 */
#include "outputs/tables.h"

#include "outputs/outputtexts.h"
#include "outputs/widetable.h"

#include <functional>
#include <set>

namespace collect {

namespace {

// A base of 0 marks a plain number that is a share of nothing: hasShares skips such cells. A
// positive base is the number of respondents the count is a share of.
TableValue counted(int count, int base)
{
    TableValue value;
    value.kind = TableValue::Count;
    value.count = count;
    value.base = base;
    return value;
}

// The base here is the number of answers left in the mean, not the respondents to the item, so it
// can be 0 while the item itself was answered. In that case mean is a filler 0.0, and meanBase has
// to be looked at first.
TableValue meanOf(const OptionTally &option, int cannotSay)
{
    const EntryMean mean = entryMean(option, cannotSay);
    TableValue value;
    value.kind = TableValue::Mean;
    value.mean = mean.mean;
    value.meanBase = mean.answers;
    return value;
}

// The options of a choice or check boxes that are categories, «затрудняюсь
// ответить» last among them, and those counted apart.
struct ChoiceOptions
{
    std::vector<const CodebookOption *> categories;
    const CodebookOption *cannotSay = nullptr;
    std::vector<const CodebookOption *> aside;
};

// The result holds pointers into item.options, so item must outlive it and its options must not be
// changed meanwhile.
ChoiceOptions choiceOptions(const CodebookItem &item)
{
    ChoiceOptions options;
    for (const CodebookOption &option : item.options) {
        // The test of why comes first, so an option counted apart stays apart whatever its label
        // says. Of several options whose labels pass isCannotSay, the first takes the cannotSay
        // place and later ones are ordinary categories.
        if (option.why)
            options.aside.push_back(&option);
        else if (!options.cannotSay && isCannotSay(option.label))
            options.cannotSay = &option;
        else
            options.categories.push_back(&option);
    }
    return options;
}

QString meanHeading(const CodebookItem &item)
{
    return item.kind == '4' ? QStringLiteral("Средний ранг") : QStringLiteral("Среднее");
}

// The entries of an item's lists as columns, «затрудняюсь ответить» marked;
// the mean last: of the ratings, or the ranks of a ranking.
std::vector<TableColumn> entryColumns(const CodebookItem &item, const QString &shareSuffix)
{
    std::vector<TableColumn> columns;
    // The number is counted from one, with 0 for no such entry, hence the e + 1 below. With 5
    // entries and cannotSay 5, the column at e = 4 is marked; with 0 none is.
    const int cannotSay = cannotSayEntry(item);
    for (int e = 0; e < item.entries.size(); ++e) {
        const QString heading = oneLine(item.entries.at(e));
        columns.push_back(
            {heading, heading + shareSuffix, e + 1 == cannotSay, TableColumn::Counts});
    }
    columns.push_back({meanHeading(item), QString(), false, TableColumn::Means});
    return columns;
}

// Gives one count per entry and then the mean, the very order entryColumns lays down. The tally
// must hold at least as many entry counts as the item has entries.
std::vector<TableValue> entryValues(const CodebookItem &item, const OptionTally &option, int base)
{
    std::vector<TableValue> values;
    values.reserve(size_t(item.entries.size()) + 1);
    for (int e = 0; e < item.entries.size(); ++e)
        values.push_back(counted(option.entries.at(size_t(e)), base));
    values.push_back(meanOf(option, cannotSayEntry(item)));
    return values;
}

// What the shares are of and what the means leave out, under the table.
QStringList entryNotes(const CodebookItem &item)
{
    QStringList notes;
    if (cannotSayEntry(item) > 0)
        notes += QStringLiteral("Среднее — без ответов «затрудняюсь ответить»: они не точка "
                                "шкалы, но входят в число ответивших и в проценты.");
    return notes;
}

} // namespace

// Bases are what count, so a table whose respondents number zero has no shares even if its columns
// carry share headings. Means and changes are not looked at.
bool Table::hasShares() const
{
    for (const TableRow &row : rows) {
        for (const TableValue &value : row.values) {
            if (value.kind == TableValue::Count && value.base > 0)
                return true;
        }
    }
    return false;
}

// Takes the cannot-say answers out of a ready sum instead of adding the entries up again. With
// counts 2, 1, 0, 0, 3 and cannotSay 5, the sum is 2 + 2 + 15 = 19 over 6 answers; removing 3
// answers worth 15 leaves 4 over 3, a mean of about 1.33.
EntryMean entryMean(const OptionTally &option, int cannotSay)
{
    qint64 sum = option.entrySum;
    int answers = option.entryCount;
    // A number outside the entries means there is nothing to remove, and the check also keeps the
    // index below in range.
    if (cannotSay > 0 && cannotSay <= int(option.entries.size())) {
        const int left = option.entries.at(size_t(cannotSay - 1));
        // Widened before multiplying, so the product is not limited to int.
        sum -= qint64(left) * cannotSay;
        answers -= left;
    }
    // With nobody left the mean is given as 0.0 and answers as 0, which avoids a division by zero
    // and lets callers tell it from a real figure.
    return {answers > 0 ? double(sum) / answers : 0.0, answers};
}

// A comment item gets a table with just its corner, without columns or rows.
Table frequencyTable(const CodebookItem &item, const ItemTally &counts)
{
    Table table;
    table.corner = QStringLiteral("Вариант ответа");
    const int base = counts.respondents;
    switch (shapeOf(item)) {
    case ItemShape::Comment:
        break;
    case ItemShape::Choice:
    case ItemShape::Ticks: {
        table.columns.push_back({QStringLiteral("Число"),
                                 QStringLiteral("% от ответивших на вопрос"), false,
                                 TableColumn::Counts});
        // Rows come out as categories, then cannot-say, then options counted apart, whatever their
        // order in the codebook. Shares are of those who answered the item, so check boxes can add
        // up to more than 100%.
        const ChoiceOptions options = choiceOptions(item);
        for (const CodebookOption *option : options.categories)
            table.rows.push_back({oneLine(option->label),
                                  TableRow::Category,
                                  -1,
                                  {counted(counts.option(option->option).ticked, base)},
                                  QString()});
        if (options.cannotSay) {
            const int said = counts.option(options.cannotSay->option).ticked;
            table.rows.push_back({oneLine(options.cannotSay->label),
                                  TableRow::CannotSay,
                                  -1,
                                  {counted(said, base)},
                                  QString()});
        }
        // Base 0 keeps these numbers out of the shares, and the closing text says what the number
        // counts, as the column heading does not fit it.
        for (const CodebookOption *option : options.aside)
            table.rows.push_back({oneLine(option->label),
                                  TableRow::Aside,
                                  -1,
                                  {counted(counts.option(option->option).ticked, 0)},
                                  QStringLiteral("комментариев к выбору")});
        break;
    }
    case ItemShape::Entries:
        table.columns = entryColumns(item, QStringLiteral(", %"));
        for (const CodebookOption &option : item.options) {
            const OptionTally &count = counts.option(option.option);
            // A list fills a cell for each entry plus the mean, while any other control gives a
            // single cell. Rows of this table can therefore be shorter than its columns, which
            // whoever reads the cells has to allow for.
            if (option.control == CodebookOption::DropDown)
                table.rows.push_back({oneLine(option.label), TableRow::Category, -1,
                                      entryValues(item, count, base), QString()});
            else
                table.rows.push_back({oneLine(option.label),
                                      TableRow::Aside,
                                      -1,
                                      {counted(count.ticked, 0)},
                                      QStringLiteral("отмечено")});
        }
        table.notes = entryNotes(item);
        break;
    }
    return table;
}

// Gives no table for a comment, one for a choice or check boxes, and one per drop-down list for
// entries. Groups become rows and answers columns; the pointers in groups must not be null.
std::vector<Table> crossTables(const CodebookItem &item, const Split &split,
                               const std::vector<std::pair<QString, const ItemTally *>> &groups,
                               const ItemTally &total)
{
    std::vector<Table> tables;
    const auto frame = [&](const QString &title) {
        Table table;
        table.title = title;
        table.corner = splitTitle(split);
        table.baseHeading = QStringLiteral("Ответили на вопрос");
        return table;
    };
    // The same values function serves the groups and the total. The last row is read from total,
    // not added up from the rows above, so it need not equal their sum.
    const auto rowsOf = [&](Table &table, const auto &values) {
        for (const auto &[name, counts] : groups)
            table.rows.push_back(
                {name, TableRow::Category, counts->respondents, values(*counts), QString()});
        table.rows.push_back({QStringLiteral("Всего"), TableRow::Total, total.respondents,
                              values(total), QString()});
    };
    switch (shapeOf(item)) {
    case ItemShape::Comment:
        break;
    case ItemShape::Choice:
    case ItemShape::Ticks: {
        Table table = frame(QString());
        const ChoiceOptions options = choiceOptions(item);
        // One vector drives both the headings and the cells, which keeps them aligned with
        // cannot-say last. Options counted apart get no column here.
        std::vector<const CodebookOption *> columns = options.categories;
        if (options.cannotSay)
            columns.push_back(options.cannotSay);
        for (const CodebookOption *option : columns) {
            const QString heading = oneLine(option->label);
            table.columns.push_back({heading, heading + QStringLiteral(", % строки"),
                                     option == options.cannotSay, TableColumn::Counts});
        }
        rowsOf(table, [&](const ItemTally &counts) {
            std::vector<TableValue> values;
            values.reserve(columns.size());
            // The base is the row's own respondents: 6 ticks in a group of 24 is 25% of that row,
            // however large the other groups are.
            for (const CodebookOption *option : columns)
                values.push_back(counted(counts.option(option->option).ticked, counts.respondents));
            return values;
        });
        tables.push_back(std::move(table));
        break;
    }
    case ItemShape::Entries:
        for (const CodebookOption &option : item.options) {
            // Other controls have no entries to spread over columns, so they get no table.
            if (option.control != CodebookOption::DropDown)
                continue;
            Table table = frame(oneLine(option.label));
            table.columns = entryColumns(item, QStringLiteral(", % строки"));
            rowsOf(table, [&](const ItemTally &counts) {
                return entryValues(item, counts.option(option.option), counts.respondents);
            });
            table.notes = entryNotes(item);
            tables.push_back(std::move(table));
        }
        break;
    }
    return tables;
}

// Expects years in ascending order, since the change is taken between the first and last of them.
Table yearTable(const CodebookItem &item, const Split &split, const std::vector<GroupYears> &groups,
                const std::vector<int> &years)
{
    Table table;
    const ItemShape shape = shapeOf(item);
    // Besides having nothing to show, an empty years would leave the rows below without the first
    // and last values that the change is computed from.
    if (shape == ItemShape::Comment || years.empty())
        return table;
    table.corner = splitTitle(split);
    const bool means = shape == ItemShape::Entries;
    for (int year : years) {
        const QString name = schoolYearText(year);
        table.columns.push_back({means ? meanHeading(item) + QStringLiteral(", ") + name : name,
                                 name + QStringLiteral(", %"), false,
                                 means ? TableColumn::Means : TableColumn::Counts});
    }
    table.columns.push_back({QStringLiteral("Изменение"), QString(), false, TableColumn::Changes});
    // The rows of a group: its categories or its lists, each a figure per year.
    std::vector<std::pair<QString, std::function<TableValue(const ItemTally &)>>> lines;
    const int cannotSay = cannotSayEntry(item);
    if (means) {
        for (const CodebookOption &option : item.options) {
            // The lambda keeps a reference to an element of item.options, not to a temporary, so
            // it stays valid for as long as item does.
            if (option.control == CodebookOption::DropDown)
                lines.emplace_back(oneLine(option.label), [&option, cannotSay](const ItemTally &t) {
                    return meanOf(t.option(option.option), cannotSay);
                });
        }
    } else {
        const ChoiceOptions options = choiceOptions(item);
        std::vector<const CodebookOption *> shown = options.categories;
        if (options.cannotSay)
            shown.push_back(options.cannotSay);
        // The pointer is captured by value and leads into item.options, so the lambdas outlive the
        // local options and shown.
        for (const CodebookOption *option : shown)
            lines.emplace_back(oneLine(option->label), [option](const ItemTally &t) {
                return counted(t.option(option->option).ticked, t.respondents);
            });
    }
    // A difference needs answers in both years; otherwise the cell keeps its default kind, so that
    // a missing year is not taken for a fall to zero. For example, 10 of 40 and then 15 of 50 is a
    // rise of 5 percentage points, and means of 3.2 and 3.6 give 0.4.
    const auto change = [means](const TableValue &first, const TableValue &last) {
        TableValue value;
        value.ofShare = !means;
        const bool known =
            means ? first.meanBase > 0 && last.meanBase > 0 : first.base > 0 && last.base > 0;
        if (known) {
            value.kind = TableValue::Change;
            value.mean = means ? last.mean - first.mean : last.share() - first.share();
        }
        return value;
    };
    for (const GroupYears &group : groups) {
        // A heading row without cells; the lines of the group follow it.
        table.rows.push_back({group.name, TableRow::Group, -1, {}, QString()});
        for (const auto &[label, figure] : lines) {
            TableRow row{label, TableRow::Category, -1, {}, QString()};
            for (int year : years) {
                const auto found = group.years.find(year);
                // A year without a tally still takes up a cell, as otherwise the later years would
                // shift under the wrong headings.
                row.values.push_back(found == group.years.end() ? TableValue{}
                                                                : figure(*found->second));
            }
            // At this point the row holds exactly one value per year, so front and the last index
            // are the first and last years. With a single year both are the same cell, and a known
            // change is 0.
            row.values.push_back(change(row.values.front(), row.values.at(years.size() - 1)));
            table.rows.push_back(std::move(row));
        }
    }
    table.notes += means ? QStringLiteral("Изменение — разность средних последнего и первого "
                                          "учебного года.")
                         : QStringLiteral("Изменение — разность долей последнего и первого "
                                          "учебного года, в процентных пунктах.");
    if (cannotSay > 0 || cannotSayOption(item) > 0)
        table.notes += QStringLiteral("«Затрудняюсь ответить» входит в число ответивших, но не "
                                      "в средние.");
    return table;
}

Table yearTable(const CodebookItem &item, int code, const Tally &tally)
{
    std::vector<GroupYears> groups;
    std::set<int> years;
    // A respondent whose date no school year holds is in no year's column.
    for (const auto &[key, part] : tally.groupYears(code)) {
        // Skipped before the group is added, so a group with no other dates does not appear at
        // all.
        if (key.second == 0)
            continue;
        const QString name = tally.groupName(key.first);
        // A new group starts when the name changes, which relies on groupYears giving the years of
        // one group in a row; scattered ones would make repeated blocks.
        if (groups.empty() || groups.back().name != name)
            groups.push_back({name, {}});
        // Only the address is kept, so the tally behind it must stay in place until the other
        // yearTable has read it.
        groups.back().years[key.second] = &part.item(item.item);
        // The set drops repeats and sorts, which gives the ascending years the other overload
        // relies on, even when groups cover different ones.
        years.insert(key.second);
    }
    GroupYears total{QStringLiteral("Всего"), {}};
    // These years are not added to the set, so a total shows just for years found in some group.
    for (const auto &[year, part] : tally.yearTotals(code)) {
        if (year > 0)
            total.years[year] = &part.item(item.item);
    }
    groups.push_back(total);
    return yearTable(item, tally.split(), groups, std::vector<int>(years.begin(), years.end()));
}

// The keys of byQuestionnaire fix the columns and their order, while its counts are not used. A
// code found in rows but absent there is left out of the cells and of the totals too.
Table countsTable(const QString &corner, const Codebook &codebook,
                  const std::vector<std::pair<QString, std::map<int, int>>> &rows,
                  const std::map<int, int> &byQuestionnaire)
{
    Table table;
    table.corner = corner;
    for (const auto &[code, count] : byQuestionnaire) {
        // A code the codebook does not know still gets its column, headed for instance q7.
        const CodebookQuestionnaire *questionnaire = codebook.questionnaire(code);
        table.columns.push_back(
            {questionnaire ? questionnaireTitle(*questionnaire) : QStringLiteral("q%1").arg(code),
             QString(), false, TableColumn::Counts});
    }
    table.columns.push_back({QStringLiteral("Всего"), QString(), false, TableColumn::Counts});
    std::map<int, int> totals;
    int all = 0;
    for (const auto &[name, counts] : rows) {
        TableRow row{name, TableRow::Category, -1, {}, QString()};
        int sum = 0;
        // Row, column and grand totals grow together. Rows of 3 and 4, then 0 and 5, give row sums
        // 7 and 5, column totals 3 and 9, and 12 overall.
        for (const auto &[code, unused] : byQuestionnaire) {
            const auto found = counts.find(code);
            const int count = found == counts.end() ? 0 : found->second;
            row.values.push_back(counted(count, 0));
            sum += count;
            totals[code] += count;
        }
        row.values.push_back(counted(sum, 0));
        all += sum;
        table.rows.push_back(std::move(row));
    }
    TableRow total{QStringLiteral("Всего"), TableRow::Total, -1, {}, QString()};
    // Indexing the map yields 0 for a code not met yet, so with no rows the total row is still
    // complete.
    for (const auto &[code, unused] : byQuestionnaire)
        total.values.push_back(counted(totals[code], 0));
    total.values.push_back(counted(all, 0));
    table.rows.push_back(std::move(total));
    return table;
}

// The counts have base 0 and the column no share heading, so the table stays free of percentages;
// rows keep the order of fileCounts.
Table filesTable(const Summary &summary)
{
    Table table;
    table.corner = QStringLiteral("Файлы");
    table.columns.push_back({QStringLiteral("Число"), QString(), false, TableColumn::Counts});
    for (const auto &[name, count] : summary.fileCounts())
        table.rows.push_back(
            {QString::fromUtf8(name), TableRow::Category, -1, {counted(count, 0)}, QString()});
    return table;
}

} // namespace collect
