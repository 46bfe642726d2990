#pragma once

#include <QDialog>

class QTextEdit;
struct SurveySession;

// The introduction shown before each questionnaire: anonymity, whom it
// addresses, how to answer; its text follows the questionnaire code.
class TInfoForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TInfoForm)

public:
    explicit TInfoForm(const SurveySession &session, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    const SurveySession &m_session;
    QTextEdit *m_memo;
};
