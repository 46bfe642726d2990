/*
 * Shows a questionnaire's introduction as centred white text on dark blue, in a dialog of fixed
 * size. The constructor builds an empty text box and the button that accepts the dialog; the text
 * is looked up by the session's questionnaire code when the dialog is shown.
 */
#include "infoscreen.h"

#include "introtexts.h"
#include "questionnaire/surveysession.h"
#include "ui/screenfont.h"
#include "ui/windowbehaviour.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

TInfoForm::TInfoForm(const SurveySession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_session(session),
      m_memo(new QTextEdit(this))
{
    setObjectName(QStringLiteral("InfoForm"));
    setWindowTitle(QStringLiteral("Введение"));
    setFixedSize(582, 499);

    m_memo->setObjectName(QStringLiteral("InfoMemo"));
    m_memo->setGeometry(0, 0, 582, 499);
    m_memo->setReadOnly(true);
    // Keeps the keyboard away from the text, so that Enter goes to the default button.
    m_memo->setFocusPolicy(Qt::NoFocus);
    m_memo->setFrameStyle(QFrame::NoFrame);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setLineWrapMode(QTextEdit::WidgetWidth);
    QPalette whiteOnNavy = m_memo->palette();
    whiteOnNavy.setColor(QPalette::Base, Qt::darkBlue);
    whiteOnNavy.setColor(QPalette::Text, Qt::white);
    m_memo->setPalette(whiteOnNavy);
    m_memo->setFont(ui::arialNarrowFont(16));

    // Created after the text box, which fills the whole dialog: later siblings are stacked on top,
    // so the button stays visible and clickable.
    auto *close = new QPushButton(QStringLiteral("ОК"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setGeometry(252, 466, 89, 25);
    close->setFont(ui::arialFont(13));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Only "ОК" and the close box end the introduction.
    ui::ignoreEscape(this);
}

void TInfoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimised window is restored;
    // position and text then stay as they are.
    if (event->spontaneous())
        return;
    // In the middle of the screen, not over the setup screen that owns it.
    ui::centreOnScreen(this);
    FormShow();
}

void TInfoForm::FormShow()
{
    // Cleared first, so that a code without an introduction leaves the box empty rather than
    // showing earlier text.
    m_memo->clear();
    const QStringList lines = introductionLines(m_session.questionnaireCode);
    if (lines.isEmpty())
        return;
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
    // Alignment belongs to the blocks that setPlainText makes, one per line, so it is applied
    // after the text is set and across the whole document.
    QTextCursor all(m_memo->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}
