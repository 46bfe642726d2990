/*
 * Words the data-quality results of a run twice, as plain lines for the summary and as an HTML
 * section in UTF-8. Both draw on the same helpers for their notes, so the two readings agree; a
 * helper returns an empty text or list when there is nothing to say, and the callers drop it. The
 * helpers return plain text, and the HTML side escapes their notes as it places them in the
 * markup. The written bits change no figure: they only choose which outputs are named as leaving
 * respondents out.
 */
#include "outputs/qualityreport.h"

#include "outputs/formats.h"
#include "outputs/outputtexts.h"
#include "outputs/terminal.h"

#include <QLocale>

namespace collect {

namespace {

// Why a questionnaire's near-duplicates were not tested, empty when they were.
QString untestedText(const QuestionnaireQuality &q)
{
    // An empty text stands for a test that was made. With 12 respondents where fewestTested is 40,
    // the note gives both numbers, so the reader sees how far the questionnaire fell short.
    switch (q.test) {
    case MatchTest::Tested:
        return QString();
    case MatchTest::TooFewRespondents:
        return QStringLiteral("почти копии не проверялись: респондентов %1, а слоям по общей "
                              "черте ответов нужно не меньше %2")
            .arg(q.respondents)
            .arg(q.fewestTested);
    case MatchTest::NoVariation:
        return QStringLiteral("почти копии не проверялись: все респонденты ответили на каждый "
                              "вопрос одинаково");
    }
    return QString();
}

// Complete agreements that are no sign of a copy, empty when there are none.
QString commonCopiesText(const QuestionnaireQuality &q)
{
    // The two figures differ: commonCopies counts the respondents whose answers fully agree with
    // another's, largestAlike the respondents who share one and the same set of answers.
    if (q.commonCopies == 0)
        return QString();
    return QStringLiteral("ответы %1 респондентов целиком совпадают с ответами другого, но так "
                          "отвечают многие (одни и те же ответы у %2 респондентов): это не "
                          "признак копии")
        .arg(q.commonCopies)
        .arg(q.largestAlike);
}

// The report names the flags in Russian; their codes are the CSV's.
QString flagsText(quint8 flags)
{
    QStringList names;
    // Names come in the order of QualityFlags, whatever the mask, and a bit that is not in that
    // list adds nothing.
    for (QualityFlag flag : QualityFlags) {
        if (flags & flag)
            names += QStringLiteral("«%1»").arg(qualityTitle(flag));
    }
    return names.join(QStringLiteral(", "));
}

// What the checks left unflagged or unchecked, and why: a line each.
QStringList uncheckedLines(const QualityResults &quality)
{
    // Each count speaks only above zero, so the list may be empty. The lines begin in lower case
    // and end without a stop: the summary prints them so, and the report raises the first letter
    // and adds the stop.
    QStringList lines;
    if (quality.straightAlone > 0)
        lines += QStringLiteral("один ответ на весь блок утверждений без других отметок у %1 "
                                "респондентов: это внимание, не признак подделки, так честно "
                                "отвечают многие")
                     .arg(quality.straightAlone);
    if (quality.territoryUnchecked > 0)
        lines += QStringLiteral("территория не проверялась у %1 анкет: они не в папке школы "
                                "(папка района или входная папка может собирать несколько "
                                "территорий)")
                     .arg(quality.territoryUnchecked);
    if (quality.paceUnchecked > 0)
        lines += QStringLiteral("темп сохранения не проверялся у %1 анкет: они в папке школы или "
                                "выше, где могут лежать файлы нескольких рабочих мест")
                     .arg(quality.paceUnchecked);
    return lines;
}

// The frequencies that --exclude leaves respondents out of, of the outputs
// written: "отчёта и книги", or empty where neither has any.
QString excludedFrom(quint8 written)
{
    // Bits other than these two are ignored. qualitySummaryText relies on the empty result to tell
    // that no frequencies were written.
    QStringList outputs;
    if (written & ReportOutput)
        outputs += QStringLiteral("отчёта");
    if (written & WorkbookOutput)
        outputs += QStringLiteral("книги");
    return outputs.join(QStringLiteral(" и "));
}

} // namespace

QString qualitySummaryText(const QualityResults &quality, quint8 written)
{
    // Checked before the heading is added: otherwise a run without respondents would still print
    // the heading and a line for every flag.
    if (quality.questionnaires.empty())
        return QString();
    QString text = QStringLiteral("Качество данных:\n");
    for (QualityFlag flag : QualityFlags) {
        // A flag that nobody carries may have no entry in counts. It is shown as 0, so that the
        // list of flags is the same in every run.
        const auto found = quality.counts.find(flag);
        text += QStringLiteral("  %1 (%2): %3\n")
                    .arg(qualityTitle(flag), ruleCode(qualityRule(flag)))
                    .arg(found == quality.counts.end() ? 0 : found->second);
    }
    for (const auto &[code, q] : quality.questionnaires) {
        // Either text may be empty; the loop below skips those, so they need no test here.
        QStringList lines{untestedText(q), commonCopiesText(q)};
        // A tested questionnaire has no reason text, so it shows this count where an untested one
        // shows its reason. The bare "%" after 85 is followed by a blank, not a digit, so arg()
        // does not take it for a place to fill.
        if (q.test == MatchTest::Tested)
            lines.prepend(QStringLiteral("почти копий %1 (при постоянном пороге 85 % было бы %2)")
                              .arg(q.nearDuplicates)
                              .arg(q.overFixed));
        for (const QString &line : lines) {
            if (!line.isEmpty())
                text += QStringLiteral("  анкета %1: %2\n").arg(code).arg(line);
        }
    }
    for (const QString &line : uncheckedLines(quality))
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    // Goes by the respondents left out, not by the option: when --exclude matched nobody, the
    // summary is silent, whereas the report still has its paragraph with a 0.
    if (!quality.excluded.empty()) {
        // With only the report written and 7 respondents excluded, the line says that 7 are left
        // out of the frequencies "отчёта". With neither report nor workbook, it says that
        // --exclude had no effect and how many carry the flags.
        const QString from = excludedFrom(written);
        text += from.isEmpty()
                    ? QStringLiteral("  --exclude ни на что не повлиял: отчёт и книга не "
                                     "записаны (респондентов с этими отметками: %1)\n")
                          .arg(quality.excluded.size())
                    : QStringLiteral("  не учтены в частотах %1 (--exclude), респондентов: %2\n")
                          .arg(from)
                          .arg(quality.excluded.size());
    }
    return text;
}

QByteArray qualityReportSection(const QualityResults &quality, const Codebook &codebook,
                                quint8 written,
                                const std::function<QString(const QString &)> &shownPaths)
{
    // Numbers go through this locale for its grouping of thousands, which a plain arg() of a
    // number would not give.
    const QLocale locale(QLocale::Russian);
    QString html = QStringLiteral("<h2 id=\"quality\">Качество данных</h2>\n");
    html += QStringLiteral("<p>Отметки не исключают респондентов из данных; в таблицах "
                           "данных у каждого респондента свои столбцы отметок.</p>\n"
                           "<table class=\"quality-flags\">\n<tr><th>Отметка</th>"
                           "<th>Респондентов</th></tr>\n");
    for (QualityFlag flag : QualityFlags) {
        const auto found = quality.counts.find(flag);
        html += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td></tr>\n")
                    .arg(qualityTitle(flag),
                         locale.toString(found == quality.counts.end() ? 0 : found->second));
    }
    html += QStringLiteral("</table>\n");
    // The first letter is raised before htmlText, while it is still a plain character and cannot
    // be the start of an entity.
    for (const QString &line : uncheckedLines(quality))
        html += QStringLiteral("<p class=\"quality-note\">%1.</p>\n")
                    .arg(htmlText(line.left(1).toUpper() + line.mid(1)));
    // The budget is a rate per survey, and its inverse reads as "once in so many surveys": a
    // budget of 0.05 would be shown as 20. The arg() applies to the first literal only, not to the
    // table head joined after it.
    html +=
        QStringLiteral(
            "<h3>Почти копии</h3>\n<p>Ближайший по ответам другой респондент той же "
            "анкеты сравнивается с тем, как часто такое совпадение встречается у честных "
            "респондентов, отвечающих так же: респонденты упорядочены по общей черте их "
            "ответов (первой главной оси) и разделены на равные слои, и в слое ответы на "
            "разные вопросы считаются независимыми. Отмечено совпадение, которое у честных "
            "анкет ожидается реже, чем 1 раз на %1 опросов такого размера, и второй "
            "респондент пары; рядом для сравнения число, которое отметил бы постоянный "
            "порог 85&nbsp;%.</p>\n")
            .arg(qRound(1.0 / MatchTest::budget))
        + QStringLiteral(
            "<table class=\"quality-near\">\n<tr><th>Анкета</th><th>Респондентов</th>"
            "<th>Вопросов сравнивается</th><th>Слоёв</th><th>Отмечено</th><th>Выше 85&nbsp;%</th>"
            "<th>Замечание</th></tr>\n");
    for (const auto &[code, q] : quality.questionnaires) {
        // Null for a code that the codebook does not have; the row then shows the bare number.
        const CodebookQuestionnaire *questionnaire = codebook.questionnaire(code);
        QStringList notes{untestedText(q), commonCopiesText(q)};
        // Empty notes go before the join, or a lone note would carry a stray "; ". The counts that
        // the summary puts into its line have columns of their own here.
        notes.removeAll(QString());
        // All seven texts go into one arg() call, which fills them in a single pass: a "%2" inside
        // a caption or a note is not taken for a place to fill. Chained calls would not give that.
        html +=
            QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>"
                           "<td class=\"n\">%4</td><td class=\"n\">%5</td>"
                           "<td class=\"n\">%6</td><td>%7</td></tr>\n")
                .arg(htmlText(questionnaire
                                  ? QStringLiteral("%1 %2").arg(code).arg(questionnaire->caption)
                                  : QString::number(code)),
                     locale.toString(q.respondents), locale.toString(q.comparedItems),
                     locale.toString(q.strata), locale.toString(q.nearDuplicates),
                     locale.toString(q.overFixed), htmlText(notes.join(QStringLiteral("; "))));
    }
    html += QStringLiteral("</table>\n<h3>Рабочие места (папки) по доле отмеченных анкет</h3>\n"
                           "<table class=\"quality-folders\">\n<tr><th>Папка</th><th>Анкет</th>"
                           "<th>Отмечено</th><th>Доля</th></tr>\n");
    for (const FolderQuality &folder : quality.folders) {
        // The break counts on folders coming with the highest share first, so that after the first
        // folder without flags there are only more of the same. In any other order flagged folders
        // would be lost from the table.
        if (folder.flagged == 0)
            break;
        // An empty folder name gets its own text and is not passed to shownPaths. The cast to
        // double keeps the share from being a whole-number division: 3 flagged of 12 gives 0.25,
        // shown as "25,0 %".
        html += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>"
                               "<td class=\"n\">%4</td></tr>\n")
                    .arg(htmlText(folder.folder.isEmpty() ? QStringLiteral("(без папки)")
                                                          : shownPaths(folder.folder)),
                         locale.toString(folder.respondents), locale.toString(folder.flagged),
                         percentText(double(folder.flagged) / folder.respondents));
    }
    html += QStringLiteral("</table>\n<h3>Отмеченные респонденты</h3>\n"
                           "<table class=\"quality-respondents\">\n<tr><th>Респондент</th>"
                           "<th>Файл</th><th>Отметка</th><th>Замечание</th>"
                           "<th>Другой респондент</th></tr>\n");
    // One row per finding, so a respondent with two findings stands here twice. The remark goes
    // through shownPaths as well, since it may name a file, and htmlText comes last so that
    // shownPaths gets the path unescaped.
    for (const QualityFinding &finding : quality.findings)
        html += QStringLiteral("<tr><td class=\"n\">%1</td><td>%2</td><td>%3</td><td>%4</td>"
                               "<td class=\"n\">%5</td></tr>\n")
                    .arg(htmlText(finding.respondent), htmlText(shownPaths(finding.path)),
                         ruleTitle(finding.rule), htmlText(shownPaths(finding.text)),
                         htmlText(finding.otherRespondent));
    html += QStringLiteral("</table>\n");
    // Goes by the flags asked for, so the paragraph appears even when nobody carried them: the
    // number is then 0 and no list in brackets follows.
    if (quality.exclude != 0) {
        QStringList identifiers;
        for (const QString &respondent : quality.excluded)
            identifiers += htmlText(respondent);
        // The identifiers were escaped one by one above, so the joined list is not escaped again.
        // It is filled in by the last arg(), after which nothing in it can be taken for a place to
        // fill.
        html += QStringLiteral("<p class=\"quality-excluded\">Не учтены в частотах %1 "
                               "(--exclude %2), респондентов: %3%4</p>\n")
                    .arg(excludedFrom(written), flagsText(quality.exclude))
                    .arg(quality.excluded.size())
                    .arg(identifiers.isEmpty()
                             ? QString()
                             : QStringLiteral(" (%1)").arg(identifiers.join(QStringLiteral(", "))));
    }
    return html.toUtf8();
}

} // namespace collect
