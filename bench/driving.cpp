/*
 * Turns named steps into input events on a window's controls. Each step looks its control up by
 * object name, sends the click or keys, and then lets the event loop catch up before it returns,
 * so the next step meets a settled screen. Steps inside modal windows run from a poll, since the
 * call that opened the window is still waiting.
 */
#include "driving.h"

#include "userinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace driving {

namespace {

// The respondent looks at the screen before the next step: what the step
// posted is delivered, the changed controls are painted and flushed.
void shown()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

QTimer *whenModal(const QString &name, const std::function<void(QWidget *)> &act)
{
    return userinput::pollModal(
        [name, act](QWidget *modal) {
            // Returning false keeps the poll waiting, so other modal windows are passed over.
            if (modal->objectName() != name
                && QLatin1String(modal->metaObject()->className()) != name)
                return false;
            act(modal);
            return true;
        },
        -1, 0);
}

QWidget *control(QWidget *window, const QString &name)
{
    auto *found = window->findChild<QWidget *>(name);
    if (!found)
        qFatal("no control %s on %s", qPrintable(name), qPrintable(window->objectName()));
    return found;
}

void click(QWidget *window, const QString &button)
{
    QTest::mouseClick(control(window, button), Qt::LeftButton);
    shown();
}

void pressOk(QWidget *messageBox)
{
    auto *box = qobject_cast<QMessageBox *>(messageBox);
    // Found by its standard role, so the caption's language doesn't matter.
    if (!box || !box->button(QMessageBox::Ok))
        qFatal("no message box with \"ОК\": %s", qPrintable(messageBox->objectName()));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    shown();
}

void tick(QWidget *questions, int n)
{
    // The number becomes part of the object name: 3 gives Answer3Radio.
    userinput::clickCheckBox(
        qobject_cast<QCheckBox *>(control(questions, QStringLiteral("Answer%1Radio").arg(n))));
    shown();
}

void pick(QWidget *window, const QString &list, int index)
{
    userinput::pickEntry(qobject_cast<QComboBox *>(control(window, list)), index);
    shown();
}

void type(QWidget *widget, const QString &text)
{
    userinput::typeText(widget, text);
    shown();
}

} // namespace driving
