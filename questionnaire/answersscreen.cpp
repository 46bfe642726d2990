/*
 * Runs one questionnaire on screen, from its first item to the saved result file. Showing the
 * dialog loads the question table; ShowQuestion() then resets the controls, fills them for the
 * current item and puts back the answers recorded for it. Moving forward or back writes the
 * controls into the session's sheet before the index changes, so the sheet carries the answers
 * between items while the widgets hold those of one item. After the last item, finish() saves the
 * sheet and accepts the dialog.
 */
#include "answersscreen.h"

#include "answercheckbox.h"
#include "answertexts.h"
#include "presentation.h"
#include "recording.h"
#include "singlechoice.h"
#include "surveysession.h"
#include "validation.h"
#include "freetext/otvetdialog.h"
#include "sheet/resultfile.h"
#include "ui/messagebox.h"
#include "ui/windowbehaviour.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

void TAnswersForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Going on would throw the respondent back to the first item.
    if (event->spontaneous())
        return;
    ui::centreOnScreen(this);
    FormShow();
}

void TAnswersForm::FormShow()
{
    m_session.currentQuestion = 0;
    if (const auto caption = m_session.table.load(m_session.questionnaireCode))
        setWindowTitle(*caption);
    ShowQuestion();
}

const QuestionItem &TAnswersForm::currentItem() const
{
    return m_session.table.row(m_session.currentQuestion);
}

namespace {

bool holdsEntries(const QComboBox *box, const QStringList &entries)
{
    if (box->count() != entries.size())
        return false;
    for (int i = 0; i < entries.size(); ++i) {
        if (box->itemText(i) != entries.at(i))
            return false;
    }
    return true;
}

// A list that already holds the item's entries keeps them: emptying and
// filling it again would end in the same entries and cost a model reset.
void showEntries(QComboBox *box, const QStringList &entries)
{
    if (!holdsEntries(box, entries)) {
        box->clear();
        box->addItems(entries);
    }
    // Needed in both cases: kept entries may still carry the previous item's selection, and Qt
    // selects the first entry when items are added to an empty list.
    box->setCurrentIndex(-1);
}

} // namespace

RowPresentation::Control TAnswersForm::shownControl(int i) const
{
    // isHidden() tells the control's own state; isVisible() would also be false while a parent is
    // not shown.
    if (m_labels[i]->isHidden())
        return RowPresentation::Hidden;
    return m_radios[i]->isHidden() ? RowPresentation::DropDown : RowPresentation::CheckBox;
}

void TAnswersForm::ShowQuestion()
{
    const ItemPresentation screen = presentItem(m_session.table, m_session.currentQuestion);
    // Rows that change their controls change most of the band: painting the
    // rows once afterwards costs less than the union of every control shown
    // and hidden, each of which Qt would track on its own.
    bool rowsChange = false;
    for (int i = 0; i < RowCount; ++i)
        rowsChange = rowsChange || shownControl(i) != screen.rows[i].control;
    if (rowsChange)
        m_answerRows->setUpdatesEnabled(false);

    for (int i = 0; i < RowCount; ++i) {
        // A Space still held from the item before must not tick a box of this one.
        m_radios[i]->setDown(false);
        m_radios[i]->setChecked(false);
    }
    // The free-text dialog must have been set before the first showing, since it is used here
    // without a null check.
    m_freeText->clearText();

    m_nextBut->setEnabled(true);
    m_nextBut->setText(screen.nextCaption);
    m_prevBut->setEnabled(screen.previousEnabled);
    if (!screen.isLast)
        m_exitBut->setEnabled(true);
    m_answerLabel->setText(screen.question);
    m_commentLabel->setText(screen.comment);

    for (int i = 0; i < RowCount; ++i) {
        const RowPresentation &row = screen.rows[i];
        // Runs for hidden rows too: screenAnswers() reads every box, so a selection left from the
        // previous item would be passed on with this one's answers.
        showEntries(m_boxes[i], row.entries);
        m_labels[i]->setVisible(row.control != RowPresentation::Hidden);
        m_radios[i]->setVisible(row.control == RowPresentation::CheckBox);
        m_boxes[i]->setVisible(row.control == RowPresentation::DropDown);
        if (row.control == RowPresentation::Hidden)
            continue;
        m_labels[i]->setText(row.label);
        // A check box has no caption of its own: a screen reader reads the option.
        m_radios[i]->setAccessibleName(row.label);
        m_boxes[i]->setAccessibleName(row.label);
    }
    // Follows the reset above and precedes the repaint, so that the rows are painted once, with
    // their answers.
    LoadChoice();
    if (rowsChange)
        m_answerRows->setUpdatesEnabled(true);
}

ItemAnswers TAnswersForm::screenAnswers() const
{
    ItemAnswers answers;
    for (int i = 0; i < RowCount; ++i) {
        answers.checked[i] = m_radios[i]->isChecked();
        answers.selected[i] = m_boxes[i]->currentIndex();
    }
    answers.freeText = m_freeText->text();
    return answers;
}

// Expects cleared controls: false and NoEntry are skipped and do not clear a row.
void TAnswersForm::showAnswers(const ItemAnswers &answers)
{
    for (int i = 0; i < RowCount; ++i) {
        if (answers.checked[i])
            m_radios[i]->setChecked(true);
        if (answers.selected[i] != ItemAnswers::NoEntry)
            m_boxes[i]->setCurrentIndex(answers.selected[i]);
    }
    m_freeText->setText(answers.freeText);
}

// The sheet counts items from 1 and the session from 0, so currentQuestion 0 is item 1. A second
// visit replaces the item's lines instead of adding to them.
void TAnswersForm::RecordChoice()
{
    const int n = m_session.currentQuestion + 1;
    m_session.sheet.replaceItem(n, answerLines(n, currentItem(), screenAnswers()));
}

void TAnswersForm::LoadChoice()
{
    const int n = m_session.currentQuestion + 1;
    showAnswers(answersFromLines(n, currentItem(), m_session.sheet.itemLines(n)));
}

void TAnswersForm::NextButClick()
{
    // Checks the answers as they stand on screen, before recording, so a refusal leaves the sheet
    // and the item as they were.
    if (const auto refusal = validation::refusal(m_session.table, m_session.currentQuestion,
                                                 screenAnswers(), m_session.sheet)) {
        messagebox::inform(this, validation::Caption, refusal->message);
        return;
    }
    RecordChoice();
    if (m_session.currentQuestion == m_session.table.lastQuestion()) {
        finish();
        return;
    }
    ++m_session.currentQuestion;
    ShowQuestion();
}

void TAnswersForm::finish()
{
    // Overwrites the question text. Declining to save calls ShowQuestion(), which restores it and
    // reloads the answers that NextButClick() has just recorded.
    m_answerLabel->setText(QStringLiteral("Благодарим за ваши ответы!"));
    if (!messagebox::confirm(this, QStringLiteral("Информация"),
                             QStringLiteral("Сохранить ответы и выйти?"))) {
        ShowQuestion();
        return;
    }
    const Workplace &workplace = m_session.workplace;
    const SaveOutcome outcome = saveResultFile(workplace.fileSystem(), workplace.resultDirectory(),
                                               m_session.sheet.lines(), workplace.now());
    if (!outcome.saved) {
        // Everything stays on screen; "Закончить" tries again. The respondent,
        // a child perhaps, reads first what to do; the organiser then finds
        // the file and the reason.
        messagebox::error(
            this, QStringLiteral("Ошибка"),
            QStringLiteral("Ответы пока не сохранены. Пожалуйста, не закрывайте окно и позовите "
                           "организатора анкетирования.\n\nДля организатора: не удалось записать "
                           "файл\n%1\nПричина: %2\n\nЧтобы повторить сохранение, нажмите "
                           "«Закончить».")
                .arg(QDir::toNativeSeparators(outcome.path), outcome.error));
        return;
    }
    accept();
}

// Records without validating, so a half-answered item keeps its ticks; NextButClick() checks it on
// the way forward. The guard matters because setNavigationEnabled(true) enables this button on the
// first item as well.
void TAnswersForm::PrevButClick()
{
    if (m_session.currentQuestion == 0)
        return;
    RecordChoice();
    --m_session.currentQuestion;
    ShowQuestion();
}

void TAnswersForm::setNavigationEnabled(bool enabled)
{
    for (QPushButton *button : {m_exitBut, m_prevBut, m_nextBut})
        button->setEnabled(enabled);
}

void TAnswersForm::ExitButClick()
{
    setNavigationEnabled(false);
    const bool abandon =
        messagebox::confirm(this, QStringLiteral("Внимание!"),
                            QStringLiteral("Ответы на анкету не будут сохранены."));
    setNavigationEnabled(true);
    if (abandon)
        reject();
}

// Runs before the toggle for Space but after it for a left click. A click that ticks a free-text
// option therefore opens the dialog at once. Space on an unticked one returns false and the
// release ticks it; Space on a ticked one opens the dialog, and true keeps the box from toggling.
bool TAnswersForm::AnswerRadioKeyDown(int n, int key)
{
    if (key != Qt::Key_Space)
        return false;

    const QuestionItem &item = currentItem();
    const QString &option = item.option(n);
    for (int m : singlechoice::clearedBy(item, n))
        m_radios[m - 1]->setChecked(false);

    AnswerCheckBox *radio = m_radios[n - 1];
    if (!answertexts::isFreeText(option) || !radio->isChecked())
        return false;
    m_freeText->setWindowTitle(answertexts::shownLabel(option));
    m_freeText->exec();
    // Leaving the dialog without text takes the tick back.
    if (m_freeText->text().isEmpty())
        radio->setChecked(false);
    return true;
}

void TAnswersForm::AnswerRadioMouseUp(int n)
{
    // The result is dropped, because the click has already toggled the box.
    AnswerRadioKeyDown(n, Qt::Key_Space);
}
