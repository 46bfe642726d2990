/*
 * Holds the answer lists and hint texts that questionnaire items are built from. A QStringList
 * supplies an item's option rows, so a ticked answer is recorded by its row number; a string with
 * bars supplies drop-down entries, recorded by the entry's place counted from 1. Inserting or
 * reordering texts therefore changes what the recorded numbers mean, although the code still
 * compiles. The hints only inform the respondent; the item's kind decides which rule is enforced.
 */
#pragma once

// Answer scales, value lists and hints that many questionnaires share.
// An option's position in its scale is what the result file records, so the
// order of every list here is binding.

#include <QString>
#include <QStringList>

namespace content {

// Choices of an item answered with check boxes; never offered as entries.
inline const QString CheckBoxes = QStringLiteral("Да|Нет");

// Each rank stands at its own place, so the recorded entry equals the rank: choosing "3" stores
// index 2, and answerLines writes 2 + 1 = 3.
inline const QString Ranks8 = QStringLiteral("1|2|3|4|5|6|7|8");
// For items with seven options to rank; the number of entries has to match the options, since
// every option needs a rank and none may repeat.
inline const QString Ranks7 = QStringLiteral("1|2|3|4|5|6|7");
// Recorded as 1 to 6. The sixth entry means "hard to say", so 6 is not a step below 5.
inline const QString ImportanceChoices = QStringLiteral(
    "очень важно|важно|в зависимости от ситуации|не важно|совершенно не важно|затрудняюсь ответить");

// Social-experience family.
inline const QStringList SocialScale{"Да", "Скорее да, чем нет", "В зависимости от ситуации",
                                     "Скорее нет, чем да", "Нет"};
// "Нет" is option 3 here but option 5 in SocialScale, so recorded positions from the two scales
// cannot be compared directly.
inline const QStringList ChildScale{"Да", "Иногда", "Нет"};

// Satisfaction family: six-step scales.
inline const QStringList YesNoScale{"да", "скорее да, чем нет", "и да, и нет",
                                    "скорее нет, чем да", "нет", "затрудняюсь ответить"};
// Steps 1 to 5 run from full agreement to full disagreement, and 6 stands outside that order as
// "hard to say".
inline const QStringList AgreementScale{"полностью согласен", "в основном согласен",
                                        "частично согласен", "в основном не согласен",
                                        "полностью не согласен", "затрудняюсь ответить"};
// Same steps in the same order as AgreementScale, with plural wording; keep the two aligned so
// that a position means the same in both.
inline const QStringList AgreementScalePlural{"полностью согласны", "в основном согласны",
                                              "частично согласны", "в основном не согласны",
                                              "полностью не согласны", "затрудняюсь ответить"};
// The feminine and plural variants below repeat these six steps in the same order, and only the
// grammatical ending differs.
inline const QStringList QualityScale{"отличное", "хорошее", "удовлетворительное",
                                      "неудовлетворительное", "недопустимое",
                                      "затрудняюсь ответить"};
inline const QStringList QualityScaleFeminine{"отличная", "хорошая", "удовлетворительная",
                                              "неудовлетворительная", "недопустимая",
                                              "затрудняюсь ответить"};
inline const QStringList QualityScalePlural{"отличные", "хорошие", "удовлетворительные",
                                            "неудовлетворительные", "недопустимые",
                                            "затрудняюсь ответить"};
// Differs from QualityScalePlural only in its first step, "очень хорошие" instead of "отличные".
inline const QStringList ConditionsScale{"очень хорошие", "хорошие", "удовлетворительные",
                                         "неудовлетворительные", "недопустимые",
                                         "затрудняюсь ответить"};
inline const QStringList LevelScale{"высокий", "довольно высокий", "на среднем уровне",
                                    "довольно низкий", "низкий", "затрудняюсь ответить"};
// Differs from LevelScale only in the wording of the third step.
inline const QStringList LevelScaleShort{"высокий", "довольно высокий", "средний",
                                         "довольно низкий", "низкий", "затрудняюсь ответить"};
inline const QStringList ConformityScale{"полностью соответствует", "в основном соответствует",
                                         "частично соответствует", "в основном не соответствует",
                                         "полностью не соответствует", "затрудняюсь ответить"};
inline const QStringList ConformityScalePlural{
    "полностью соответствуют", "в основном соответствуют", "частично соответствуют",
    "в основном не соответствуют", "полностью не соответствуют", "затрудняюсь ответить"};
// Runs from too much to too little, so the normal level is the middle step, 3, and position 1 is
// not the most favourable answer.
inline const QStringList WorkloadScale{"очень высокий, невыполнимый", "высокий, но выполнимый",
                                       "нормальный, средний", "низкий", "очень низкий",
                                       "затрудняюсь ответить"};
// The free-text option is appended last, so the six answers keep positions 1 to 6 and the reason
// becomes option 7. It has to stay below YesNoScale, whose value it copies during initialisation.
inline const QStringList YesNoWhyScale = YesNoScale + QStringList{"Текст|Почему?"};
// Both options ask for free text, and an item keeps just one free text for all such options.
inline const QStringList LocationOptions{"Текст|в городе (каком?)",
                                         "Текст|в муниципальном районе (каком?)"};

// Hints.
inline const QString MultiHint = QStringLiteral("(можно выбрать несколько вариантов ответа)");
// The limit itself is enforced only for items of kind AtMostThree; the hint has no effect on
// validation.
inline const QString ThreeHint = QStringLiteral("(можно выбрать не более трех вариантов ответа)");
inline const QString ThreeHintDigits = QStringLiteral("(можно выбрать не более 3-х вариантов ответа)");
inline const QString RankHint8 = QStringLiteral(
    "(расставьте все положения по степени значимости от 1(наиболее значимое) до  8 (наименее значимое)");
inline const QString RankHint8Spaced = QStringLiteral(
    "(расставьте все положения по степени значимости от 1 (наиболее значимое) до 8 (наименее значимое)");
inline const QString RankHint7 = QStringLiteral(
    "(расставьте все положения по степени значимости от 1 (наиболее значимое) до 7 (наименее значимое))");
// Fits items whose "нет" is the first option, because the ExclusiveFirst check treats option 1 as
// the one that excludes the rest.
inline const QString ExclusiveHint = QStringLiteral(
    "Ответьте либо \"нет\", либо выберите один(несколько) вариантов с ответом \"да\"");
inline const QString ExclusiveHintSpaced = QStringLiteral(
    "Ответьте либо \"нет\", либо выберите один (несколько) вариантов с ответом \"да\"");
// The carriage return inside the text becomes a line break when the item is presented.
inline const QString ClosingHint = QStringLiteral(
    "Если Вы хотите сообщить нам свои замечания и предложения о данном исследовании,\r"
    "пожалуйста, выскажите Ваши мысли ниже.");

// The closing sentence that leads into the last item of the satisfaction questionnaires.
inline const QString AboutYourself =
    QStringLiteral("В заключение просим Вас сообщить некоторые данные о себе.");

} // namespace content
