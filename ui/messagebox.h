#pragma once

#include <QString>

class QWidget;

// The program's message boxes, with their standard buttons read in Russian.
// Every box goes through here, so that a test can answer them instead of a
// respondent.
namespace messagebox {

enum class Kind {
    Message,      // a single "ОК", no icon
    Error,        // a single "ОК", the critical icon
    Confirmation, // "ОК" and "Отмена", no icon
};

// A box as the respondent would see it.
struct Box
{
    Kind kind;
    QString caption;
    QString text;
};

// Answers the boxes in place of a respondent, who then sees none.
class Responder
{
public:
    virtual ~Responder() = default;
    // True for "ОК", false for "Отмена".
    virtual bool answer(const Box &box) = 0;
};

// The responder that answers every later box; nullptr shows the boxes again.
void setResponder(Responder *responder);

// A message with a single "ОК" button and no icon.
void inform(QWidget *parent, const QString &caption, const QString &text);

// A failure the respondent must see, with a single "ОК" button.
void error(QWidget *parent, const QString &caption, const QString &text);

// "ОК" and "Отмена"; true when the respondent pressed "ОК".
bool confirm(QWidget *parent, const QString &caption, const QString &text);

} // namespace messagebox
