#pragma once

#include <QString>

class QWidget;

// The program's message boxes, with their standard buttons read in Russian.
namespace messagebox {

// A message with a single "ОК" button and no icon.
void inform(QWidget *parent, const QString &caption, const QString &text);

// A failure the respondent must see, with a single "ОК" button.
void error(QWidget *parent, const QString &caption, const QString &text);

// "ОК" and "Отмена"; true when the respondent pressed "ОК".
bool confirm(QWidget *parent, const QString &caption, const QString &text);

} // namespace messagebox
