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

// The message for the first rule of its kind that the item at index current
// breaks, or nothing when "Следующий" may record it. The second part of an а/б
// pair passes when the sheet holds an answer to the first part.
std::optional<QString> message(const QuestionTable &table, int current, const ItemAnswers &answers,
                               const ResponseSheet &sheet);

// "На вопросы 9а или 9б. должен быть хотя бы один ответ" for the pair whose
// second part is at index current: each designation is cut from the item's
// text after "Вопрос ", as many characters as the digits of its 1-based
// number, plus one.
QString pairMessage(const QuestionTable &table, int current);

} // namespace validation
