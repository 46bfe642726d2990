// report.html: one page that needs nothing beyond itself (its security
// policy forbids every fetch): the summary, then per questionnaire every item
// with its chart as inline SVG, and the free texts as escaped text. Numbers
// follow Russian conventions.

#include "outputs/outputs.h"
#include "outputs/outputtexts.h"
#include "outputs/qualityreport.h"
#include "outputs/tables.h"
#include "outputs/tally.h"
#include "outputs/terminal.h"
#include "outputs/textlimits.h"
#include "outputs/widetable.h"
#include "outputs/writeerror.h"

#include <QLocale>
#include <QSaveFile>

#include <map>

namespace collect {

namespace {

// A bar's full length, in pixels on the screen and in units of its viewBox; a share of 1 fills all
// 260. In print the style stretches the bar to its cell, which preserveAspectRatio="none" allows
// without changing its height.
constexpr int BarWidth = 260;
constexpr int BarHeight = 14;

// Colours of a scale's entries, from the first entry on.
const char *const Palette[] = {"#2f6db5", "#5d9bd5", "#9cc3e6", "#f2c14e", "#e8873a", "#c9513f",
                               "#9b9b9b", "#6aa84f", "#8e7cc3", "#76a5af", "#c27ba0", "#b45f06",
                               "#45818e", "#a64d79", "#3d85c6", "#674ea7"};

// «затрудняюсь ответить»: an answer, not a point of the scale.
const char *const CannotSayColour = "#b7b7b7";

// On paper: A4, the title and the summary on the first page, each
// questionnaire from a page of its own; no table wider than the page (its
// columns share the width, long words wrap), no heading at the foot of a
// page away from what it heads, a table's heading row repeated on each page.
const char *const Style = R"(
body{font-family:"Liberation Sans",Arial,sans-serif;font-size:14px;color:#222;margin:24px auto;max-width:1100px;padding:0 16px}
h1{font-size:24px}h2{font-size:20px;margin-top:40px;border-bottom:2px solid #2f6db5}
h3{font-size:15px;margin:24px 0 4px}h4{font-size:14px;margin:12px 0 4px;color:#444}
p.base,p.note,p.cross{color:#555;margin:2px 0 6px}
table{border-collapse:collapse;margin:6px 0}
caption{text-align:left;font-weight:bold;padding:4px 0}
th,td{border:1px solid #ccc;padding:3px 6px;vertical-align:top}
th{background:#dde7f3;text-align:left}
td.n{text-align:right;white-space:nowrap}
tr.cannot-say td,th.cannot-say{color:#666;font-style:italic}
tr.group th{background:#eef2f7}
table.bars td{border:none;padding:2px 6px}
table.bars td.label{max-width:420px}
svg.bar{display:block}
.legend span{display:inline-block;margin-right:12px}
.legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:middle}
ul.comments{max-height:none;padding-left:20px}
ul.comments li{white-space:pre-wrap;margin:2px 0}
ul.comments .where{color:#777}
details{margin:6px 0 0 12px}
@page{size:A4;margin:14mm 12mm}
@media print{
body{margin:0;max-width:none;padding:0;font-size:11px}
section,#quality{break-before:page}
h1,h2,h3,h4,caption,p.wording,p.base,p.cross,.legend{break-after:avoid}
div.item{break-inside:avoid}
thead{display:table-header-group}
tr,li{break-inside:avoid}
table{width:100%;table-layout:fixed}
table.cross thead th:first-child,table.matrix thead th:first-child,table.years thead th:first-child{width:24%}
th,td{overflow-wrap:break-word;padding:2px 3px}
td.n{white-space:normal}
table.bars td.label{max-width:none;width:45%}
svg.bar{width:100%}
table.files,table.quality-flags{width:auto;table-layout:auto}
details{display:block}
}
)";

// The page as it grows, in UTF-8. Neither operator escapes anything, so text that comes from data
// or the codebook has to pass through htmlText before it gets here.
class Html
{
public:
    // Bytes are taken as they stand: a literal must already be UTF-8.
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
    // ShownChars counts UTF-16 units, as QString does, and not bytes. MaxGroups limits the
    // different texts kept for one item, not the comments counted.
    static constexpr int ShownChars = 400;
    static constexpr int MaxGroups = 300;

    struct Group
    {
        QString text; // cut to ShownChars
        bool cut = false;
        int count = 0;
        // How many groups there were before this one: 0 for the first. It is unique within the
        // item, so it settles every tie in byCount.
        int order = 0;
        // Respondent and territory are those of the first comment of the group; later ones only
        // raise the count.
        QString respondent;
        QString territory;
    };

    void add(const QString &respondent, const QString &territory, const QString &value)
    {
        ++m_total;
        const QString trimmed = value.trimmed();
        // The key is made from the whole text before it is cut, so two long comments that differ
        // only after the cut are not joined for their common beginning. " Да " and "да" give the
        // same key.
        const size_t key = qHash(trimmed.toCaseFolded());
        const auto found = m_groups.find(key);
        if (found != m_groups.end()) {
            ++found->second.count;
            return;
        }
        // Checked after the lookup, so a text that already has a group is still counted when the
        // limit is reached. A new text is dropped here each time it comes: three equal ones add 3
        // to m_notShown.
        if (int(m_groups.size()) >= MaxGroups) {
            ++m_notShown;
            return;
        }
        Group group;
        group.cut = trimmed.size() > ShownChars;
        if (group.cut) {
            // At the last blank before the limit, where there is one.
            int end = int(trimmed.lastIndexOf(QLatin1Char(' '), ShownChars));
            // A blank in the first half would cut away too much, and with no blank at all
            // lastIndexOf gives -1; both cases cut at 400 instead. A last blank at 390 leaves 390
            // characters, one at 150 is ignored.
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
        // The pointers lead into m_groups and hold as long as this object does. Adding more
        // comments does not move the groups, but it may make the order out of date.
        std::vector<const Group *> groups;
        // The map runs in the order of the hashes, which means nothing to a reader; the sort below
        // gives the order shown.
        for (const auto &[key, group] : m_groups)
            groups.push_back(&group);
        std::sort(groups.begin(), groups.end(), [](const Group *a, const Group *b) {
            return a->count != b->count ? a->count > b->count : a->order < b->order;
        });
        return groups;
    }

    // Every comment added, the repeats and those not shown included.
    int total() const { return m_total; }
    int notShown() const { return m_notShown; }

private:
    std::map<size_t, Group> m_groups;
    int m_total = 0;
    int m_notShown = 0;
};

// Collects while the files pass and writes only at the end. begin comes first, as it makes the
// tally that the other steps use; add fills the tally and the comments; addQuality, if it is
// called, leaves its section ready; finish puts the page together and saves it. The codebook is
// borrowed from begin and must outlive the last call.
class HtmlSink : public Sink
{
public:
    // The locale is fixed to Russian, so the figures do not depend on the settings of the machine.
    explicit HtmlSink(const OutputOptions &options)
        : m_path(options.directory.filePath(ReportFileName)),
          m_options(options),
          m_locale(QLocale::Russian)
    {}

    bool begin(const Codebook &codebook) override
    {
        m_codebook = &codebook;
        m_tally = std::make_unique<Tally>(codebook, m_options.split);
        // The path is tried before any file is tallied, so that a place that cannot be written to
        // is reported at the start of the run and not at its end.
        const QString error = probeWritable(m_path);
        return error.isEmpty() || fail(error);
    }

    bool add(const CheckedFile &file) override
    {
        // The tally is given every file, before the check below; comments are taken from
        // respondents' files alone.
        m_tally->add(file);
        if (!file.isRespondent())
            return true;
        // An item gets its entry in m_comments with its first text answer, so an item without
        // texts has none and writeQuestionnaire prints no list for it.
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
        // The section is turned into HTML here and kept as bytes until finish, so nothing of the
        // quality results but the kept tally has to live on.
        m_quality =
            qualityReportSection(quality, *m_codebook, m_options.written,
                                 [this](const QString &path) { return m_tally->shownPaths(path); });
        // Null when no respondents were left out; shownTally then falls back to the full tally.
        // The shared pointer keeps the tally alive until the page is written.
        m_keptTally = quality.keptTally;
        return true;
    }

    bool finish(const Summary &summary) override
    {
        // The title is drawn from the full tally, not from the one without the excluded
        // respondents.
        const QString title = surveyTitle(m_options.region, *m_tally);
        Html html;
        // The policy lets through inline styles alone: the style block and the colours of the
        // legend need that. A script, a font or an image from a file added to the page would be
        // blocked by the browser.
        html << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                "style-src 'unsafe-inline'\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                "<title>"
             << htmlText(title) << "</title>\n<style>" << Style << "</style>\n</head>\n<body>\n<h1>"
             << htmlText(title) << "</h1>\n<p class=\"period\">Период анкетирования: "
             << htmlText(surveyPeriod(summary))
             << ". Дата сводки: " << QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
             << ".</p>\n";
        writeSummary(html, summary);
        // The section is HTML already and goes in without escaping; without addQuality it is empty
        // and the page simply lacks it.
        html << QString::fromUtf8(m_quality);
        // Each code tallied must be in the codebook, since the questionnaire found is dereferenced
        // at once. The sections come in the same order as the links of the summary, which walk the
        // same map.
        for (const auto &[code, tally] : shownTally().questionnaires())
            writeQuestionnaire(html, *m_codebook->questionnaire(code), tally);
        html << "</body>\n</html>\n";

        // QSaveFile writes beside the target and replaces it on commit, so a failed run leaves an
        // earlier report as it was.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(cannotWrite(m_path, fileErrorReason(file)));
        file.write(html.bytes());
        // An error of the write above surfaces here too: commit fails if any write did.
        if (!file.commit())
            return fail(cannotWrite(m_path, fileErrorReason(file)));
        return true;
    }

private:
    // The questionnaires' figures are read through this, so that all of them leave out the same
    // respondents. The tables of territories and schools in the summary do not use it.
    const Tally &shownTally() const { return m_keptTally ? *m_keptTally : *m_tally; }
    // For figures that people read. Ids, links and colspans take QString::number instead, because
    // the locale's digit grouping would put a separator inside them.
    QString number(int value) const { return m_locale.toString(value); }
    static QString percent(double fraction) { return percentText(fraction); }

    // The text of one figure. It is written to the page without escaping, so it must hold nothing
    // but numbers and fixed words.
    QString cell(const TableValue &value) const
    {
        switch (value.kind) {
        case TableValue::Empty:
            break;
        case TableValue::Count:
            // 12 of 48 gives the count with its share of 25 %; with no base there is nothing to
            // divide by, and the count stands alone.
            return value.base > 0 ? number(value.count) + QStringLiteral(" (")
                                        + percent(value.share()) + QLatin1Char(')')
                                  : number(value.count);
        case TableValue::Mean:
            // A mean over nobody is shown as a dash, not as 0, which would read as a result.
            return value.meanBase > 0 ? m_locale.toString(value.mean, 'f', 2) : QStringLiteral("—");
        case TableValue::Change: {
            // Only the plus is added by hand: the locale writes the minus itself, and no change
            // has no sign. A share that grew by 0.125 becomes "+12,5" percentage points, a mean
            // that grew by 0.125 stays in units of its scale with two decimals.
            const QString sign = value.mean > 0 ? QStringLiteral("+") : QString();
            return value.ofShare ? sign + m_locale.toString(value.mean * 100, 'f', 1)
                                       + QStringLiteral("\u00A0п.\u00A0п.")
                                 : sign + m_locale.toString(value.mean, 'f', 2);
        }
        }
        return QString();
    }

    // Each attribute starts with its own blank, so the caller can put it straight after "<tr"; an
    // ordinary category gets no attribute at all.
    static const char *rowClass(TableRow::Role role)
    {
        switch (role) {
        case TableRow::Category:
            break;
        case TableRow::CannotSay:
            return " class=\"cannot-say\"";
        case TableRow::Aside:
            return " class=\"aside\"";
        case TableRow::Total:
            return " class=\"total\"";
        case TableRow::Group:
            return " class=\"group\"";
        }
        return "";
    }

    // A table as the model has it: its heading row repeated on every printed
    // page, a row per row, an aside row's count across the figures, the
    // notes below.
    void writeTable(Html &html, const Table &table, const char *cssClass) const
    {
        // The class is also what the print rules go by: cross, matrix and years fix the width of
        // their first column, and files keeps its natural width.
        html << "<table class=\"" << cssClass << "\">\n";
        if (!table.title.isEmpty())
            html << "<caption>" << htmlText(table.title) << "</caption>\n";
        html << "<thead><tr><th>" << htmlText(table.corner) << "</th>";
        if (!table.baseHeading.isEmpty())
            html << "<th>" << htmlText(table.baseHeading) << "</th>";
        for (const TableColumn &column : table.columns)
            html << (column.cannotSay ? "<th class=\"cannot-say\">" : "<th>")
                 << htmlText(column.heading) << "</th>";
        html << "</tr></thead>\n<tbody>\n";
        // All the cells of a row: the label, the base where it has a heading, and the figures.
        // Five columns with a base make 7, without one 6.
        const int width = int(table.columns.size()) + (table.baseHeading.isEmpty() ? 1 : 2);
        for (const TableRow &row : table.rows) {
            // A group row is a heading across the whole table; it has neither base nor figures,
            // and its values are not looked at.
            if (row.role == TableRow::Group) {
                html << "<tr class=\"group\"><th colspan=\"" << QString::number(width) << "\">"
                     << htmlText(row.label) << "</th></tr>\n";
                continue;
            }
            const bool total = row.role == TableRow::Total;
            html << "<tr" << rowClass(row.role) << ">" << (total ? "<th>" : "<td>")
                 << htmlText(row.label) << (total ? "</th>" : "</td>");
            if (!table.baseHeading.isEmpty())
                html << "<td class=\"n\">" << number(row.base) << "</td>";
            // The label and the base already have their cells, so the aside spans the figures'
            // columns alone. It shows its first value and needs at least that one.
            if (row.role == TableRow::Aside) {
                html << "<td colspan=\"" << QString::number(table.columns.size()) << "\">"
                     << htmlText(row.aside) << ": " << cell(row.values.at(0)) << "</td></tr>\n";
                continue;
            }
            for (const TableValue &value : row.values)
                html << "<td class=\"n\">" << cell(value) << "</td>";
            html << "</tr>\n";
        }
        html << "</tbody>\n</table>\n";
        writeNotes(html, table);
    }

    static void writeNotes(Html &html, const Table &table)
    {
        // Notes stand outside the table as paragraphs, so a long one does not widen a column.
        for (const QString &note : table.notes)
            html << "<p class=\"note\">" << htmlText(note) << "</p>\n";
    }

    void writeSummary(Html &html, const Summary &summary) const
    {
        // Respondents per questionnaire, used for both tables below, so that territories and
        // schools are set against the same totals.
        const std::map<int, int> byCode = summary.respondentsByQuestionnaire();
        std::vector<std::pair<QString, std::map<int, int>>> territories;
        for (const auto &[territory, counts] : summary.respondentsByTerritory())
            territories.emplace_back(territoryTitle(*m_codebook, territory), counts);
        std::vector<std::pair<QString, std::map<int, int>>> schools;
        // The level settled for the whole run from the option; the rows and the heading must use
        // the same one, or the heading would name another kind of folder than the rows list.
        const int level = summary.schools.level(m_options.schoolLevel);
        // Respondents whose files lay in no folder come under an empty name, which is given a text
        // here so that the row has a label.
        for (const auto &[school, counts] : m_tally->schools(level))
            schools.emplace_back(school.isEmpty() ? QStringLiteral("(без папки)") : school, counts);
        html << "<h2 id=\"summary\">Сводка</h2>\n<h3>Респонденты по территориям и анкетам</h3>\n";
        writeTable(html,
                   countsTable(QStringLiteral("Территория"), *m_codebook, territories, byCode),
                   "summary");
        html << "<h3>Файлы</h3>\n";
        writeTable(html, filesTable(summary), "files");
        html << "<h3>" << htmlText(schoolsTitle(level)) << "</h3>\n";
        Table schoolTable = countsTable(QStringLiteral("Школа"), *m_codebook, schools, byCode);
        // What is doubtful about the choice of level is said under the very table that rests on
        // it.
        for (const QString &warning : summary.schools.warnings(m_options.schoolLevel))
            schoolTable.notes += asSentence(warning);
        writeTable(html, schoolTable, "schools");
        html << "<h3>Анкеты</h3>\n<ul>\n";
        // Each link leads to the id that writeQuestionnaire gives its section, so the two must be
        // changed together. With exclusions these counts are of the kept respondents and may be
        // lower than those in the tables above.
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
                "сумма больше 100&nbsp;%. «Затрудняюсь ответить» входит в число ответивших, "
                "но не в средние.</p>\n";
        // Without groups to compare, the map is empty and no cross tables are made for any item.
        const std::map<GroupKey, QuestionnaireTally> &groups =
            shownTally().groups(questionnaire.code);
        for (const CodebookItem &item : questionnaire.items) {
            // Item 5 of questionnaire 2 gets the id "q2-5", which does not clash with the
            // section's own "q2".
            html << "<div class=\"item\" id=\"q" << QString::number(questionnaire.code) << "-"
                 << QString::number(item.item) << "\">\n<h3>" << htmlText(itemName(item))
                 << "</h3>\n";
            if (!item.label.isEmpty())
                html << "<p class=\"wording\">" << htmlText(oneLine(item.wording)) << "</p>\n";
            writeChart(html, item, tally.item(item.item));
            if (!groups.empty())
                writeCrossTables(html, questionnaire.code, item, groups, tally.item(item.item));
            // find, not [], as this method is const and must not add empty entries.
            const auto comments = m_comments.find({questionnaire.code, item.item});
            if (comments != m_comments.end())
                writeComments(html, comments->second);
            html << "</div>\n";
        }
        html << "</section>\n";
    }

    void writeChart(Html &html, const CodebookItem &item, const ItemTally &counts) const
    {
        // The number who answered is given for every item, also for one of free text, which has no
        // chart.
        html << "<p class=\"base\">Ответили на вопрос: " << number(counts.respondents) << "</p>\n";
        const Table table = frequencyTable(item, counts);
        switch (shapeOf(item)) {
        case ItemShape::Comment:
            break;
        case ItemShape::Choice:
        case ItemShape::Ticks:
            writeBars(html, table);
            break;
        case ItemShape::Entries:
            // Rankings and matrices share a shape and the same kind of table, so the item's kind
            // decides which drawing it gets.
            if (item.kind == '4')
                writeRanking(html, table);
            else
                writeMatrix(html, table);
            break;
        }
    }

    // Groups by answers, the region's total as the last row: a table for
    // the item, or for each list of a matrix or a ranking.
    void writeCrossTables(Html &html, int code, const CodebookItem &item,
                          const std::map<GroupKey, QuestionnaireTally> &groups,
                          const ItemTally &total) const
    {
        // The parts point at tallies inside groups, which stay in place while this method runs;
        // only the names are made anew.
        std::vector<std::pair<QString, const ItemTally *>> parts;
        parts.reserve(groups.size());
        for (const auto &[key, part] : groups)
            parts.emplace_back(m_tally->groupName(key), &part.item(item.item));
        const std::vector<Table> tables = crossTables(item, m_options.split, parts, total);
        // An item without cross tables gets no caption either, and no table by years.
        if (tables.empty())
            return;
        html << "<p class=\"cross\">" << htmlText(crossTableCaption(m_options.split)) << "</p>\n";
        for (const Table &table : tables)
            writeTable(html, table, "cross");
        // Years are worked out only when the split asks for them. The empty Table otherwise has no
        // columns, so the one check below covers both a split without years and an item that has
        // nothing to show by year.
        const Table years = m_options.split.byYear ? yearTable(item, code, shownTally()) : Table();
        if (!years.columns.empty()) {
            html << "<p class=\"cross\">" << htmlText(yearTableCaption(m_options.split))
                 << "</p>\n";
            writeTable(html, years, "years");
        }
    }

    void writeComments(Html &html, const CommentGroups &comments) const
    {
        // The total counts every comment, so it can be larger than the number of lines in the
        // list. The outputs named as holding the whole texts are taken from those written in this
        // run.
        html << "<p class=\"base\">Комментарии (" << number(comments.total())
             << "; одинаковые объединены, длинные сокращены — целиком они "
             << wholeTextPlaces(m_options.written) << "):</p>\n<ul class=\"comments\">\n";
        for (const CommentGroups::Group *group : comments.byCount()) {
            html << "<li>" << htmlText(group->text);
            if (group->cut)
                html << "…";
            html << " <span class=\"where\">(";
            // For a single comment just its author follows; for a joined one the count comes first
            // and the author is named as the first of several.
            if (group->count > 1)
                html << "×" << number(group->count) << "; первый — ";
            html << htmlText(group->territory) << ", респондент " << htmlText(group->respondent)
                 << ")</span></li>\n";
        }
        html << "</ul>\n";
        // Comments, not different texts: a text that found no room and came twice counts as 2.
        if (comments.notShown() > 0)
            html << "<p class=\"base\">Ещё " << number(comments.notShown())
                 << " комментариев с другими текстами здесь не показаны.</p>\n";
    }

    static QString bar(double fraction, const char *colour = Palette[0])
    {
        // The clamp keeps the filled part inside its frame whatever the share. A share of 1/3
        // gives 86.67 and so 87 of the 260 units.
        const int width = qRound(std::clamp(fraction, 0.0, 1.0) * BarWidth);
        return QStringLiteral(
                   "<svg class=\"bar\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                   "preserveAspectRatio=\"none\" role=\"img\"><rect width=\"%1\" height=\"%2\" fill=\"#eef2f7\"/>"
                   "<rect width=\"%3\" height=\"%2\" fill=\"%4\"/></svg>")
            .arg(BarWidth)
            .arg(BarHeight)
            .arg(width)
            .arg(QLatin1String(colour));
    }

    // A choice or check boxes: a bar per category, «затрудняюсь ответить»
    // after them in grey, what is counted apart as its count alone.
    void writeBars(Html &html, const Table &table) const
    {
        // Four columns: label, bar, count and share. Only the first column of the table is drawn,
        // so each row needs a value there.
        html << "<table class=\"bars\">\n<thead><tr><th>" << htmlText(table.corner)
             << "</th><th></th><th>" << htmlText(table.columns.at(0).heading) << "</th><th>"
             << htmlText(table.columns.at(0).shareHeading) << "</th></tr></thead>\n<tbody>\n";
        for (const TableRow &row : table.rows) {
            const TableValue &value = row.values.at(0);
            html << "<tr" << rowClass(row.role) << "><td class=\"label\">" << htmlText(row.label)
                 << "</td>";
            // What is counted apart has no share to draw, so its text takes the place of the three
            // cells after the label.
            if (row.role == TableRow::Aside) {
                html << "<td colspan=\"3\">" << htmlText(row.aside) << ": " << number(value.count)
                     << "</td></tr>\n";
                continue;
            }
            html << "<td>"
                 << bar(value.share(),
                        row.role == TableRow::CannotSay ? CannotSayColour : Palette[0])
                 << "</td><td class=\"n\">" << number(value.count) << "</td><td class=\"n\">"
                 << percent(value.share()) << "</td></tr>\n";
        }
        html << "</tbody>\n</table>\n";
        writeNotes(html, table);
    }

    // A ranking: per option its mean rank and the share that put it first.
    void writeRanking(Html &html, const Table &table) const
    {
        // The last heading spans the bar and its figure, which keeps four columns as in writeBars.
        html << "<table class=\"bars\">\n<thead><tr><th>Вариант</th><th>Средний ранг</th>"
                "<th colspan=\"2\">На первом месте (% от ответивших на вопрос)</th></tr></thead>\n"
                "<tbody>\n";
        for (const TableRow &row : table.rows) {
            html << "<tr" << rowClass(row.role) << "><td class=\"label\">" << htmlText(row.label)
                 << "</td>";
            if (row.role == TableRow::Aside) {
                html << "<td colspan=\"3\">" << htmlText(row.aside) << ": "
                     << cell(row.values.at(0)) << "</td></tr>\n";
                continue;
            }
            // The table holds the first place in its first column and the mean rank in its last;
            // the columns between them are not shown here.
            const TableValue &first = row.values.front();
            html << "<td class=\"n\">" << cell(row.values.back()) << "</td><td>"
                 << bar(first.share()) << "</td><td class=\"n\">" << cell(first) << "</td></tr>\n";
        }
        html << "</tbody>\n</table>\n";
    }

    // A matrix: a stacked bar per list, its entries in the scale's colours,
    // then its table.
    void writeMatrix(Html &html, const Table &table) const
    {
        // The colour follows the column's place in the table, and the legend and the bars both ask
        // for it by that place, so they agree. The palette has 16 colours: a 17th column starts
        // again from the first, and one that is no point of the scale is grey whatever its place.
        const auto colour = [](size_t e, const TableColumn &column) {
            return column.cannotSay ? CannotSayColour : Palette[e % 16];
        };
        html << "<div class=\"legend\">";
        for (size_t e = 0; e < table.columns.size(); ++e) {
            const TableColumn &column = table.columns[e];
            // Only counts are parts of the whole; a column of another figure, such as a mean, has
            // no segment and so no place in the legend.
            if (column.figure == TableColumn::Counts)
                html << "<span><i style=\"background:" << colour(e, column) << "\"></i>"
                     << htmlText(column.heading) << "</span>";
        }
        html << "</div>\n<table class=\"bars\">\n";
        for (const TableRow &row : table.rows) {
            html << "<tr><td class=\"label\">" << htmlText(row.label) << "</td><td>";
            if (row.role == TableRow::Aside) {
                html << htmlText(row.aside) << ": " << cell(row.values.at(0)) << "</td></tr>\n";
                continue;
            }
            html
                << QStringLiteral(
                       "<svg class=\"bar\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 "
                       "%2\" preserveAspectRatio=\"none\" role=\"img\"><rect width=\"%1\" height=\"%2\" "
                       "fill=\"#eef2f7\"/>")
                       .arg(BarWidth)
                       .arg(BarHeight);
            // The left edge of the next segment. It is kept unrounded, so that rounding to a
            // decimal in the text does not add up along the bar: shares of 0.5, 0.3 and 0.2 start
            // at 0, 130 and 208 and end at 260.
            double x = 0;
            for (size_t e = 0; e < table.columns.size(); ++e) {
                const TableColumn &column = table.columns[e];
                const TableValue &value = row.values.at(e);
                if (column.figure != TableColumn::Counts)
                    continue;
                const double width = value.share() * BarWidth;
                // An entry nobody chose draws nothing. The numbers go through arg and not the
                // Russian locale, because SVG needs a decimal point. The last three texts are
                // filled in by one call, so a per cent sign with a digit in a heading is not taken
                // for a place to fill.
                if (width > 0)
                    html << QStringLiteral("<rect x=\"%1\" width=\"%2\" height=\"%3\" fill=\"%4\">"
                                           "<title>%5: %6</title></rect>")
                                .arg(x, 0, 'f', 1)
                                .arg(width, 0, 'f', 1)
                                .arg(BarHeight)
                                .arg(QLatin1String(colour(e, column)), htmlText(column.heading),
                                     number(value.count));
                x += width;
            }
            html << "</svg></td></tr>\n";
        }
        html << "</table>\n";
        // The same rows in figures, with what the bars leave out: the columns that are not counts,
        // and the notes.
        writeTable(html, table, "matrix");
    }

    // Where the page is saved; begin tries it and finish writes it.
    QString m_path;
    OutputOptions m_options;
    QLocale m_locale;
    // Not owned; null until begin.
    const Codebook *m_codebook = nullptr;
    std::unique_ptr<Tally> m_tally;
    std::shared_ptr<const Tally> m_keptTally; // without the respondents --exclude leaves out
    // The quality section as ready HTML in UTF-8.
    QByteArray m_quality;
    std::map<std::pair<int, int>, CommentGroups> m_comments; // by (code, item)
};

} // namespace

// Touches nothing on the disk: the first attempt to write is made in begin.
std::unique_ptr<Sink> createHtmlSink(const OutputOptions &options)
{
    return std::make_unique<HtmlSink>(options);
}

} // namespace collect
