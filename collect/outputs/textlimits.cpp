/*
 * Tells where a respondent's long free text is cut and where it stays whole, judged by the bits of
 * the outputs written. cutTextFindings() measures each text against the workbook's and the SPSS
 * limits, and wholeTextPlaces() names the outputs that keep it.
 */
#include "outputs/textlimits.h"

#include "model/rules.h"
#include "outputs/formats.h"
#include "outputs/outputs.h"

#include <QStringList>

namespace collect {

namespace {

// "a, b и c"
QString listed(const QStringList &names)
{
    // No names give an empty text and one name gives itself; only from two on is there a last one
    // to set off with "и".
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ")
           + names.last();
}

} // namespace

QString wholeTextPlaces(quint8 outputs)
{
    QStringList places;
    if (outputs & WorkbookOutput)
        places += QStringLiteral("в листе «Комментарии» ") + WorkbookFileName;
    if (outputs & CsvOutput)
        places += QStringLiteral("в answers.csv");
    if (outputs & DatabaseOutput)
        places += QStringLiteral("в results.sqlite");
    return places.isEmpty() ? QStringLiteral("только в файлах анкет") : listed(places);
}

QList<Finding> cutTextFindings(const CheckedFile &file, quint8 outputs)
{
    QList<Finding> findings;
    // Only these two outputs have a limit here, so without them no text needs measuring.
    if (!file.isRespondent() || !(outputs & (WorkbookOutput | SpssOutput)))
        return findings;
    const int code = file.header.questionnaireCode;
    QStringList whole;
    if (outputs & CsvOutput)
        whole += {QStringLiteral("answers.csv"), QStringLiteral("q%1.csv").arg(code)};
    if (outputs & DatabaseOutput)
        whole += QStringLiteral("results.sqlite");
    // The same for every text of the file, so it is put together once, before the loop.
    const QString kept = whole.isEmpty() ? QStringLiteral("целиком он только в самом файле анкеты")
                                         : QStringLiteral("целиком он в ") + listed(whole);
    for (const Answer &answer : file.answers) {
        if (answer.kind != Answer::Text)
            continue;
        QStringList cut;
        if ((outputs & WorkbookOutput) && answer.value.size() > WorkbookCellChars)
            cut += WorkbookFileName + QStringLiteral(" (до %1 знаков)").arg(WorkbookCellChars);
        // A UTF-16 unit takes at most 3 bytes of UTF-8.
        if ((outputs & SpssOutput) && answer.value.size() * 3 > SpssStringBytes
            && answer.value.toUtf8().size() > SpssStringBytes)
            cut += QStringLiteral("q%1.sav (до %2 байт)").arg(code).arg(SpssStringBytes);
        if (cut.isEmpty())
            continue;
        // One finding per text, even when both outputs cut it.
        findings += Finding{answer.line, Rule::OutputCut,
                            QStringLiteral("текст ответа на вопрос %1 (вариант %2, %3 знаков) "
                                           "обрезан в %4; %5")
                                .arg(answer.item)
                                .arg(answer.option)
                                .arg(answer.value.size())
                                .arg(listed(cut), kept)};
    }
    return findings;
}

} // namespace collect
