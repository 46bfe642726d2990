/*
 * Centres a window by its frame and swallows Escape presses through an event filter.
 */
#include "windowbehaviour.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

class EscapeFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true stops the event before the window's own key handling sees it.
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void centreOnScreen(QWidget *window)
{
    // The frame includes the title bar, and move() places that same frame.
    QRect frame = window->frameGeometry();
    frame.moveCenter(window->screen()->availableGeometry().center());
    window->move(frame.topLeft());
}

void ignoreEscape(QWidget *window)
{
    // The window, as parent, deletes the filter.
    window->installEventFilter(new EscapeFilter(window));
}

} // namespace ui
