#pragma once

#include "itemanswers.h"
#include "questiontable.h"

#include <QString>

#include <optional>

class ResponseSheet;

namespace validation {

inline const QString Caption = QStringLiteral("Будьте внимательны");
inline const QString EveryList = QStringLiteral("Выберите ответы из каждого списка!");
inline const QString RepeatedRank = QStringLiteral("Среди рейтингов не должно быть повторов!");
inline const QString NoAnswer = QStringLiteral("Выберите ответ!");
inline const QString Exclusive =
    QStringLiteral("Вы ввели взаимоисключающие ответы! Исправьте, пожалуйста.");
inline const QString MoreThanThree =
    QStringLiteral("Вы выбрали более 3-х вариантов ответа! Исправьте, пожалуйста.");

// The rules of "Следующий". The collector names each in its findings, and
// so needs to know which one an item breaks, not only what the screen says.
enum class Rule {
    NoAnswer,
    PairUnanswered, // neither part of an а/б pair answered
    EveryList,
    RepeatedRank,
    Exclusive,
    MoreThanThree,
    Count, // not a rule: how many there are
};

// A rule that an item breaks, with the message the screen shows for it.
struct Refusal
{
    Rule rule;
    QString message;
};

// The first rule of its kind that the item at index current breaks, or
// nothing when "Следующий" may record it. The second part of an а/б pair
// passes when the sheet holds an answer to the first part.
std::optional<Refusal> refusal(const QuestionTable &table, int current, const ItemAnswers &answers,
                               const ResponseSheet &sheet);

// "На вопросы 9а или 9б. должен быть хотя бы один ответ" for the pair whose
// second part is at index current: each designation is cut from the item's
// text after "Вопрос ", as many characters as the digits of its 1-based
// number, plus one.
QString pairMessage(const QuestionTable &table, int current);

} // namespace validation
