#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

namespace testsupport {

namespace {

// Polls for a window that the step about to run will open modally; gives up
// after a while so that a missing window fails the test instead of hanging.
void pollForModal(std::function<bool(QWidget *)> tryAct)
{
    auto *timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, tryAct] {
        QWidget *modal = QApplication::activeModalWidget();
        if ((modal && modal->isVisible() && tryAct(modal)) || deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

std::shared_ptr<SeenMessage> answerMessageBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenMessage>();
    pollForModal([seen, button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        seen->seen = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        QAbstractButton *pressed = box->button(button);
        if (!pressed)
            return false;
        QTest::mouseClick(pressed, Qt::LeftButton);
        return true;
    });
    return seen;
}

std::shared_ptr<bool> whenModalActive(const QString &objectName, std::function<void(QWidget *)> act)
{
    auto ran = std::make_shared<bool>(false);
    pollForModal([ran, objectName, act](QWidget *modal) {
        if (modal->objectName() != objectName)
            return false;
        *ran = true;
        act(modal);
        return true;
    });
    return ran;
}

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

void pressSpace(QCheckBox *box)
{
    box->setFocus();
    QTest::keyPress(box, Qt::Key_Space);
    QTest::keyRelease(box, Qt::Key_Space);
}

} // namespace testsupport
