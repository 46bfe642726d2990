#pragma once

#include "setupcodes.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAnswersForm;
class TInfoForm;
struct SurveySession;

// The main window: territory, survey, category and, where asked, the pupil's
// age and kindergarten attendance, then the introduction and the
// questionnaire for one respondent after another.
class TForm1 final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    TForm1(SurveySession &session, setup::Presets presets, QWidget *parent = nullptr);

    void setFollowingScreens(TInfoForm *introduction, TAnswersForm *questions);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void AnketaBoxChange();
    void Button1Click();
    bool selectionsComplete() const;

    QComboBox *addList(const QString &objectName, const QStringList &entries, int top);
    QLabel *addLabel(const QString &objectName, const QString &text, int top);

    SurveySession &m_session;
    const setup::Presets m_presets;
    TInfoForm *m_introduction = nullptr;
    TAnswersForm *m_questions = nullptr;
    bool m_shown = false;

    QLineEdit *m_date = nullptr;
    QComboBox *m_terrBox = nullptr;
    QComboBox *m_anketaBox = nullptr;
    QComboBox *m_categorBox = nullptr;
    QComboBox *m_yearsBox = nullptr;
    QComboBox *m_kinderGardenBox = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_exit = nullptr;
};
