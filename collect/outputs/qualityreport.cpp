#include "outputs/qualityreport.h"

#include "outputs/terminal.h"

#include <QLocale>

namespace collect {

namespace {

QString percentText(double share)
{
    return QLocale(QLocale::Russian).toString(share * 100.0, 'f', 1) + QChar(0x00A0)
           + QLatin1Char('%');
}

QString thresholdText(double threshold)
{
    return threshold > 1.0 ? QStringLiteral("не достигается") : percentText(threshold);
}

QString flagsText(quint8 flags)
{
    QStringList names;
    for (QualityFlag flag : QualityFlags) {
        if (flags & flag)
            names += qualityRule(flag);
    }
    return names.join(QStringLiteral(", "));
}

QString escaped(const QString &text)
{
    return visibleOnTerminal(text).toHtmlEscaped();
}

} // namespace

QString qualitySummaryText(const QualityResults &quality)
{
    if (quality.questionnaires.empty())
        return QString();
    QString text = QStringLiteral("Качество данных:\n");
    for (QualityFlag flag : QualityFlags) {
        const auto found = quality.counts.find(flag);
        text += QStringLiteral("  %1 (%2): %3\n")
                    .arg(qualityTitle(flag), qualityRule(flag))
                    .arg(found == quality.counts.end() ? 0 : found->second);
    }
    for (const auto &[code, q] : quality.questionnaires)
        text += QStringLiteral("  анкета %1: порог почти копий %2 (при 85 % было бы отмечено %3)\n")
                    .arg(code)
                    .arg(thresholdText(q.threshold))
                    .arg(q.overFixed);
    if (!quality.excluded.empty())
        text += QStringLiteral("  не учтены в частотах отчёта и книги (--exclude), "
                               "респондентов: %1\n")
                    .arg(quality.excluded.size());
    return text;
}

QByteArray qualityReportSection(const QualityResults &quality, const Codebook &codebook)
{
    const QLocale locale(QLocale::Russian);
    QString html = QStringLiteral("<h2 id=\"quality\">Качество данных</h2>\n");
    html += QStringLiteral("<p>Отметки не исключают респондентов из данных; в таблицах "
                           "данных у каждого респондента свои столбцы отметок.</p>\n"
                           "<table class=\"quality-flags\">\n<tr><th>Отметка</th><th>Правило</th>"
                           "<th>Респондентов</th></tr>\n");
    for (QualityFlag flag : QualityFlags) {
        const auto found = quality.counts.find(flag);
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"n\">%3</td></tr>\n")
                    .arg(qualityTitle(flag), qualityRule(flag),
                         locale.toString(found == quality.counts.end() ? 0 : found->second));
    }
    html += QStringLiteral("</table>\n<h3>Порог почти копий</h3>\n<p>Доля вопросов с теми же "
                           "ответами, что у ближайшего другого респондента той же анкеты, "
                           "невероятная для стольких же респондентов, отвечающих на каждый "
                           "вопрос независимо так, как отвечали респонденты этой анкеты; рядом "
                           "для сравнения постоянный порог 85&nbsp;%.</p>\n"
                           "<table class=\"quality-thresholds\">\n<tr><th>Анкета</th>"
                           "<th>Респондентов</th><th>Вопросов сравнивается</th><th>Порог</th>"
                           "<th>Отмечено</th><th>Выше 85&nbsp;%</th></tr>\n");
    for (const auto &[code, q] : quality.questionnaires) {
        const CodebookQuestionnaire *questionnaire = codebook.questionnaire(code);
        html += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>"
                               "<td class=\"n\">%4</td><td class=\"n\">%5</td>"
                               "<td class=\"n\">%6</td></tr>\n")
                    .arg(escaped(questionnaire
                                     ? QStringLiteral("%1 %2").arg(code).arg(questionnaire->caption)
                                     : QString::number(code)),
                         locale.toString(q.respondents), locale.toString(q.comparedItems),
                         thresholdText(q.threshold), locale.toString(q.overThreshold),
                         locale.toString(q.overFixed));
    }
    html += QStringLiteral("</table>\n<h3>Рабочие места (папки) по доле отмеченных анкет</h3>\n"
                           "<table class=\"quality-folders\">\n<tr><th>Папка</th><th>Анкет</th>"
                           "<th>Отмечено</th><th>Доля</th></tr>\n");
    for (const FolderQuality &folder : quality.folders) {
        if (folder.flagged == 0)
            break;
        html += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>"
                               "<td class=\"n\">%4</td></tr>\n")
                    .arg(escaped(folder.folder.isEmpty() ? QStringLiteral("(без папки)")
                                                         : folder.folder),
                         locale.toString(folder.respondents), locale.toString(folder.flagged),
                         percentText(double(folder.flagged) / folder.respondents));
    }
    html += QStringLiteral("</table>\n<h3>Отмеченные респонденты</h3>\n"
                           "<table class=\"quality-respondents\">\n<tr><th>Респондент</th>"
                           "<th>Файл</th><th>Правило</th><th>Замечание</th>"
                           "<th>Другой респондент</th></tr>\n");
    for (const QualityFinding &finding : quality.findings)
        html += QStringLiteral("<tr><td class=\"n\">%1</td><td>%2</td><td>%3</td><td>%4</td>"
                               "<td class=\"n\">%5</td></tr>\n")
                    .arg(escaped(finding.respondent), escaped(finding.path), finding.rule,
                         escaped(finding.text), escaped(finding.otherRespondent));
    html += QStringLiteral("</table>\n");
    if (quality.exclude != 0) {
        QStringList identifiers;
        for (const QString &respondent : quality.excluded)
            identifiers += escaped(respondent);
        html += QStringLiteral("<p class=\"quality-excluded\">Не учтены в частотах отчёта "
                               "и книги (--exclude %1), респондентов: %2%3</p>\n")
                    .arg(flagsText(quality.exclude))
                    .arg(quality.excluded.size())
                    .arg(identifiers.isEmpty()
                             ? QString()
                             : QStringLiteral(" (%1)").arg(identifiers.join(QStringLiteral(", "))));
    }
    return html.toUtf8();
}

} // namespace collect
