#include "outputs/textlimits.h"

#include "checks/rules.h"

#include <QStringList>

namespace collect {

QList<Finding> cutTextFindings(const CheckedFile &file)
{
    QList<Finding> findings;
    if (!file.isRespondent())
        return findings;
    for (const Answer &answer : file.answers) {
        if (answer.kind != Answer::Text)
            continue;
        QStringList cut;
        if (answer.value.size() > WorkbookCellChars)
            cut += QStringLiteral("results.xlsx (до %1 знаков)").arg(WorkbookCellChars);
        // A UTF-16 unit takes at most 3 bytes of UTF-8.
        if (answer.value.size() * 3 > SpssStringBytes
            && answer.value.toUtf8().size() > SpssStringBytes)
            cut += QStringLiteral("q%1.sav (до %2 байт)")
                       .arg(file.header.questionnaireCode)
                       .arg(SpssStringBytes);
        if (cut.isEmpty())
            continue;
        findings += Finding{answer.line, Rule::OutputCut,
                            QStringLiteral(
                                "текст ответа на вопрос %1 (вариант %2, %3 знаков) обрезан в %4; "
                                "целиком он в answers.csv, q%5.csv и results.sqlite")
                                .arg(answer.item)
                                .arg(answer.option)
                                .arg(answer.value.size())
                                .arg(cut.join(QStringLiteral(" и ")))
                                .arg(file.header.questionnaireCode)};
    }
    return findings;
}

} // namespace collect
