#include "outputs/tally.h"

#include <QDir>
#include <QFileInfo>

#include "outputs/outputtexts.h"
#include "outputs/widetable.h"

namespace collect {

QuestionnaireTally::QuestionnaireTally(const CodebookQuestionnaire &questionnaire)
    : m_why(questionnaire.items.size() * QuestionItem::OptionCount, false)
{
    items.resize(questionnaire.items.size());
    for (const CodebookItem &item : questionnaire.items) {
        ItemTally &tally = items[item.item - 1];
        tally.options.resize(QuestionItem::OptionCount);
        for (OptionTally &option : tally.options)
            option.entries.assign(item.entries.size(), 0);
        for (const CodebookOption &option : item.options)
            m_why[size_t(item.item - 1) * QuestionItem::OptionCount + size_t(option.option - 1)] =
                option.why;
    }
}

void QuestionnaireTally::add(const CheckedFile &file)
{
    ++respondents;
    // Lines out of order keep the respondent; each item still counts them once.
    std::vector<bool> counted(items.size(), false);
    for (const Answer &answer : file.answers) {
        if (answer.item < 1 || answer.item > int(items.size()) || answer.option < 1
            || answer.option > QuestionItem::OptionCount)
            continue;
        ItemTally &item = items[answer.item - 1];
        const bool why =
            m_why[size_t(answer.item - 1) * QuestionItem::OptionCount + size_t(answer.option - 1)];
        if (!why && !counted[size_t(answer.item - 1)]) {
            ++item.respondents;
            counted[size_t(answer.item - 1)] = true;
        }
        OptionTally &option = item.options[answer.option - 1];
        if (answer.kind == Answer::Entry) {
            if (answer.entry >= 1 && answer.entry <= int(option.entries.size())) {
                ++option.entries[answer.entry - 1];
                option.entrySum += answer.entry;
                ++option.entryCount;
            }
        } else {
            ++option.ticked;
        }
    }
}

Tally::Tally(const Codebook &codebook, const Split &split, int schoolLevel)
    : m_codebook(codebook),
      m_split(split),
      m_schoolLevel(schoolLevel)
{}

void Tally::add(const CheckedFile &file)
{
    if (!file.isRespondent())
        return;
    const int code = file.header.questionnaireCode;
    const CodebookQuestionnaire *questionnaire = m_codebook.questionnaire(code);
    if (!questionnaire)
        return;
    m_total.try_emplace(code, *questionnaire).first->second.add(file);
    const QStringList folders = folderLevels(file.source.provenance);
    if (m_split.by != Split::None) {
        const GroupKey key = m_split.by == Split::Territory
                                 ? GroupKey{file.header.territory, QString()}
                                 : GroupKey{0, folders.value(m_split.level - 1)};
        m_groups[code].try_emplace(key, *questionnaire).first->second.add(file);
    }
    ++m_schools[schoolOf(folders, m_schoolLevel)][code];
    // The input is the path before the folders below it and the name.
    const Source &source = file.source;
    const QString input =
        source.path.left(source.path.size() - source.name.size()
                         - (source.provenance.isEmpty() ? 0 : source.provenance.size() + 1));
    if (m_input.isNull()) {
        m_input = input;
        // "." and "in/" name the folder they stand for.
        m_topFolder = QFileInfo(QDir::cleanPath(QFileInfo(input).absoluteFilePath())).fileName();
    } else if (input != m_input) {
        m_severalInputs = true;
    }
}

const QuestionnaireTally *Tally::questionnaire(int code) const
{
    const auto found = m_total.find(code);
    return found == m_total.end() ? nullptr : &found->second;
}

const std::map<GroupKey, QuestionnaireTally> &Tally::groups(int code) const
{
    static const std::map<GroupKey, QuestionnaireTally> none;
    const auto found = m_groups.find(code);
    return found == m_groups.end() ? none : found->second;
}

QString Tally::groupName(const GroupKey &key) const
{
    if (m_split.by == Split::Territory)
        return territoryTitle(m_codebook, key.first);
    return key.second.isEmpty() ? QStringLiteral("(без папки)") : key.second;
}

QString schoolOf(const QStringList &folders, int level)
{
    int depth = 0; // folders in use
    while (depth < folders.size() && !folders.at(depth).isEmpty())
        ++depth;
    const int at = level > 0 ? std::min(level, depth) : std::max(depth - 1, 1);
    return folders.mid(0, std::min(at, depth)).join(QStringLiteral(" / "));
}

QString splitTitle(const Split &split)
{
    return split.by == Split::Territory ? QStringLiteral("Территория")
                                        : QStringLiteral("Папка %1").arg(split.level);
}

QString surveyTitle(const QString &region, const Tally &tally)
{
    const QString name = region.isEmpty() ? tally.topFolder() : region;
    return name.isEmpty() ? QStringLiteral("Результаты анкетирования")
                          : QStringLiteral("Результаты анкетирования: %1").arg(name);
}

QStringList schoolYears(const QDate &earliest, const QDate &latest)
{
    QStringList years;
    if (!earliest.isValid())
        return years;
    // A school year begins on the first of September.
    const auto yearOf = [](const QDate &date) {
        return date.month() >= 9 ? date.year() : date.year() - 1;
    };
    for (int year = yearOf(earliest); year <= yearOf(latest); ++year)
        years += QStringLiteral("%1/%2").arg(year).arg(year + 1);
    return years;
}

QString surveyPeriod(const QDate &earliest, const QDate &latest)
{
    if (!earliest.isValid())
        return QStringLiteral("нет анкет");
    const QString format = QStringLiteral("dd.MM.yyyy");
    QString period = earliest.toString(format) + QStringLiteral(" — ") + latest.toString(format);
    const QStringList years = schoolYears(earliest, latest);
    if (years.size() > 1)
        period += QStringLiteral(", анкеты %1 учебных лет: %2")
                      .arg(years.size())
                      .arg(years.join(QStringLiteral(", ")));
    return period;
}

QString schoolsTitle(int schoolLevel)
{
    return schoolLevel > 0 ? QStringLiteral("Респонденты по школам (папка %1)").arg(schoolLevel)
                           : QStringLiteral("Респонденты по школам (папка над папкой с файлами)");
}

QString crossTableCaption(const Split &split)
{
    return (split.by == Split::Territory ? QStringLiteral("по территориям")
                                         : QStringLiteral("по папкам уровня %1").arg(split.level))
           + QStringLiteral(": ответившие на вопрос, число и % строки; у оценок и рангов — "
                            "среднее");
}

} // namespace collect
