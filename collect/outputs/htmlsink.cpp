// report.html: one page that needs nothing beyond itself (its security
// policy forbids every fetch): the summary, then per questionnaire every item
// with its chart as inline SVG, and the free texts as escaped text. Numbers
// follow Russian conventions.

#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/qualityreport.h"
#include "outputs/tally.h"
#include "outputs/terminal.h"
#include "outputs/widetable.h"
#include "outputs/writeerror.h"

#include <QLocale>
#include <QSaveFile>

#include <map>

namespace collect {

namespace {

constexpr int BarWidth = 260;
constexpr int BarHeight = 14;

// Colours of a scale's entries, from the first entry on.
const char *const Palette[] = {"#2f6db5", "#5d9bd5", "#9cc3e6", "#f2c14e", "#e8873a", "#c9513f",
                               "#9b9b9b", "#6aa84f", "#8e7cc3", "#76a5af", "#c27ba0", "#b45f06",
                               "#45818e", "#a64d79", "#3d85c6", "#674ea7"};

const char *const Style = R"(
body{font-family:"Liberation Sans",Arial,sans-serif;font-size:14px;color:#222;margin:24px auto;max-width:1100px;padding:0 16px}
h1{font-size:24px}h2{font-size:20px;margin-top:40px;border-bottom:2px solid #2f6db5}
h3{font-size:15px;margin:24px 0 4px}h4{font-size:14px;margin:12px 0 4px;color:#444}
p.base{color:#555;margin:2px 0 6px}
table{border-collapse:collapse;margin:6px 0}
th,td{border:1px solid #ccc;padding:3px 6px;vertical-align:top}
th{background:#dde7f3;text-align:left}
td.n{text-align:right;white-space:nowrap}
table.bars td{border:none;padding:2px 6px}
table.bars td.label{max-width:420px}
svg.bar{display:block}
.legend span{display:inline-block;margin-right:12px}
.legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:middle}
ul.comments{max-height:none;padding-left:20px}
ul.comments li{white-space:pre-wrap;margin:2px 0}
ul.comments .where{color:#777}
details{margin:6px 0 0 12px}
@media print{h2{page-break-before:always}details{display:block}}
)";

class Html
{
public:
    Html &operator<<(const char *text)
    {
        m_bytes += text;
        return *this;
    }
    Html &operator<<(const QString &text)
    {
        m_bytes += text.toUtf8();
        return *this;
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The comments of one item as the report lists them: equal texts (blanks
// around them and letter case aside) as one line with their count, each cut
// to a length that reads at a glance, with the respondent who wrote it
// first. Memory is bounded: beyond MaxGroups other texts are only counted.
class CommentGroups
{
public:
    static constexpr int ShownChars = 400;
    static constexpr int MaxGroups = 300;

    struct Group
    {
        QString text; // cut to ShownChars
        bool cut = false;
        int count = 0;
        int order = 0;
        QString respondent;
        QString territory;
    };

    void add(const QString &respondent, const QString &territory, const QString &value)
    {
        ++m_total;
        const QString trimmed = value.trimmed();
        const size_t key = qHash(trimmed.toCaseFolded());
        const auto found = m_groups.find(key);
        if (found != m_groups.end()) {
            ++found->second.count;
            return;
        }
        if (int(m_groups.size()) >= MaxGroups) {
            ++m_notShown;
            return;
        }
        Group group;
        group.cut = trimmed.size() > ShownChars;
        if (group.cut) {
            // At the last blank before the limit, where there is one.
            int end = int(trimmed.lastIndexOf(QLatin1Char(' '), ShownChars));
            if (end < ShownChars / 2)
                end = ShownChars;
            group.text = trimmed.left(end).trimmed();
        } else {
            group.text = trimmed;
        }
        group.count = 1;
        group.order = int(m_groups.size());
        group.respondent = respondent;
        group.territory = territory;
        m_groups.emplace(key, std::move(group));
    }

    // The most frequent first, then in the order they came.
    std::vector<const Group *> byCount() const
    {
        std::vector<const Group *> groups;
        for (const auto &[key, group] : m_groups)
            groups.push_back(&group);
        std::sort(groups.begin(), groups.end(), [](const Group *a, const Group *b) {
            return a->count != b->count ? a->count > b->count : a->order < b->order;
        });
        return groups;
    }

    int total() const { return m_total; }
    int notShown() const { return m_notShown; }

private:
    std::map<size_t, Group> m_groups;
    int m_total = 0;
    int m_notShown = 0;
};

class HtmlSink : public Sink
{
public:
    explicit HtmlSink(const OutputOptions &options)
        : m_path(options.directory.filePath(ReportFileName)),
          m_options(options),
          m_locale(QLocale::Russian)
    {}

    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
        m_tally = std::make_unique<Tally>(codebook, m_options.split, m_options.schoolLevel);
        const QString error = probeWritable(m_path);
        return error.isEmpty() || fail(error);
    }

    bool add(const CheckedFile &file) override
    {
        m_tally->add(file);
        if (!file.isRespondent())
            return true;
        for (const Answer &answer : file.answers) {
            if (answer.kind == Answer::Text)
                m_comments[{file.header.questionnaireCode, answer.item}]
                    .add(file.respondent, m_codebook->territoryName(file.header.territory),
                         answer.value);
        }
        return true;
    }

    // Quality: the section «Качество данных», and with --exclude the tallies
    // of the respondents kept.
    bool addQuality(const QualityResults &quality) override
    {
        m_quality = qualityReportSection(quality, *m_codebook);
        m_keptTally = quality.keptTally;
        return true;
    }

    bool finish(const Summary &summary) override
    {
        const QString title = surveyTitle(m_options.region, *m_tally);
        Html html;
        html << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                "style-src 'unsafe-inline'\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                "<title>"
             << htmlText(title) << "</title>\n<style>" << Style << "</style>\n</head>\n<body>\n<h1>"
             << htmlText(title) << "</h1>\n<p class=\"period\">Период анкетирования: "
             << htmlText(surveyPeriod(summary.earliest, summary.latest))
             << ". Дата сводки: " << QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
             << ".</p>\n";
        writeSummary(html, summary);
        html << QString::fromUtf8(m_quality);
        for (const auto &[code, tally] : shownTally().questionnaires())
            writeQuestionnaire(html, *m_codebook->questionnaire(code), tally);
        html << "</body>\n</html>\n";

        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(cannotWrite(m_path, fileErrorReason(file)));
        file.write(html.bytes());
        if (!file.commit())
            return fail(cannotWrite(m_path, fileErrorReason(file)));
        return true;
    }

private:
    const Tally &shownTally() const { return m_keptTally ? *m_keptTally : *m_tally; }
    QString number(int value) const { return m_locale.toString(value); }
    static QString percent(double fraction) { return percentText(fraction); }

    // One row of a table of respondents by questionnaire: its title, a count
    // under each questionnaire of the run and the row's total.
    void writeCountsRow(Html &html, const QString &title, const std::map<int, int> &counts,
                        const std::map<int, int> &byCode) const
    {
        html << "<tr><td>" << htmlText(title) << "</td>";
        int total = 0;
        for (const auto &[code, all] : byCode) {
            const auto found = counts.find(code);
            const int count = found == counts.end() ? 0 : found->second;
            total += count;
            html << "<td class=\"n\">" << number(count) << "</td>";
        }
        html << "<td class=\"n\"><b>" << number(total) << "</b></td></tr>\n";
    }

    void writeSummary(Html &html, const Summary &summary) const
    {
        const std::map<int, std::map<int, int>> byTerritory = summary.respondentsByTerritory();
        const std::map<int, int> byCode = summary.respondentsByQuestionnaire();
        html << "<h2 id=\"summary\">Сводка</h2>\n<h3>Респонденты по территориям и анкетам</h3>\n"
                "<table class=\"summary\">\n<tr><th>Территория</th>";
        for (const auto &[code, count] : byCode) {
            const CodebookQuestionnaire *questionnaire = m_codebook->questionnaire(code);
            html << "<th>"
                 << htmlText(questionnaire ? questionnaireTitle(*questionnaire)
                                          : QStringLiteral("q%1").arg(code))
                 << "</th>";
        }
        html << "<th>Всего</th></tr>\n";
        for (const auto &[territory, counts] : byTerritory)
            writeCountsRow(html, territoryTitle(*m_codebook, territory), counts, byCode);
        html << "<tr><th>Всего</th>";
        for (const auto &[code, count] : byCode)
            html << "<td class=\"n\"><b>" << number(count) << "</b></td>";
        html << "<td class=\"n\"><b>" << number(summary.respondentCount()) << "</b></td></tr>\n"
             << "</table>\n<h3>Файлы</h3>\n<table class=\"files\">\n";
        for (const auto &[name, count] : summary.fileCounts())
            html << "<tr><td>" << name << "</td><td class=\"n\">" << number(count)
                 << "</td></tr>\n";
        html << "</table>\n<h3>" << htmlText(schoolsTitle(m_options.schoolLevel))
             << "</h3>\n<table class=\"schools\">\n<tr><th>Школа</th>";
        for (const auto &[code, count] : byCode)
            html << "<th>q" << QString::number(code) << "</th>";
        html << "<th>Всего</th></tr>\n";
        for (const auto &[school, counts] : m_tally->schools())
            writeCountsRow(html, school.isEmpty() ? QStringLiteral("(без папки)") : school, counts,
                           byCode);
        html << "</table>\n<h3>Анкеты</h3>\n<ul>\n";
        for (const auto &[code, tally] : shownTally().questionnaires())
            html << "<li><a href=\"#q" << QString::number(code) << "\">"
                 << htmlText(questionnaireTitle(*m_codebook->questionnaire(code)))
                 << "</a>: " << number(tally.respondents) << "</li>\n";
        html << "</ul>\n";
    }

    void writeQuestionnaire(Html &html, const CodebookQuestionnaire &questionnaire,
                            const QuestionnaireTally &tally) const
    {
        html << "<section id=\"q" << QString::number(questionnaire.code) << "\">\n<h2>"
             << htmlText(questionnaireTitle(questionnaire))
             << "</h2>\n<p class=\"base\">Респондентов: " << number(tally.respondents)
             << ". Проценты — от ответивших на вопрос; у вопроса с несколькими ответами их "
                "сумма больше 100&nbsp;%.</p>\n";
        const std::map<GroupKey, QuestionnaireTally> &groups =
            shownTally().groups(questionnaire.code);
        for (const CodebookItem &item : questionnaire.items) {
            html << "<div class=\"item\" id=\"q" << QString::number(questionnaire.code) << "-"
                 << QString::number(item.item) << "\">\n<h3>" << htmlText(itemName(item))
                 << "</h3>\n";
            if (!item.label.isEmpty())
                html << "<p>" << htmlText(oneLine(item.wording)) << "</p>\n";
            writeChart(html, item, tally.item(item.item));
            if (!groups.empty())
                writeCrossTable(html, item, groups, tally.item(item.item));
            const auto comments = m_comments.find({questionnaire.code, item.item});
            if (comments != m_comments.end())
                writeComments(html, comments->second);
            html << "</div>\n";
        }
        html << "</section>\n";
    }

    void writeChart(Html &html, const CodebookItem &item, const ItemTally &counts) const
    {
        html << "<p class=\"base\">Ответили на вопрос: " << number(counts.respondents) << "</p>\n";
        switch (shapeOf(item)) {
        case ItemShape::Comment:
            break;
        case ItemShape::Choice:
        case ItemShape::Ticks:
            writeBars(html, item, counts);
            break;
        case ItemShape::Entries:
            if (item.kind == '4')
                writeRanking(html, item, counts);
            else
                writeMatrix(html, item, counts);
            break;
        }
    }

    // Groups by answers: counts and row percentages, or a list item's mean
    // entries, with the region's total as the last row.
    void writeCrossTable(Html &html, const CodebookItem &item,
                         const std::map<GroupKey, QuestionnaireTally> &groups,
                         const ItemTally &total) const
    {
        const CrossTable table = crossTable(item);
        if (table.columns.empty())
            return;
        html << "<table class=\"cross\">\n<caption>" << htmlText(crossTableCaption(m_options.split))
             << "</caption>\n<tr><th>" << htmlText(splitTitle(m_options.split))
             << "</th><th>Ответили на вопрос</th>";
        for (const CrossColumn &column : table.columns)
            html << "<th>" << htmlText(column.heading) << "</th>";
        html << "</tr>\n";
        const auto line = [&](const QString &name, const ItemTally &counts, bool bold) {
            html << (bold ? "<tr class=\"total\"><th>" : "<tr><td>") << htmlText(name)
                 << (bold ? "</th>" : "</td>") << "<td class=\"n\">" << number(counts.respondents)
                 << "</td>";
            for (const CrossColumn &column : table.columns) {
                const double value = column.value(counts);
                html << "<td class=\"n\">";
                if (!table.percentages)
                    html << (counts.option(column.option).entryCount > 0
                                 ? m_locale.toString(value, 'f', 2)
                                 : QStringLiteral("—"));
                else
                    html << number(int(value)) << " ("
                         << percent(share(int(value), counts.respondents)) << ")";
                html << "</td>";
            }
            html << "</tr>\n";
        };
        for (const auto &[key, part] : groups)
            line(m_tally->groupName(key), part.item(item.item), false);
        line(QStringLiteral("Всего"), total, true);
        html << "</table>\n";
    }

    void writeComments(Html &html, const CommentGroups &comments) const
    {
        html << "<p class=\"base\">Комментарии (" << number(comments.total())
             << "; одинаковые объединены, длинные сокращены — целиком они в листе «Комментарии» "
                "results.xlsx, в answers.csv и results.sqlite):</p>\n<ul class=\"comments\">\n";
        for (const CommentGroups::Group *group : comments.byCount()) {
            html << "<li>" << htmlText(group->text);
            if (group->cut)
                html << "…";
            html << " <span class=\"where\">(";
            if (group->count > 1)
                html << "×" << number(group->count) << "; первый — ";
            html << htmlText(group->territory) << ", респондент " << htmlText(group->respondent)
                 << ")</span></li>\n";
        }
        html << "</ul>\n";
        if (comments.notShown() > 0)
            html << "<p class=\"base\">Ещё " << number(comments.notShown())
                 << " комментариев с другими текстами здесь не показаны.</p>\n";
    }

    QString bar(double fraction, const char *colour = Palette[0]) const
    {
        const int width = qRound(std::clamp(fraction, 0.0, 1.0) * BarWidth);
        return QStringLiteral("<svg class=\"bar\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                              "role=\"img\"><rect width=\"%1\" height=\"%2\" fill=\"#eef2f7\"/>"
                              "<rect width=\"%3\" height=\"%2\" fill=\"%4\"/></svg>")
            .arg(BarWidth)
            .arg(BarHeight)
            .arg(width)
            .arg(QLatin1String(colour));
    }

    void writeBars(Html &html, const CodebookItem &item, const ItemTally &counts) const
    {
        html << "<table class=\"bars\">\n<tr><th>Вариант ответа</th><th></th><th>Число</th>"
                "<th>% от ответивших на вопрос</th></tr>\n";
        for (const CodebookOption &option : item.options) {
            const int ticked = counts.option(option.option).ticked;
            if (option.why) {
                // A comment on the choice: its count, not a bar of its own.
                html << "<tr><td class=\"label\">" << htmlText(oneLine(option.label))
                     << "</td><td colspan=\"3\">комментариев к выбору: " << number(ticked)
                     << "</td></tr>\n";
                continue;
            }
            const double fraction = share(ticked, counts.respondents);
            html << "<tr><td class=\"label\">" << htmlText(oneLine(option.label)) << "</td><td>"
                 << bar(fraction) << "</td><td class=\"n\">" << number(ticked)
                 << "</td><td class=\"n\">" << percent(fraction) << "</td></tr>\n";
        }
        html << "</table>\n";
    }

    void writeRanking(Html &html, const CodebookItem &item, const ItemTally &counts) const
    {
        html << "<table class=\"bars\">\n<tr><th>Вариант</th><th>Средний ранг</th>"
                "<th colspan=\"2\">На первом месте (% от ответивших на вопрос)</th></tr>\n";
        for (const CodebookOption &option : item.options) {
            const OptionTally &count = counts.option(option.option);
            html << "<tr><td class=\"label\">" << htmlText(oneLine(option.label)) << "</td>";
            if (option.control != CodebookOption::DropDown) {
                html << "<td colspan=\"3\">отмечено: " << number(count.ticked) << "</td></tr>\n";
                continue;
            }
            const int first = count.entries.empty() ? 0 : count.entries[0];
            const double fraction = share(first, counts.respondents);
            html << "<td class=\"n\">"
                 << (count.entryCount > 0 ? m_locale.toString(count.meanEntry(), 'f', 2)
                                          : QStringLiteral("—"))
                 << "</td><td>" << bar(fraction) << "</td><td class=\"n\">" << number(first) << " ("
                 << percent(fraction) << ")</td></tr>\n";
        }
        html << "</table>\n";
    }

    void writeMatrix(Html &html, const CodebookItem &item, const ItemTally &counts) const
    {
        const int entries = int(item.entries.size());
        html << "<div class=\"legend\">";
        for (int e = 0; e < entries; ++e)
            html << "<span><i style=\"background:" << Palette[e % 16] << "\"></i>"
                 << htmlText(item.entries.at(e)) << "</span>";
        html << "</div>\n<table class=\"bars\">\n";
        for (const CodebookOption &option : item.options) {
            const OptionTally &count = counts.option(option.option);
            html << "<tr><td class=\"label\">" << htmlText(oneLine(option.label)) << "</td><td>";
            if (option.control != CodebookOption::DropDown) {
                html << "отмечено: " << number(count.ticked) << "</td></tr>\n";
                continue;
            }
            html << QStringLiteral("<svg class=\"bar\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 "
                                   "%2\" role=\"img\"><rect width=\"%1\" height=\"%2\" "
                                   "fill=\"#eef2f7\"/>")
                        .arg(BarWidth)
                        .arg(BarHeight);
            double x = 0;
            for (int e = 0; e < entries; ++e) {
                const double width = share(count.entries[e], counts.respondents) * BarWidth;
                if (width > 0)
                    html << QStringLiteral("<rect x=\"%1\" width=\"%2\" height=\"%3\" fill=\"%4\">"
                                           "<title>%5: %6</title></rect>")
                                .arg(x, 0, 'f', 1)
                                .arg(width, 0, 'f', 1)
                                .arg(BarHeight)
                                .arg(QLatin1String(Palette[e % 16]), htmlText(item.entries.at(e)),
                                     number(count.entries[e]));
                x += width;
            }
            html << "</svg></td></tr>\n";
        }
        html << "</table>\n<table class=\"matrix\">\n<tr><th>Вариант (число и % от ответивших "
                "на вопрос)</th>";
        for (int e = 0; e < entries; ++e)
            html << "<th>" << htmlText(item.entries.at(e)) << "</th>";
        html << "</tr>\n";
        for (const CodebookOption &option : item.options) {
            if (option.control != CodebookOption::DropDown)
                continue;
            const OptionTally &count = counts.option(option.option);
            html << "<tr><td>" << htmlText(oneLine(option.label)) << "</td>";
            for (int e = 0; e < entries; ++e)
                html << "<td class=\"n\">" << number(count.entries[e]) << " ("
                     << percent(share(count.entries[e], counts.respondents)) << ")</td>";
            html << "</tr>\n";
        }
        html << "</table>\n";
    }

    QString m_path;
    OutputOptions m_options;
    QLocale m_locale;
    const Codebook *m_codebook = nullptr;
    std::unique_ptr<Tally> m_tally;
    std::shared_ptr<const Tally> m_keptTally; // without the respondents --exclude leaves out
    QByteArray m_quality;
    std::map<std::pair<int, int>, CommentGroups> m_comments; // by (code, item)
};

} // namespace

std::unique_ptr<Sink> createHtmlSink(const OutputOptions &options)
{
    return std::make_unique<HtmlSink>(options);
}

} // namespace collect
