/*
 * Lays out a questionnaire as a wide table with one row per respondent. The constructor fixes the
 * columns: the respondent's own, then the items', then those of data quality; fill() writes a
 * row's cells at the same positions. Between them stand two indexes built by addItem(): m_columnOf
 * leads from an item and option to the columns of its value and its text, and m_ticksOf lists an
 * item's check boxes. The columns point into the questionnaire, which has to outlive the table.
 */
#include "outputs/widetable.h"

#include "model/qualityresults.h"
#include "outputs/outputtexts.h"

namespace collect {

namespace {

constexpr int Options = QuestionItem::OptionCount;

} // namespace

WideTable::WideTable(const CodebookQuestionnaire &questionnaire, const Codebook &codebook)
    : m_questionnaire(&questionnaire)
{
    // The respondent's own columns, in the order that fill() writes them.
    const auto own = [this](const char *name, const QString &label, WideColumn::Type type,
                            WideColumn::Measure measure) {
        WideColumn column;
        column.name = QString::fromLatin1(name);
        column.label = label;
        column.type = type;
        column.measure = measure;
        m_columns.push_back(std::move(column));
    };
    // A column added, removed or moved among these needs the same change in fill(), which counts
    // its way through them; its assertion notices a wrong number of columns, but not a wrong
    // order.
    own("respondent", QStringLiteral("Респондент"), WideColumn::Text, WideColumn::Nominal);
    own("file_id", QStringLiteral("Номер файла"), WideColumn::Number, WideColumn::Scale);
    own("file", QStringLiteral("Файл"), WideColumn::Text, WideColumn::Nominal);
    // fill() steps over as many columns as folderLevels() returns folders, so that has to be
    // FolderLevels. The temporary byte array behind constData() lives until own() has returned.
    for (int level = 1; level <= FolderLevels; ++level)
        own(folderVariable(level).toLatin1().constData(), QStringLiteral("Папка %1").arg(level),
            WideColumn::Text, WideColumn::Nominal);
    m_schoolColumn = int(m_columns.size());
    own("school", QStringLiteral("Школа (папки до её уровня)"), WideColumn::Text,
        WideColumn::Nominal);
    own("date", QStringLiteral("Дата анкетирования"), WideColumn::Date, WideColumn::Scale);
    own("school_year", QStringLiteral("Учебный год"), WideColumn::Text, WideColumn::Nominal);
    own("age_group", QStringLiteral("Возрастная группа"), WideColumn::Number, WideColumn::Nominal);
    // back() is the column just added, so the labels have to follow their own() call directly.
    for (int code : questionnaire.ageGroupCodes)
        m_columns.back().values.emplace_back(code, questionnaire.ageGroupLabel(code));
    own("territory", QStringLiteral("Территория"), WideColumn::Number, WideColumn::Nominal);
    for (int t = 1; t <= codebook.territories().size(); ++t)
        m_columns.back().values.emplace_back(t, codebook.territoryName(t));
    m_respondentColumns = int(m_columns.size());

    // The pair holds the value's column and the free text's; -1 means that there is none. Both
    // indexes must have their full size before addItem() writes into them.
    m_columnOf.assign(size_t(questionnaire.items.size()) * Options, {-1, -1});
    m_ticksOf.resize(questionnaire.items.size());
    for (const CodebookItem &item : questionnaire.items)
        addItem(item);

    m_qualityColumn = int(m_columns.size());
    own("quality_flags", QStringLiteral("Отметки качества данных (правила через пробел)"),
        WideColumn::Text, WideColumn::Nominal);
    // fill() writes the values of qualityValues() in this order, one per column.
    for (const QualityColumn &quality : qualityValueColumns()) {
        own(quality.name.toLatin1().constData(), quality.label,
            quality.text ? WideColumn::Text : WideColumn::Number,
            quality.text ? WideColumn::Nominal : WideColumn::Scale);
    }
}

// A choice gets one column for the whole item, other shapes one per box or list, and a closing
// comment only its text. A choice numbered 5 with options 1 to 3 and a "Почему?" with free text as
// option 4 gives "i5" and a text column: options 1 to 3 lead to "i5", and option 4 leads only to
// the text.
void WideTable::addItem(const CodebookItem &item)
{
    const ItemShape shape = shapeOf(item);
    const auto add = [&](const CodebookOption *option, bool text) {
        WideColumn column;
        column.item = &item;
        column.option = option;
        column.label = variableLabel(item, option, text);
        column.name = !option ? QStringLiteral("i%1").arg(item.item)
                      : text  ? option->textVariable
                              : option->variable;
        m_columns.push_back(std::move(column));
        // An index and not a reference, so that it stays right as further columns are added.
        return int(m_columns.size()) - 1;
    };
    std::pair<int, int> *columnOf = &m_columnOf[size_t(item.item - 1) * Options];
    int choice = -1;
    for (const CodebookOption &option : item.options) {
        std::pair<int, int> &at = columnOf[option.option - 1];
        if (shape == ItemShape::Choice && !option.why) {
            // The first ordinary option creates the shared column with all its labels; those after
            // it only point to it.
            if (choice < 0) {
                choice = add(nullptr, false);
                WideColumn &column = m_columns[size_t(choice)];
                for (const CodebookOption &value : item.options) {
                    if (!value.why)
                        column.values.emplace_back(value.option, oneLine(value.label));
                }
                column.cannotSay = cannotSayOption(item);
            }
            at.first = choice;
        } else if (shape != ItemShape::Comment && !option.why) {
            at.first = add(&option, false);
            WideColumn &column = m_columns[size_t(at.first)];
            if (option.control == CodebookOption::DropDown) {
                column.measure = WideColumn::Ordinal;
                // Labelled from 1, as the answers number their entries and as fill() writes them.
                for (int e = 0; e < item.entries.size(); ++e)
                    column.values.emplace_back(e + 1, oneLine(item.entries.at(e)));
                column.cannotSay = cannotSayEntry(item);
            } else {
                column.values = {{0, QStringLiteral("не отмечен")}, {1, QStringLiteral("отмечен")}};
                // Remembered so that fill() can set the boxes left empty to 0.
                m_ticksOf[size_t(item.item - 1)].push_back(at.first);
            }
        }
        // Apart from the branches above, since an option may have both a value and a text.
        if (option.freeText) {
            at.second = add(&option, true);
            m_columns[size_t(at.second)].type = WideColumn::Text;
        }
    }
}

QStringList WideTable::names() const
{
    QStringList names;
    for (const WideColumn &column : m_columns)
        names += column.name;
    return names;
}

void WideTable::fill(const CheckedFile &respondent, const RespondentQuality *quality,
                     int schoolLevel, std::vector<WideCell> &cells) const
{
    // The caller's vector is reused from row to row; this blanks whatever the previous respondent
    // left in it.
    cells.assign(m_columns.size(), WideCell());
    const auto number = [&cells](int column, qint64 value) {
        cells[size_t(column)].kind = WideCell::Number;
        cells[size_t(column)].number = value;
    };
    const auto text = [&cells](int column, const QString &value) {
        cells[size_t(column)].kind = WideCell::Text;
        cells[size_t(column)].text = value;
    };
    int column = 0;
    text(column++, respondent.respondent);
    number(column++, respondent.index + 1);
    text(column++, respondent.source.path);
    const QStringList folders = folderLevels(respondent.source.provenance);
    for (const QString &folder : folders) {
        // A blank cell still takes up its column; without the step, everything after it would
        // shift to the left. The same holds for the school, the school year and the quality
        // values.
        if (!folder.isEmpty())
            text(column, folder);
        ++column;
    }
    if (const QString school = schoolOf(folders, schoolLevel); !school.isEmpty())
        text(column, school);
    ++column;
    cells[size_t(column)].kind = WideCell::Date;
    cells[size_t(column++)].date = respondent.header.date;
    if (const int year = schoolYearOf(respondent.header.date); year > 0)
        text(column, schoolYearText(year));
    ++column;
    number(column++, respondent.header.ageGroupCode);
    number(column++, respondent.header.territory);
    Q_ASSERT(column == m_respondentColumns);

    // An item answered at all shows its boxes left empty as 0; its lines
    // come together, so the item before is the one just seen.
    const int items = int(m_ticksOf.size());
    // No item has the number 0, so the first answer always sets off the zeroing.
    int zeroed = 0;
    for (const Answer &answer : respondent.answers) {
        if (answer.item < 1 || answer.item > items || answer.option < 1 || answer.option > Options)
            continue;
        // With boxes 1 to 3 and ticks on 1 and 3, the first line sets all three to 0 and then box
        // 1 to 1, and the second sets box 3: 1, 0, 1. An item without any line stays blank, which
        // tells "not answered" from "not ticked". Only blank cells are zeroed, so a tick survives
        // if the item's lines come back after another item's.
        if (answer.item != zeroed) {
            for (int tick : m_ticksOf[size_t(answer.item - 1)]) {
                if (cells[size_t(tick)].kind == WideCell::Blank)
                    number(tick, 0);
            }
            zeroed = answer.item;
        }
        const auto [value, typed] =
            m_columnOf[size_t(answer.item - 1) * Options + size_t(answer.option - 1)];
        if (value >= 0) {
            // A column without an option is the one shared by a choice, and its value is the
            // option's number.
            if (!m_columns[size_t(value)].option) {
                // Of two choices on a single-choice item (a warning of its
                // check) the first stays; the long table keeps both.
                if (cells[size_t(value)].kind == WideCell::Blank)
                    number(value, answer.option);
            } else {
                // A drop-down list stores the entry's number; for a check box any line, a free
                // text too, means 1.
                number(value, answer.kind == Answer::Entry ? answer.entry : 1);
            }
        }
        if (typed >= 0 && answer.kind == Answer::Text)
            text(typed, answer.value);
    }

    // The count starts again from the stored position, since the items' columns were filled by
    // index.
    column = m_qualityColumn;
    // A respondent without a quality record has no flags, and the cell stays blank.
    const QString flags = qualityFlagsText(quality ? quality->flags : 0);
    if (!flags.isEmpty())
        text(column, flags);
    ++column;
    for (const QVariant &value : qualityValues(quality)) {
        // The value's own type decides the cell's kind, so it has to agree with the type that the
        // constructor gave the column; a null leaves the cell blank.
        if (value.typeId() == QMetaType::QString)
            text(column, value.toString());
        else if (!value.isNull())
            number(column, value.toLongLong());
        ++column;
    }
    Q_ASSERT(column == int(m_columns.size()));
}

} // namespace collect
