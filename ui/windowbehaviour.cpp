/*
 * Centres a window by its whole frame and swallows Escape through an event filter installed on it.
 */
#include "windowbehaviour.h"

#include "screenfit.h"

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
        // True ends delivery here, before the window's own key handling sees the press.
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void centreOnScreen(QWidget *window)
{
    window->move(
        framePosition(window->frameGeometry().size(), window->screen()->availableGeometry()));
}

void ignoreEscape(QWidget *window)
{
    // The window is the filter's parent and deletes it.
    window->installEventFilter(new EscapeFilter(window));
}

} // namespace ui
