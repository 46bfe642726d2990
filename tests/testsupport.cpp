#include "testsupport.h"

#include "questionnaire/itemanswers.h"
#include "questionnaire/recording.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace testsupport {

namespace {

// Polls for a window that the step about to run will open modally. It stops
// when the caller drops its handle, so that a poll left over from one step
// never answers the window of a later one, and it gives up after a while so
// that a missing window fails the test instead of hanging it.
void pollForModal(std::shared_ptr<void> handle, const std::function<bool(QWidget *)> &tryAct)
{
    // Owned by the application, so that a poll still waiting when the test
    // ends goes with it.
    auto *timer = new QTimer(qApp);
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    std::weak_ptr<void> watched = handle;
    handle.reset();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, watched, tryAct] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool done = watched.expired() || deadline->hasExpired()
                          || (modal && modal->isVisible() && tryAct(modal));
        if (done) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : m_previous(QDir::currentPath())
{
    if (!QDir::setCurrent(m_directory.path()))
        qWarning("cannot work in %s", qPrintable(m_directory.path()));
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    QDir::setCurrent(m_previous);
}

QuestionItem itemOf(const QString &choices, const QStringList &options)
{
    QuestionItem item;
    item.kind = QStringLiteral("1");
    item.choices = choices;
    std::copy(options.begin(), options.end(), item.options.begin());
    return item;
}

std::shared_ptr<SeenMessage> answerMessageBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenMessage>();
    pollForModal(seen, [seen = std::weak_ptr<SeenMessage>(seen), button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        if (const auto record = seen.lock()) {
            record->seen = true;
            record->caption = box->windowTitle();
            record->text = box->text();
        }
        QAbstractButton *pressed = box->button(button);
        if (!pressed)
            return false;
        QTest::mouseClick(pressed, Qt::LeftButton);
        return true;
    });
    return seen;
}

std::shared_ptr<QList<SeenMessage>>
answerMessageBoxes(const QList<QMessageBox::StandardButton> &buttons)
{
    auto seen = std::make_shared<QList<SeenMessage>>();
    auto answered = std::make_shared<QPointer<QMessageBox>>();
    pollForModal(seen, [seen = std::weak_ptr<QList<SeenMessage>>(seen), answered,
                        buttons](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        const auto record = seen.lock();
        if (!box || !record || box == *answered)
            return false;
        *answered = box;
        record->append({true, box->windowTitle(), box->text()});
        QTest::mouseClick(box->button(buttons.at(record->size() - 1)), Qt::LeftButton);
        return record->size() == buttons.size();
    });
    return seen;
}

std::shared_ptr<bool> whenModalActive(const QString &objectName,
                                      const std::function<void(QWidget *)> &act)
{
    auto ran = std::make_shared<bool>(false);
    pollForModal(ran, [ran = std::weak_ptr<bool>(ran), objectName, act](QWidget *modal) {
        if (modal->objectName() != objectName)
            return false;
        if (const auto flag = ran.lock())
            *flag = true;
        act(modal);
        return true;
    });
    return ran;
}

void pressSpace(QCheckBox *box)
{
    box->setFocus();
    QTest::keyPress(box, Qt::Key_Space);
    QTest::keyRelease(box, Qt::Key_Space);
}

namespace {

// An answer that passes the checks of the item's kind.
ItemAnswers validAnswers(const QuestionItem &item)
{
    ItemAnswers answers;
    const QChar kind = item.kind.front();
    if (kind == '7')
        return answers;
    if (kind == '3' || kind == '4') {
        const int entries = int(item.choices.split('|').size());
        for (int k = 1; k <= QuestionItem::OptionCount; ++k) {
            if (!item.option(k).isEmpty() && !item.option(k).contains("Текст"))
                answers.selected[k - 1] = (k - 1) % entries;
        }
        return answers;
    }
    answers.checked[0] = true;
    answers.freeText = QStringLiteral("Кемерово");
    return answers;
}

} // namespace

QuestionScreen::QuestionScreen(int questionnaireCode)
{
    session.questionnaireCode = quint8(questionnaireCode);
    session.sheet.start(QDate::currentDate(), questionnaireCode, 1, 0);
    form.setFreeTextDialog(&dialog);
    form.open();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("the question screen was not exposed");
}

QuestionScreen::~QuestionScreen()
{
    dialog.reject();
    form.reject();
}

bool QuestionScreen::goTo(int index)
{
    for (int i = session.currentQuestion; i < index; ++i) {
        const QuestionItem &item = session.table.row(i);
        session.sheet.replaceItem(i + 1, answerLines(i + 1, item, validAnswers(item)));
    }
    // The screen restores what the sheet holds, so each press passes the checks.
    const QuestionItem &current = session.table.row(session.currentQuestion);
    session.sheet.replaceItem(session.currentQuestion + 1,
                              answerLines(session.currentQuestion + 1, current,
                                          validAnswers(current)));
    form.hide();
    form.open(); // shows item 0 again with the answers restored
    while (session.currentQuestion < index) {
        const auto message = answerMessageBox(QMessageBox::Ok);
        click("NextBut");
        if (message->seen) {
            qWarning("item %d was refused: %s", session.currentQuestion, qPrintable(message->text));
            return false;
        }
    }
    return true;
}

QCheckBox *QuestionScreen::radio(int n) const
{
    return form.findChild<QCheckBox *>(QStringLiteral("Answer%1Radio").arg(n));
}

QComboBox *QuestionScreen::box(int n) const
{
    return form.findChild<QComboBox *>(QStringLiteral("Answer%1Box").arg(n));
}

QPushButton *QuestionScreen::button(const char *objectName) const
{
    return form.findChild<QPushButton *>(QString::fromLatin1(objectName));
}

QString QuestionScreen::question() const
{
    return form.findChild<QLabel *>(QStringLiteral("AnswerLabel"))->text();
}

void QuestionScreen::click(const char *objectName)
{
    QTest::mouseClick(button(objectName), Qt::LeftButton);
}

std::shared_ptr<QString> answerFreeTextDialog(const QString &typed, const QString &button)
{
    auto caption = std::make_shared<QString>();
    pollForModal(caption, [caption = std::weak_ptr<QString>(caption), typed,
                           button](QWidget *dialog) {
        if (dialog->objectName() != QLatin1String("OtvetForm"))
            return false;
        if (const auto shown = caption.lock())
            *shown = dialog->windowTitle();
        auto *memo = dialog->findChild<QPlainTextEdit *>(QStringLiteral("OtvetMemo"));
        typeText(memo, typed);
        if (button.isEmpty())
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        return true;
    });
    return caption;
}

} // namespace testsupport
