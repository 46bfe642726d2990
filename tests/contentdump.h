#pragma once

// The text of a questionnaire as the question table holds it once loaded,
// written out for a reader: the dumps under tests/content, which
// scripts/dump-content.sh writes anew, so that any change of a questionnaire's
// text is seen and reviewed as a change of its dump.

#include "questionnaire/questiontable.h"

#include <QString>
#include <QStringList>

namespace contentdump {

// Its code, caption and number of items, then every row that holds anything,
// numbered from 1 as the result file numbers items, each field that is not
// empty on a line of its own: its name and its value in double quotes, with
// a backslash before a quote or a backslash and \r, \n, \t or \uXXXX for a
// character that a reader would not see.
QString render(int code, const QString &caption, const QuestionTable &table);

// Every field in which the dump that was written down and the one of the
// table as it loads now differ, one line each:
//     item 5, option2: was "Скорее да, чем нет", now "Скорее да,чем нет"
// and every line of the written dump that is not a field. Empty where they
// hold the same fields.
QStringList differences(const QString &written, const QString &loaded);

} // namespace contentdump
