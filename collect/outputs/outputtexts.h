#pragma once

// How the outputs name an item and an option to a reader.

#include "model/checkedfile.h"
#include "model/codebook.h"

#include <QString>

namespace collect {

// The text on one line: carriage returns and line feeds as blanks.
QString oneLine(const QString &text);

// "Вопрос 9а.", or the wording of an item without a number ("Замечания и
// предложения"); the part of an а/б pair followed by its lead-in, which tells
// the two parts apart: "Вопрос 9б. - такое взаимодействие не нужно, так как:".
QString itemName(const CodebookItem &item);

// "Вопрос 9а. - … так как: Выскажите Ваше мнение …": the name and the wording on one line.
QString itemTitle(const CodebookItem &item);

// The label of a variable of the item: the item's title for a single choice
// (option null), else "Вопрос 9а. другое (текст) — - … так как: wording".
QString variableLabel(const CodebookItem &item, const CodebookOption *option, bool text);

// "один ответ", "несколько ответов", …: an item's kind in Russian.
QString kindName(char kind);

// "принят", "отклонён", …: a file's status in Russian, for the workbook and the report.
QString statusText(Status status);
// "ошибка", "предупреждение", "примечание": a finding's severity in Russian.
QString severityText(Finding::Severity severity);

// «затрудняюсь ответить»: the one text that is an answer but no point of a
// scale: counted, in the base, apart from the categories and out of every mean.
bool isCannotSay(const QString &text);
// The 1-based entry of the item's lists that is «затрудняюсь ответить», else 0.
int cannotSayEntry(const CodebookItem &item);
// The option of a single choice (kind 1) that is «затрудняюсь ответить», else 0.
int cannotSayOption(const CodebookItem &item);

// "Файлы лежат …." from "файлы лежат …": a line of the terminal's as a sentence of a table's note.
QString asSentence(const QString &text);

// "50,0 %": a share as the report shows it, a non-breaking blank before the sign.
QString percentText(double fraction);

// "2. Белово г.": a territory's number and name, as the summaries show it.
QString territoryTitle(const Codebook &codebook, int territory);

// "q28 Социальный опыт 6кл Родитель"
QString questionnaireTitle(const CodebookQuestionnaire &questionnaire);

} // namespace collect
