#include "userinput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace userinput {

void clickCheckBox(QCheckBox *box, Qt::MouseButton button)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    QTest::mouseClick(box, button, Qt::NoModifier, square.center());
}

void pickEntry(QComboBox *box, int index)
{
    // Keys in the closed list are a user's pick: the list reports "activated".
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        // A character outside the basic plane is one key press.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

QTimer *pollModal(const std::function<bool(QWidget *)> &tryAct, int timeoutMs, int intervalMs)
{
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline =
        timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    timer->setInterval(intervalMs);
    // Qt never runs a timer's handler again while it is still running, so an
    // act that opens a modal window of its own is not offered that window.
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, tryAct] {
        QWidget *modal = QApplication::activeModalWidget();
        if (deadline.hasExpired() || (modal && modal->isVisible() && tryAct(modal))) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

} // namespace userinput
