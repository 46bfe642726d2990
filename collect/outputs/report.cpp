/*
 * Draws the progress line of a run on the terminal and words the counts of its summary. show()
 * redraws one line in place and clear() wipes it, so clear() has to come before other text is
 * written to that terminal. The two share m_drawn, which tells whether a line stands there now.
 * summaryText is apart from them: it only returns text made from the Summary and the codebook.
 */
#include "outputs/report.h"

#include "outputs/tally.h"
#include "platform/terminal.h"

#include <algorithm>
#include <map>

namespace collect {

void ProgressBar::show(int done, int found, bool scanning)
{
    constexpr qint64 Interval = 100; // ms
    // Limits redraws only while files are still being looked for: a call 40 ms after the last
    // drawing is dropped. Once scanning is over every call draws, so the last count is not lost.
    // m_drawn is tested first, so the timer is not read before its first restart().
    if (m_drawn && scanning && m_sinceDrawn.elapsed() < Interval)
        return;
    m_sinceDrawn.restart();
    const QString counts = QStringLiteral(" прочитано %1 из %2%3")
                               .arg(done)
                               .arg(found)
                               .arg(scanning ? QStringLiteral(" найденных…") : QString());
    // The bar fits the terminal's width, so that the line never wraps.
    const int columns = platform::terminalColumns(m_terminal);
    // The 3 is for the two brackets and one free column. With 40 columns and 25 characters of
    // counts the bar gets 12, and the line takes 39; a wide terminal stops at 30, and 0 means no
    // bar.
    const int width = std::clamp(columns - int(counts.size()) - 3, 0, 30);
    // Nothing found yet would mean a division by zero. The product is taken in 64 bits so that
    // large counts cannot overflow it: 50 of 200 at width 30 gives 7.
    const int filled = found > 0 ? int(qint64(width) * done / found) : 0;
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('.'));
    // Without room for a bar, the counts lose their leading blank and are cut one column short of
    // the width.
    const QString line = width > 0 ? QStringLiteral("\r[%1]%2").arg(bar, counts)
                                   : QStringLiteral("\r") + counts.mid(1).left(columns - 1);
    // "\x1b[K" clears the rest of a longer earlier line.
    platform::writeText(m_terminal, line + QStringLiteral("\x1b[K"));
    m_drawn = true;
}

void ProgressBar::clear()
{
    // Harmless to repeat. After a wipe the next show() draws at once, whatever the interval.
    if (!m_drawn)
        return;
    platform::writeText(m_terminal, QStringLiteral("\r\x1b[K"));
    m_drawn = false;
}

QString summaryText(const Summary &summary, const Codebook &codebook, int schoolLevel)
{
    QString text;
    text += QStringLiteral("Найдено файлов: %1\n").arg(summary.found);
    text += QStringLiteral("  принято: %1\n").arg(summary.accepted);
    text += QStringLiteral("  принято с предупреждениями: %1\n").arg(summary.withWarnings);
    text += QStringLiteral("  отклонено: %1\n").arg(summary.rejected);
    text += QStringLiteral("  копий (учтены один раз): %1\n").arg(summary.copies);
    // The counts above stand even at 0; this one and the next appear only when there is something
    // to tell.
    if (summary.unreadable > 0)
        text += QStringLiteral("  не прочитано: %1\n").arg(summary.unreadable);
    if (summary.outsidePeriod > 0)
        text += QStringLiteral("  вне периода --from/--to (не учтены): %1\n")
                    .arg(summary.outsidePeriod);
    text += QStringLiteral("Респондентов: %1").arg(summary.respondentCount());
    if (summary.identical > 0)
        text += QStringLiteral(", из них с теми же ответами, что у другого файла: %1")
                    .arg(summary.identical);
    text += QLatin1Char('\n');
    if (summary.respondentCount() > 0) {
        text += QStringLiteral("Период анкетирования: %1\n").arg(surveyPeriod(summary));
        const QStringList years = schoolYears(summary);
        if (years.size() > 1)
            text += QStringLiteral("Внимание: анкеты разных учебных лет (%1); чтобы взять один "
                                   "год, укажите --school-year (или --from и --to)\n")
                        .arg(years.join(QStringLiteral(", ")));
    }
    for (const QString &warning : summary.schools.warnings(schoolLevel))
        text += QStringLiteral("Внимание: %1\n").arg(warning);

    // Regroups the counts, keyed by questionnaire and territory, under the questionnaire: (28, 1)
    // with 5 and (28, 2) with 7 become one line for 28 with 12, then a line for each territory.
    // The maps keep both in ascending order.
    std::map<int, std::map<int, int>> byCode;
    for (const auto &[key, count] : summary.respondents)
        byCode[key.first][key.second] += count;
    for (const auto &[code, territories] : byCode) {
        int total = 0;
        for (const auto &entry : territories)
            total += entry.second;
        // May be null for a code missing from the codebook; the line then has empty quotes and
        // keeps its count.
        const CodebookQuestionnaire *questionnaire = codebook.questionnaire(code);
        text += QStringLiteral("  анкета %1 «%2»: %3\n")
                    .arg(code)
                    .arg(questionnaire ? questionnaire->caption : QString())
                    .arg(total);
        for (const auto &[territory, count] : territories)
            text +=
                QStringLiteral("    %1: %2\n").arg(codebook.territoryName(territory)).arg(count);
    }
    return text;
}

} // namespace collect
