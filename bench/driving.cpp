#include "driving.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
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
    auto *box =
        qobject_cast<QCheckBox *>(control(questions, QStringLiteral("Answer%1Radio").arg(n)));
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, square.center());
    shown();
}

void pick(QWidget *window, const QString &list, int index)
{
    // Keys on the closed list are a user's choice: the list reports "activated".
    QWidget *box = control(window, list);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    shown();
}

void type(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        for (const QTest::KeyAction action : {QTest::Press, QTest::Release})
            QTest::sendKeyEvent(action, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
    shown();
}

} // namespace driving
