#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace content {

// One item as it stands on the paper questionnaire. The loader writes
// label, two carriage returns and wording into the item's text.
struct Item
{
    char kind;          // one of itemkind's
    QString label;      // "Вопрос 9а."; empty for the closing comment
    QString wording;
    QString comment;    // empty when the item has no hint
    QString choices;    // CheckBoxes, or the entries of every drop-down list
    QStringList options;
};

struct Questionnaire
{
    QString caption;
    std::vector<Item> items;
};

enum class Closing { None, CommentItem };

// A social-experience questionnaire: every statement is rated on the same
// scale and numbered "Вопрос 1.", "Вопрос 2.", ...; the closing comment item
// follows the statements where the questionnaire has one.
Questionnaire statementQuestionnaire(const QString &caption, const QStringList &scale,
                                     const QStringList &statements, Closing closing);

// The comment of either part of an а/б pair: the respondent's stance, then the hint.
QString pairComment(const QString &leadIn);

// The wording that both parts of pair `number` share: the question, then the
// part that takes the reasons of a respondent who holds the stance and the
// part for one who does not, so that each answers his own part only.
QString pairWording(const QString &question, const QString &stance, int number);

} // namespace content
