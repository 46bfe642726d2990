/*
 * Passes input to two handlers around the base class: a key reaches its handler before QCheckBox,
 * a mouse release afterwards.
 */
#include "answercheckbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

AnswerCheckBox::AnswerCheckBox(QWidget *parent) : QCheckBox(parent) {}

void AnswerCheckBox::setHandlers(KeyDownHandler keyDown, MouseUpHandler mouseUp)
{
    m_keyDown = std::move(keyDown);
    m_mouseUp = std::move(mouseUp);
}

void AnswerCheckBox::keyPressEvent(QKeyEvent *event)
{
    // Repeats of a held key skip the handler.
    if (!event->isAutoRepeat() && m_keyDown && m_keyDown(event->key()))
        return;
    QCheckBox::keyPressEvent(event);
}

void AnswerCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    QCheckBox::mouseReleaseEvent(event);
    if (m_mouseUp)
        m_mouseUp();
}
