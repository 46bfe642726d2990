#pragma once

// How the outputs name an item and an option to a reader.

#include "outputs/codebook.h"

#include <QString>

namespace collect {

// The text on one line: carriage returns and line feeds as blanks.
QString oneLine(const QString &text);

// "Вопрос 9а.", or the wording of an item without a number ("Замечания и предложения").
QString itemName(const CodebookItem &item);

// "Вопрос 9а. Какие кружки … ?": the name and the wording on one line.
QString itemTitle(const CodebookItem &item);

// "2. Белово г.": a territory's number and name, as the summaries show it.
QString territoryTitle(const Codebook &codebook, int territory);

// "q28 Социальный опыт 6кл Родитель"
QString questionnaireTitle(const CodebookQuestionnaire &questionnaire);

// Where an item's scale carries "затрудняюсь ответить", its 1-based entry, else 0.
int cannotSayEntry(const CodebookItem &item);

} // namespace collect
