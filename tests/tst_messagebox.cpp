/*
 * Opens each real message box from a table of cases and compares what it showed and what the call
 * returned. The call blocks until the box is answered, so two watchers are armed first: one copies
 * the buttons and icon, the other presses a button and keeps the caption and text. The comparisons
 * run after the box has gone, on those copies.
 */
#include "testsupport.h"

#include "ui/messagebox.h"

#include <QtTest>

using namespace testsupport;

// The real boxes behind the one place that shows them: their buttons read
// in Russian whatever Qt's translation, their icons, and what they return.
class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realBoxes_data();
    void realBoxes();
};

void TestMessageBox::realBoxes_data()
{
    QTest::addColumn<messagebox::Kind>("kind");
    QTest::addColumn<QMessageBox::StandardButton>("pressed");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<bool>("result");

    QTest::newRow("message") << messagebox::Kind::Message << QMessageBox::Ok << QStringList{"ОК"}
                             << QMessageBox::NoIcon << true;
    QTest::newRow("error") << messagebox::Kind::Error << QMessageBox::Ok << QStringList{"ОК"}
                           << QMessageBox::Critical << true;
    QTest::newRow("confirmation, ОК") << messagebox::Kind::Confirmation << QMessageBox::Ok
                                      << QStringList{"ОК", "Отмена"} << QMessageBox::NoIcon << true;
    QTest::newRow("confirmation, Отмена")
        << messagebox::Kind::Confirmation << QMessageBox::Cancel << QStringList{"ОК", "Отмена"}
        << QMessageBox::NoIcon << false;
}

void TestMessageBox::realBoxes()
{
    QFETCH(messagebox::Kind, kind);
    QFETCH(QMessageBox::StandardButton, pressed);
    QFETCH(QStringList, buttons);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(bool, result);

    QWidget owner;
    owner.show();
    auto shown = std::make_shared<QStringList>();
    auto shownIcon = std::make_shared<QMessageBox::Icon>();
    // Armed before the switch below, because a modal call gives control back only after the box is
    // closed. The shared pointers keep the copies alive for both the lambda and the checks.
    const auto looked = whenModalActive("", [shown, shownIcon](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        for (QAbstractButton *button : box->buttons())
            *shown += button->text();
        *shownIcon = box->icon();
    });
    const auto answered = answerMessageBox(pressed);
    // Only confirm() overwrites this; the message and error rows expect true and so pass on the
    // initial value.
    bool returned = true;
    switch (kind) {
    case messagebox::Kind::Message:
        messagebox::inform(&owner, "Заголовок", "Текст");
        break;
    case messagebox::Kind::Error:
        messagebox::error(&owner, "Заголовок", "Текст");
        break;
    case messagebox::Kind::Confirmation:
        returned = messagebox::confirm(&owner, "Заголовок", "Текст");
        break;
    }
    // If the watcher never ran, the copied icon would be meaningless, so this comes before the
    // comparisons.
    QVERIFY(*looked);
    QCOMPARE(answered->caption, "Заголовок");
    QCOMPARE(answered->text, "Текст");
    // Sorting both sides makes the order in which the box lists its buttons irrelevant.
    shown->sort();
    buttons.sort();
    QCOMPARE(*shown, buttons);
    QCOMPARE(*shownIcon, icon);
    QCOMPARE(returned, result);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
