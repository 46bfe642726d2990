/*
 * Builds what questionnaires have in common: complete item lists rated on one scale, and the
 * comment and wording shared by both parts of an а/б pair.
 */
#include "content.h"

#include "scales.h"
#include "questionnaire/itemkind.h"

namespace content {

Questionnaire statementQuestionnaire(const QString &caption, const QStringList &scale,
                                     const QStringList &statements, Closing closing)
{
    Questionnaire questionnaire{caption, {}};
    int number = 0;
    for (const QString &statement : statements) {
        // The number is raised before use, so the first statement becomes "Вопрос 1.".
        const QString label = QStringLiteral("Вопрос %1.").arg(++number);
        questionnaire.items.push_back(
            {itemkind::SingleChoice, label, statement, QString(), CheckBoxes, scale});
    }
    if (closing == Closing::CommentItem)
        questionnaire.items.push_back({itemkind::Comment, QString(),
                                       QStringLiteral("Замечания и предложения"), ClosingHint,
                                       CheckBoxes, {"Текст|Комментарий:"}});
    return questionnaire;
}

QString pairComment(const QString &leadIn)
{
    return leadIn + QLatin1Char('\r') + MultiHint;
}

QString pairWording(const QString &question, const QString &stance, int number)
{
    // The last arg() replaces both occurrences of %3: number 9 sends the respondent to 9а or 9б.
    return QStringLiteral("%1 Если %2, отметьте причины в вопросе %3а, если нет — в вопросе %3б:")
        .arg(question, stance)
        .arg(number);
}

} // namespace content
