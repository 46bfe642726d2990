/*
 * Holds what the program knows of each rule in one constant table: its code, severity, title and
 * whether it marks an unanswered item. The table is indexed by the rule's own number, so its order
 * has to be that of the enumeration, which is checked while compiling. A finding takes its
 * severity from here, and codes and titles are turned into QStrings once and then handed out by
 * reference. To add a rule, add its enumerator and its row at the same place.
 */
#include "model/rules.h"

#include <algorithm>
#include <array>

namespace collect {

namespace {

// Count has to stay the last enumerator, since its value serves as the number of rules.
constexpr size_t RuleCount = size_t(Rule::Count);

// Short names for the rows below, where the severity is the third field.
constexpr Finding::Severity Note = Finding::Note, Warning = Finding::Warning,
                            Error = Finding::Error;
// Gives the bare true in a row a meaning. The two rows that carry it, item.unanswered and
// item.pair_unanswered, are what missingItems() counts.
constexpr bool MakesIncomplete = true;

// A row per rule, in the order of the enumeration.
constexpr std::array<RuleInfo, RuleCount> Rules{{
    {Rule::InputUnreadable, "input.unreadable", Error, false, "Файл или архив не читается"},
    {Rule::InputWithoutResults, "input.without_results", Warning, false,
     "Нет ни одного файла результатов"},
    {Rule::FileEmpty, "file.empty", Error, false, "Пустой файл"},
    {Rule::FileTooLarge, "file.too_large", Error, false, "Файл больше 16 МиБ"},
    {Rule::FileTruncated, "file.truncated", Error, false, "Файл обрывается"},
    {Rule::FileTooManyLines, "file.too_many_lines", Error, false,
     "Строк больше, чем в любой анкете"},
    {Rule::FileTrailingBlank, "file.trailing_blank", Warning, false,
     "Пустые строки или пробелы в конце"},
    {Rule::FileMoreFindings, "file.more_findings", Warning, false, "Ещё замечания к файлу"},
    {Rule::EncodingUtf16, "encoding.utf16", Error, false, "Кодировка UTF-16"},
    {Rule::EncodingBinary, "encoding.binary", Error, false, "Нулевые байты"},
    {Rule::EncodingInvalid, "encoding.invalid", Error, false, "Байты не своей кодировки"},
    {Rule::EncodingUtf8, "encoding.utf8", Warning, false, "Кодировка UTF-8"},
    {Rule::EncodingBom, "encoding.bom", Warning, false, "Метка порядка байтов"},
    {Rule::LineCr, "line.cr", Error, false, "Одиночный CR внутри строки"},
    {Rule::LineEndsLf, "lineends.lf", Warning, false, "Строки кончаются LF"},
    {Rule::HeaderShort, "header.short", Error, false, "Неполный заголовок"},
    {Rule::HeaderDate, "header.date", Error, false, "Неверная дата"},
    {Rule::HeaderCode, "header.code", Error, false, "Неверный код анкеты"},
    {Rule::HeaderAgeGroup, "header.agegroup", Error, false, "Неверный код возрастной группы"},
    {Rule::HeaderTerritory, "header.territory", Error, false, "Неверный номер территории"},
    {Rule::HeaderSchoolYear, "header.school_year", Note, false,
     "Дата вне учебных лет анкетирования"},
    {Rule::AnswerFields, "answer.fields", Error, false, "Строка не из трёх полей"},
    {Rule::AnswerItem, "answer.item", Error, false, "Вопроса нет в анкете"},
    {Rule::AnswerOption, "answer.option", Error, false, "Варианта нет у вопроса"},
    {Rule::AnswerValue, "answer.value", Error, false, "Значение не из допустимых"},
    {Rule::AnswerDoubled, "answer.doubled", Warning, false, "Второй ответ на тот же вариант"},
    {Rule::LinesOrder, "lines.order", Warning, false, "Строки не по порядку"},
    {Rule::ItemUnanswered, "item.unanswered", Warning, MakesIncomplete, "Нет ответа на вопрос"},
    {Rule::ItemPairUnanswered, "item.pair_unanswered", Warning, MakesIncomplete,
     "Нет ответа ни на одну часть пары а/б"},
    {Rule::ItemEveryList, "item.every_list", Warning, false, "Не во всех списках выбран ответ"},
    {Rule::ItemRepeatedRank, "item.repeated_rank", Warning, false, "Повтор рейтинга"},
    {Rule::ItemExclusive, "item.exclusive", Warning, false, "Взаимоисключающие ответы"},
    {Rule::ItemMoreThanThree, "item.more_than_three", Warning, false,
     "Больше трёх вариантов ответа"},
    {Rule::ItemSingleChoice, "item.single_choice", Warning, false,
     "Больше одного варианта там, где ответ один"},
    {Rule::FileCopy, "file.copy", Note, false, "Копия файла"},
    {Rule::FileCutCopy, "file.cut_copy", Note, false, "Раньше найдена оборванная копия файла"},
    {Rule::FileIdentical, "file.identical", Note, false, "Те же ответы, что в другом файле"},
    {Rule::QualityNearDuplicate, "quality.near_duplicate", Note, false,
     "Почти копия другой анкеты"},
    {Rule::QualityStraightline, "quality.straightline", Note, false,
     "Один ответ на весь блок утверждений, вместе с другими отметками"},
    {Rule::QualityIncomplete, "quality.incomplete", Note, false, "Анкета не заполнена до конца"},
    {Rule::QualityTerritory, "quality.territory", Note, false, "Территория не та, что у школы"},
    {Rule::QualityPace, "quality.pace", Note, false,
     "Сохранена чаще, чем успевает одно рабочее место"},
    {Rule::OutputCut, "output.cut", Note, false, "Текст ответа обрезан"},
}};

// A rule without its row leaves a row empty or out of its place; a code
// given twice would make two rules one in every output.
constexpr bool wellFormed()
{
    for (size_t n = 0; n < RuleCount; ++n) {
        // An array with too few rows is filled up with empty ones, whose code is empty, so a
        // forgotten row fails here. Two rows swapped fail on the first comparison.
        if (Rules[n].rule != Rule(n) || Rules[n].code.empty() || Rules[n].title.empty())
            return false;
        // Comparing with the earlier rows alone covers each pair once. The cost is paid by the
        // compiler, not at run time.
        for (size_t other = 0; other < n; ++other) {
            if (Rules[other].code == Rules[n].code)
                return false;
        }
    }
    return true;
}
// ruleInfo() relies on this when it uses a rule as an index: a misplaced row would otherwise give
// findings another rule's severity and text.
static_assert(wellFormed(), "every rule has its row, in order, with a code of its own");

// Converts one text of each row, picked by the function passed in, and keeps the order of the
// rows, so the result can be indexed by rule as well.
template<typename Text>
std::array<QString, RuleCount> texts(Text text)
{
    std::array<QString, RuleCount> made;
    for (size_t n = 0; n < RuleCount; ++n) {
        const std::string_view utf8 = text(Rules[n]);
        // The titles are Cyrillic, so the bytes have to be read as UTF-8. The size is passed
        // because a string_view does not promise a closing zero.
        made[n] = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return made;
}

} // namespace

// The caller names the rule and the severity follows from its row, so findings of one rule start
// out with the same severity. In the brackets, line, rule and text are the parameters, not the
// members they set.
Finding::Finding(int line, Rule rule, QString text)
    : line(line),
      rule(rule),
      severity(ruleInfo(rule).severity),
      text(std::move(text))
{}

const RuleInfo &ruleInfo(Rule rule)
{
    // Rule::Count is a value of the type but has no row. The assertion catches it in debug builds;
    // in a release build it compiles to nothing, and the index below is unchecked.
    Q_ASSERT(size_t(rule) < RuleCount);
    return Rules[size_t(rule)];
}

const QString &ruleCode(Rule rule)
{
    // Built on the first call, which C++ guards against threads arriving together. Later calls
    // return a reference to the same string, with no conversion or allocation.
    static const std::array<QString, RuleCount> codes =
        texts([](const RuleInfo &info) { return info.code; });
    // Going through ruleInfo() brings in its range assertion; the rule read back is the one asked
    // for, as the table is in order.
    return codes[size_t(ruleInfo(rule).rule)];
}

const QString &ruleTitle(Rule rule)
{
    static const std::array<QString, RuleCount> titles =
        texts([](const RuleInfo &info) { return info.title; });
    return titles[size_t(ruleInfo(rule).rule)];
}

int missingItems(const CheckedFile &file)
{
    // Counts findings, not questions: two item.unanswered and one item.pair_unanswered give 3,
    // though the pair has two parts. Warnings without the mark, such as item.every_list, add
    // nothing.
    return int(std::count_if(file.findings.cbegin(), file.findings.cend(),
                             [](const Finding &f) { return ruleInfo(f.rule).incomplete; }));
}

} // namespace collect
