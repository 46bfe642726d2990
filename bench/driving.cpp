#include "driving.h"

#include "userinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()
            || (modal->objectName() != name
                && QLatin1String(modal->metaObject()->className()) != name))
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
    return timer;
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
    if (!box || !box->button(QMessageBox::Ok))
        qFatal("no message box with \"ОК\": %s", qPrintable(messageBox->objectName()));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    shown();
}

void tick(QWidget *questions, int n)
{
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
