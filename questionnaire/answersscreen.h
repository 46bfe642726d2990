#pragma once

#include "itemanswers.h"
#include "presentation.h"
#include "questionitem.h"

#include <QDialog>

#include <array>

class AnswerCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TOtvetForm;
struct SurveySession;

// The question screen: one item of the loaded questionnaire at a time, with
// forward and back, the checks of the item's kind, and the result file at
// the end.
class TAnswersForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAnswersForm)

public:
    static constexpr int RowCount = QuestionItem::OptionCount;

    explicit TAnswersForm(SurveySession &session, QWidget *parent = nullptr);

    void setFreeTextDialog(TOtvetForm *dialog);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void ShowQuestion();
    void RecordChoice();
    void LoadChoice();
    void NextButClick();
    void PrevButClick();
    void ExitButClick();

    // The reaction of check box n to Space at key-down; true when it opened
    // the free-text dialog, which then takes that key press.
    bool AnswerRadioKeyDown(int n, int key);
    // The reaction to any mouse release on check box n.
    void AnswerRadioMouseUp(int n);

    void finish();
    void setNavigationEnabled(bool enabled);
    const QuestionItem &currentItem() const;
    ItemAnswers screenAnswers() const;
    void showAnswers(const ItemAnswers &answers);
    // The control that row i (from 0) shows now.
    RowPresentation::Control shownControl(int i) const;

    void buildQuestionBand();
    void buildAnswerBand();
    void buildButtonBand();

    SurveySession &m_session;
    TOtvetForm *m_freeText = nullptr;

    QWidget *m_answerRows = nullptr;
    QLabel *m_answerLabel = nullptr;
    QLabel *m_commentLabel = nullptr;
    std::array<QLabel *, RowCount> m_labels{};
    std::array<AnswerCheckBox *, RowCount> m_radios{};
    std::array<QComboBox *, RowCount> m_boxes{};
    QPushButton *m_prevBut = nullptr;
    QPushButton *m_nextBut = nullptr;
    QPushButton *m_exitBut = nullptr;
};
